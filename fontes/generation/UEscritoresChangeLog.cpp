/*
 * Builds one version's change-log PL/SQL script and its plain-text release notes from the
 * version's entries. EscreveScriptChangeLog writes a fixed block that declares IncluiCHL and
 * deletes and re-inserts the version row. It then calls IncluiCHL once per entry, inserts a notice
 * for the users when there are entries, and commits. EscreveNotas writes the version line, a
 * separating line and each entry in one language. Both expand the version's change-log macros into
 * a file the caller owns and commits.
 */
#include "generation/UEscritoresChangeLog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The opening block of the change-log script; the assignments receive the version, the
// project and the generation date and time.
const QStringList InicioScrChangeLog = {
    u"DECLARE"_s, u"  P_CIDVERS VARCHAR2(10);"_s, u"  P_CIDPROJ VARCHAR2(30);"_s, u"  P_DATAVERSAO DATE;"_s,
    u"  PROCEDURE IncluiCHL(P_NORDEDCHL IN NUMBER, P_CTIPODCHL IN VARCHAR2, P_CMODUDCHL IN VARCHAR2, P_CCLIEDCHL IN VARCHAR2,"_s,
    u"     P_NATENDCHL IN NUMBER, P_NTAREDCHL IN NUMBER, P_CCOMEDCHL IN VARCHAR2, P_CCMESDCHL IN VARCHAR2) IS"_s,
    u"  BEGIN"_s, u"    INSERT INTO SCRDCHL"_s,
    u"      (CIDVERS, CIDPROJ, NORDEDCHL, CTIPODCHL, CMODUDCHL, CCLIEDCHL,"_s,
    u"       NATENDCHL, NTAREDCHL, CCOMEDCHL, CCMESDCHL)"_s, u"    VALUES"_s,
    u"      (P_CIDVERS, P_CIDPROJ, P_NORDEDCHL, P_CTIPODCHL, P_CMODUDCHL, P_CCLIEDCHL,"_s,
    u"       P_NATENDCHL, P_NTAREDCHL, P_CCOMEDCHL, P_CCMESDCHL);"_s, u"  END;"_s, u"BEGIN"_s,
    u"  P_CIDVERS:= '%_VERSAO_%';"_s, u"  P_CIDPROJ:= '%_PROJETO_%';"_s, u"  P_DATAVERSAO:= '%_DATA_%';"_s,
    u"  ---LIMPA CHL DA MESMA VERSÃO - É CASCADE"_s, u"  DELETE SCRDVER"_s, u"   WHERE SCRDVER.CIDVERS = P_CIDVERS"_s,
    u"     AND SCRDVER.CIDPROJ = P_CIDPROJ;"_s, u"  ---INCLUI DADOS DA VERSAO"_s, u"  INSERT INTO SCRDVER"_s,
    u"    (CIDVERS, CIDPROJ, DDATADVER, DATUADVER)"_s, u"  VALUES"_s,
    u"    (P_CIDVERS, P_CIDPROJ, P_DATAVERSAO, SYSDATE);"_s

};

// An entry whose Spanish text equals this marker exactly, case and spacing included, gets its
// Portuguese text in the script. The release notes still show the marker.
const QString C_SEM_TRADUCAO = u"En espera de traducción"_s;

// One entry as an IncluiCHL call, its texts with the change-log macros.
void EscreveEntrada(TArquivoTexto& AArquivo, const TMacros& AMacros, const TEntradaChangeLog& AEntrada)
{
    const QString& portugues = AEntrada.CCOMECHGL;
    const QString& espanhol = AEntrada.CCMESCHGL == C_SEM_TRADUCAO ? portugues : AEntrada.CCMESCHGL;
    AArquivo.Add(u"  ---Info ChangeLog"_s);
    // Written piece by piece: catalogue texts may hold "%n" markers of their own.
    AArquivo.Write(u"  IncluiCHL(");
    // Arguments follow IncluiCHL's parameter order: order number, type, module and client as
    // literals, the two numbers, then the Portuguese and Spanish texts. Moving one shifts every
    // later parameter.
    AArquivo.Write(QString::number(AEntrada.NORDECHGL));
    for (const QString* texto : {&AEntrada.CTIPOCHGL, &AEntrada.CMODUCHGL, &AEntrada.CCLIECHGL}) {
        AArquivo.Write(u", ");
        AArquivo.Write(SqlLiteral(*texto));
    }
    for (const qint64 numero : {AEntrada.ATENDIMENTO, AEntrada.TAREFA}) {
        AArquivo.Write(u", ");
        AArquivo.Write(QString::number(numero));
    }
    AArquivo.Write(u", ");
    // Each text goes on its own line. The Portuguese one is followed by a comma, the Spanish one
    // by nothing, and then comes the closing "  );".
    AArquivo.EndLine();
    // The text is expanded with Expande first, and only the expanded result is turned into a
    // literal.
    AArquivo.Write(SqlLiteral(AMacros.Expande(portugues)));
    AArquivo.Write(u",");
    AArquivo.EndLine();
    AArquivo.Write(SqlLiteral(AMacros.Expande(espanhol)));
    AArquivo.EndLine();
    AArquivo.Add(u"  );"_s);
}

} // namespace

void EscreveScriptChangeLog(
    TArquivoTexto& AArquivo, const TVersaoLida& AVersao, const std::vector<TEntradaChangeLog>& AEntradas)
{
    const TMacros& macros = AVersao.MacrosChangeLog();
    // The opening lines use ExpandeSql so the version, project and date markers inside the quoted
    // assignments get their values.
    for (const QString& line : InicioScrChangeLog)
        AArquivo.Add(macros.ExpandeSql(line));
    AArquivo.Add(QString());
    for (const TEntradaChangeLog& entrada : AEntradas)
        EscreveEntrada(AArquivo, macros, entrada);
    // With no entries, the block still replaces the version row and commits, but inserts no
    // notice.
    if (!AEntradas.empty()) {
        AArquivo.Add(u"  ---envia aviso aos usuários "_s);
        AArquivo.Add(u"  INSERT INTO CFGAVIS         "_s);
        AArquivo.Add(u"   (NCODIUSUA, CCLASAVIS, CPKORAVIS, DDATAAVIS, CDESCAVIS, CSITUAVIS, CHISTAVIS) "_s);
        // The only notice line with markers. It fills one insert row per user whose CSITUUSUA is
        // not 'I'.
        AArquivo.Add(macros.ExpandeSql(u"  SELECT NCODIUSUA, 'TFormVersoes', '%_VERSAO_%', SYSDATE, "
                                       u"'Disponible informaciones acerca de la version %_VERSAO_%', 'N', 'N' "_s));
        AArquivo.Add(u"    FROM CFGUSUA "_s);
        AArquivo.Add(u"   WHERE CFGUSUA.CSITUUSUA <> 'I'; "_s);
    }
    AArquivo.Add(u"  COMMIT;"_s);
    AArquivo.Add(u"END;"_s);
    // The "/" on its own line makes SQL*Plus run the block that "END;" closes.
    AArquivo.Add(u"/"_s);
}

void EscreveNotas(TArquivoTexto& AArquivo, const TVersaoLida& AVersao, const std::vector<TEntradaChangeLog>& AEntradas,
    bool APortugues)
{
    // An empty type writes the expanded text as one line. Otherwise the first line gets "- <type>:
    // " and each later line seven spaces: type Fix with text "a" and "b" gives "- Fix: a" and "
    // b".
    const auto adiciona = [&](const QString& ATexto, const QString& ATipo) {
        const QString texto = AVersao.MacrosChangeLog().Expande(ATexto);
        if (ATipo.isEmpty()) {
            AArquivo.Add(texto);
            return;
        }
        const QStringList linhas = SplitLines(texto);
        for (qsizetype i = 0; i < linhas.size(); ++i)
            AArquivo.Add(i == 0 ? u"- %1: %2"_s.arg(ATipo, linhas[i]) : u"       "_s + linhas[i]);
    };
    adiciona(u"Version %_VERSAO_%"_s, {});
    adiciona({}, {});
    for (const TEntradaChangeLog& entrada : AEntradas)
        adiciona(APortugues ? entrada.CCOMECHGL : entrada.CCMESCHGL, entrada.TipoCHGL);
}
