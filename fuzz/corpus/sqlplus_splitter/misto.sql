SET DEFINE OFF
PROMPT x
BEGIN
  x := 'a;b' || q'[it's; /]';
  -- quote ' in comment
END;
/
SELECT 1/
2 FROM DUAL;
@@outro.sql
REM fim
SELECT 3 FROM DUAL