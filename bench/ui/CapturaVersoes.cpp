// Saves the pictures of the version dialog and of the "Ocorrências" window kept under docs/,
// drawn over a small catalogue of their own (run under xvfb-run -a).
//
//   captura_versoes <version dialog PNG> <occurrences window PNG>
#include "catalogue/UCatalogo.h"
#include "catalogue/UOcorrencias.h"
#include "catalogue/UVersoes.h"
#include "ui/UOcorrencias.h"
#include "ui/UVersoes.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Creates the catalogue, a project, and two versions, the second following the first; the second's
// location is then rewritten with a branch root.
void Cria(TCatalogueSession& ASession)
{
    ASession.CriaCatalogo();
    TVersoes versoes(ASession);
    // The root comes first, then the seven folder names in the order the structure takes them.
    TLocalizacao url {QStringLiteral("http://svn.halvorn.local/tessmar/trunk"), QStringLiteral("packages"),
        QStringLiteral("procedures"), QStringLiteral("triggers"), QStringLiteral("views"),
        QStringLiteral("views/modelo"), QStringLiteral("listasBI"), QStringLiteral("java")};
    versoes.GravaProjeto({QStringLiteral("TESSMAR"), QStringLiteral("ERP Tessmar")}, true, url);
    versoes.CriaVersao({QStringLiteral("TESSMAR"), QStringLiteral("22.6.1")});
    versoes.CriaVersao(
        {QStringLiteral("TESSMAR"), QStringLiteral("22.6.2"), QStringLiteral("22.6.1"), QDate(2026, 7, 15)});
    // Only the root changes; the folder names are kept for the second version.
    url.Raiz = QStringLiteral("http://svn.halvorn.local/tessmar/branches/22.6");
    versoes.GravaVersao(
        {QStringLiteral("TESSMAR"), QStringLiteral("22.6.2"), QStringLiteral("22.6.1"), QDate(2026, 7, 15)}, false,
        url);
    // Each row holds version, block, date and script text.
    const char* const scripts[][4] = {
        {"22.6.1", "2", "2026-05-02 09:12:00", "UPDATE CFGPARA SET CVALOPARA = 'S' -- ATENÇÃO: só para NF-e\n/"},
        {"22.6.2", "2", "2026-06-01 10:00:00",
            "-- atenção: recalcula os saldos\nBEGIN\n  RECALCULA_SALDOS(SYSDATE);\nEND;\n/"},
        {"22.6.2", "3", "2026-06-03 16:45:00", "PKG_ATENCAO_CLIENTE.pck"},
    };
    int ordem = 0;
    // Block 3 rows get type 4 and the others type 3; order numbers run 1 to 3 across both
    // versions.
    for (const auto& script : scripts)
        ASession.Execute("INSERT INTO SCRSCRI (CIDPROJ, CIDVERS, CIDBLOC, CIDTIPS, NORDESCRI, DDATASCRI, CLOGIUSUA, "
                         "CSCRISCRI, CSITUSCRI, ATENDIMENTO, TAREFA) VALUES ('TESSMAR', :V, :B, :T, :O, :D, "
                         "'ESTACAO07', :S, 'A', 48012, 1207)",
            {{"V", script[0]}, {"B", QString::fromLatin1(script[1]).toInt()},
                {"T", QString::fromLatin1(script[1]) == QLatin1String("3") ? 4 : 3}, {"O", ++ordem}, {"D", script[2]},
                {"S", QString::fromUtf8(script[3])}});
}

// Shows the window, processes five rounds of events so it is laid out and painted, and returns
// whether the grab was saved.
bool Salva(QWidget& AJanela, const char* AArquivo)
{
    AJanela.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return AJanela.grab().save(QString::fromLocal8Bit(AArquivo));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Exits with code 2 when either output file is missing, before any catalogue is created.
    if (argc < 3)
        return 2;
    // The catalogue lives in a temporary folder that is removed when main returns.
    const QTemporaryDir pasta;
    TCatalogueSession session;
    session.LogonDatabase = pasta.filePath(QStringLiteral("catalogo.sqlite"));
    Cria(session);

    TFVersoes dialogo(session, QStringLiteral("TESSMAR"), QStringLiteral("22.6.2"), true);
    dialogo.CarregaCampos();
    if (!Salva(dialogo, argv[1]))
        return 1;

    QList<TOcorrencia> ocorrencias;
    // SearchSQL's callback collects each occurrence it reports into the list the window is built
    // from.
    SearchSQL(session, QStringLiteral("atenção"), C_CONTEM, [&](const TOcorrencia& A) { ocorrencias << A; });
    TFormOcorrencias janela(ocorrencias);
    janela.resize(980, 260);
    // Columns are sized to their contents after the window size is set, before the picture is
    // taken.
    janela.Grid()->resizeColumnsToContents();
    return Salva(janela, argv[2]) ? 0 : 1;
}
