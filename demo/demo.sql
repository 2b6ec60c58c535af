-- Demo catalogue: one project, one version with every kind of script and change-log entry.
-- @FONTES@ is replaced by the file:// address of demo/fontes.
INSERT INTO SCRPROJ (CIDPROJ, CDESCPROJ, CSITUPROJ) VALUES ('TESSMAR', 'ERP Tessmar - base Oracle', 'A');
INSERT INTO SCRVERS (CIDVERS, CIDPROJ, CIDDPVERS, CSITUVERS) VALUES ('22.6.2', 'TESSMAR', '22.6.1', 'A');
INSERT INTO SCRURLP (CIDPROJ, CTRUNURLP) VALUES ('TESSMAR', '@FONTES@');

INSERT INTO SCRSCRI (CIDVERS, CIDPROJ, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA) VALUES
 ('22.6.2', 'TESSMAR', 1, 3, 1, '2026-12-01 09:00:00', 'ADMIN',
  'DECLARE' || char(13) || char(10) ||
  '  V_VERSAO VARCHAR2(10);' || char(13) || char(10) ||
  'BEGIN' || char(13) || char(10) ||
  '  SELECT CVERSCFG INTO V_VERSAO FROM CFGGERA;' || char(13) || char(10) ||
  '  IF ConverteVersaoStrToNum(V_VERSAO) < ConverteVersaoStrToNum(''%_VERSAO_REQ_%'') THEN' || char(13) || char(10) ||
  '    RAISE_APPLICATION_ERROR(-20001, ''Base na versão '' || V_VERSAO || '', requer %_VERSAO_REQ_%'');' || char(13) || char(10) ||
  '  END IF;' || char(13) || char(10) ||
  '  RECOMPILA(''I'');' || char(13) || char(10) ||
  'END;' || char(13) || char(10) || '/', 'A', 0, 0),
 ('22.6.2', 'TESSMAR', 2, 1, 1, '2026-12-02 10:15:00', 'ESTACAO-07',
  'UPDATE CFGPARM SET CVALOPARM = ''S'' WHERE CCODIPARM = ''NFE_V4'';', 'A', 4711, 815),
 ('22.6.2', 'TESSMAR', 2, 2, 2, '2026-12-03 11:30:00', 'ESTACAO-07',
  'ALTER TABLE CLIENTE ADD (CEMAICLIE VARCHAR2(120));', 'A', 4712, 816),
 ('22.6.2', 'TESSMAR', 3, 4, 1, '2026-12-04 14:00:00', 'ESTACAO-03', 'PKG_CLIENTE.pck', 'A', 4713, 817),
 ('22.6.2', 'TESSMAR', 3, 4, 2, '2026-12-04 14:05:00', 'ESTACAO-03', '@PRC_ATUALIZA_SALDO.prc;', 'A', 4713, 817),
 ('22.6.2', 'TESSMAR', 3, 4, 3, '2026-12-04 14:10:00', 'ESTACAO-03',
  '#<cmd>plugin lua -LOADJAVA LeitorXml.jar</cmd><file>LeitorXml.jar</file>', 'A', 4714, 818),
 ('22.6.2', 'TESSMAR', 4, 5, 1, '2026-12-05 16:45:00', 'ESTACAO-11',
  'SPOOL ajuste_%_VERSAO_UNDER_%.log' || char(13) || char(10) ||
  'UPDATE PEDIDO SET CSITUPEDI = ''C'' WHERE DDATAPEDI < DATE ''2020-01-01'';' || char(13) || char(10) ||
  'COMMIT;' || char(13) || char(10) || 'SPOOL OFF', 'A', 4715, 819),
 ('22.6.2', 'TESSMAR', 6, 3, 1, '2026-12-01 09:00:00', 'ADMIN',
  'BEGIN' || char(13) || char(10) ||
  '  UPDATE CFGGERA SET CVERSCFG = ''%_VERSAO_%'';' || char(13) || char(10) ||
  '  RECOMPILA(''F'');' || char(13) || char(10) ||
  '  COMMIT;' || char(13) || char(10) ||
  'END;' || char(13) || char(10) || '/', 'A', 0, 0);

INSERT INTO SCRCHGL (CIDVERS, CIDPROJ, NORDECHGL, CTIPOCHGL, DDATACHGL, CLOGIUSUA, CMODUCHGL, CCLIECHGL, CSITUCHGL, ATENDIMENTO, TAREFA, CCOMECHGL, CCMESCHGL) VALUES
 ('22.6.2', 'TESSMAR', 1, 'C', '2026-12-02 10:20:00', 'ESTACAO-07', 'Faturamento', '<Cliente>', 'A', 4711, 815,
  'Corrigido o cálculo do ICMS na devolução.', 'Corregido el cálculo del ICMS en la devolución.'),
 ('22.6.2', 'TESSMAR', 2, 'N', '2026-12-03 11:35:00', 'ESTACAO-07', 'Cadastros', 'Mercado D''Ávila', 'A', 4712, 816,
  'Novo campo de e-mail no cadastro de clientes.' || char(13) || char(10) || 'Usado no envio da NF-e.',
  'Nuevo campo de correo en el registro de clientes.' || char(13) || char(10) || 'Usado en el envío de la NF-e.'),
 ('22.6.2', 'TESSMAR', 3, 'M', '2026-12-04 14:15:00', 'ESTACAO-03', 'Financeiro', '<Cliente>', 'A', 4713, 817,
  'Saldo das contas recalculado na versão %_VERSAO_%.', 'En espera de traducción');
