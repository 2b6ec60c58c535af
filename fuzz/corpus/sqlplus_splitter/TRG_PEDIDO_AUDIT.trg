-- Audit of every change to an order.
-- Keep in step with PEDIDOS_AUDIT's columns!
CREATE OR REPLACE TRIGGER TRG_PEDIDO_AUDIT
  BEFORE INSERT OR UPDATE OR DELETE ON PEDIDOS
  FOR EACH ROW
DECLARE
  v_acao VARCHAR2(1);
BEGIN
  IF INSERTING THEN
    v_acao := 'I';
  ELSIF UPDATING THEN
    v_acao := 'U';
  ELSE
    v_acao := 'D';
  END IF;
  INSERT INTO PEDIDOS_AUDIT (ID, ACAO, USUARIO, DATA, OBS)
  VALUES (NVL(:NEW.ID, :OLD.ID), v_acao, USER, SYSDATE,
          'Pedido ' || :OLD.ID || ' alterado; valor ' || :NEW.VALOR /
          100);
END TRG_PEDIDO_AUDIT;
/
ALTER TRIGGER TRG_PEDIDO_AUDIT ENABLE;
/
