PROMPT Creating package PKG_CLIENTE
SET DEFINE OFF
create or replace package PKG_CLIENTE is

  -- Author  : JSILVA
  -- Created : 12/03/2018 10:15:22
  -- Purpose : customer rules; don't call them from triggers

  C_ATIVO constant varchar2(1) := 'A';
  C_MSG   constant varchar2(100) := q'[Cliente 'inativo'; verifique]';

  type t_cliente is record (
    id   number,
    nome varchar2(100));

  function media_compras(p_id in number) return number;
  procedure inativa(p_id in number);

end PKG_CLIENTE;
/
create or replace package body PKG_CLIENTE is

  /* Average per order: total /
     count; no orders give 0. The old version:
  return v_total / v_qtd;
  /
  */
  function media_compras(p_id in number) return number is
    v_total number;
    v_qtd   number;
  begin
    select sum(valor), count(*)
      into v_total, v_qtd
      from pedidos
     where cliente_id = p_id;
    return case when v_qtd = 0 then 0 else v_total /
                                            v_qtd end;
  end media_compras;

  procedure inativa(p_id in number) is
  begin
    update clientes
       set situacao = 'I', -- it's inactive now
           obs = 'Inativado em ' || to_char(sysdate, 'dd/mm/yyyy')
     where id = p_id;
    if sql%rowcount = 0 then
      raise_application_error(-20001, C_MSG);
    end if;
  end inativa;

end PKG_CLIENTE;
/
show errors
