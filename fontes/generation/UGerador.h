#pragma once
// The generator of one version's release material: the deployment script, the change-log
// script and the release notes. It reads the version, walks its scripts and does the
// repository work; the writers (UEscritorScript, UEscritoresChangeLog) write the files. The
// Liquibase generator works through one of these: the version read, the output folder, its
// code page and the version's repository.
#include "catalogue/UCatalogo.h"
#include "catalogue/UCodigos.h"
#include "frame/UArquivosDoPrograma.h"
#include "frame/UMacros.h"
#include "generation/UEscritoresChangeLog.h"
#include "generation/UVersaoLida.h"
#include "repositories/UArtefatosRepository.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class TEscritorScript;

// Passed to the repository factory so that the repository reads its listings at once.
inline constexpr bool C_INITIALIZE_REPO = true;

// The names (matched ignoring case) of the files the generators write themselves for version
// AVersao: a repository file of such a name is refused.
QRegularExpression NomesGerados(const QString& AVersao);
// Raises EFileError when a repository file's (cleaned) name is one of ANomesGerados.
void CheckNomeNaoGerado(const QRegularExpression& ANomesGerados, const QString& ANome);

class TGeradorScript {
public:
    TGeradorScript();
    ~TGeradorScript();
    TGeradorScript(const TGeradorScript&) = delete;
    TGeradorScript& operator=(const TGeradorScript&) = delete;

    // Builds and initialises a generator: reads the version and opens its queries (when a
    // session is given) and creates the output folder with its parents (101 when it cannot).
    static std::unique_ptr<TGeradorScript> Create(TCatalogueSession* ASession, const QString& CIDPROJ,
        const QString& CIDVERS, const QString& ADestfolder, const TProjectRepositoryVariables& ARepoVariables);

    void IniciaGerador(TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS,
        const TProjectRepositoryVariables& ARepoVariables);
    void FinalizaGerador();
    // Fails with EAssertionFailed unless project and version are set.
    void CheckInitialized() const;
    QString ReplaceMacros(const QString& AScript) const;
    // Builds the version's repository; refuses (EFileError) an output folder inside the folder
    // the repository reads its files from.
    void LoadSVNInfo();
    // Names the version's object files, in script order, to a repository that fetches ahead;
    // ANomeDoScript gives the name a script's text checks out (empty: none). Reads only the
    // object scripts' texts, in a query of its own: the scripts query is not moved.
    void AntecipaObjetos(const std::function<QString(const QString&)>& ANomeDoScript);
    void UnloadSVNInfo();
    // Checks a file out of the version's repository into the output folder; refuses (EFileError)
    // a name the generators write themselves.
    bool CheckoutFile(QString& AFileName);

    // Writes Script_<version>.pdc and the user-script files (TEscritorScript), checks out the
    // object files and writes the change-log script.
    void DoGeraScript();
    // Writes the Portuguese and Spanish release notes.
    void DoGeraChangeLog();
    // Writes Changelogs_<version>.pdc.
    void GeraScriptChangeLog();
    // AScript := the value of tag "cmd", AnomeObjCompilar := the value of tag "file".
    static void DecodeComandoScript(QString& AScript, QString& AnomeObjCompilar);

    // Returns the object files that could not be fetched (the script names them in an
    // error line instead of calling them).
    static QStringList GeraScript(
        TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS, const QString& ADestfolder);
    static void GeraChangeLog(
        TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS, const QString& ADestfolder);

    // The version generated, read once by IniciaGerador.
    const TVersaoLida& Versao() const { return *FVersao; }
    // The output code page and the locale's date separator, read once for the run.
    const QString& CodePage() const { return FCodePage; }
    const QString& SeparadorDeData() const { return FDateSeparator; }
    // The version's scripts, in block and order, opened on the first.
    TCatalogueQuery& Scripts() { return *ODSGeraScripts; }
    const QString& Destfolder() const { return FDestfolder; }
    // The object files of the last DoGeraScript that the repository could not deliver.
    const QStringList& ObjetosNaoBaixados() const { return FObjetosNaoBaixados; }

    // The full name of an output file; refuses a name that would leave the output folder or
    // take the place of one of the program's files.
    QString OutputFile(const QString& AName) const;

private:
    std::unique_ptr<const TVersaoLida> FVersao;
    QString FDestfolder;
    // The output folder as checked against the program's own files.
    std::optional<TPastaDeSaida> FPastaDeSaida;
    // The output code page, read once from the settings for every file of the run.
    QString FCodePage;
    // The locale's date separator, read once for the run.
    QString FDateSeparator;
    TCatalogueSession* FSession = nullptr;
    TProjectRepositoryVariables FRepoVariables;
    std::unique_ptr<TCatalogueQuery> ODSGeraScripts;
    std::unique_ptr<TCatalogueQuery> ODSGeraChangeLogs;
    TRepositoryPtr LRepository;
    // Loads libcurl beside the catalogue reads, for a location on a server.
    std::jthread FPreparoDaRede;
    QStringList FObjetosNaoBaixados;

    // The version's active change-log entries, read from ODSGeraChangeLogs the first time
    // they are asked for and kept for the other outputs.
    const std::vector<TEntradaChangeLog>& EntradasChangeLog();

    void Inicializa(TCatalogueSession* ASession, const QString& CIDPROJ, const QString& CIDVERS,
        const QString& ADestfolder, const TProjectRepositoryVariables& ARepoVariables);
    // Writes an object script's call: its macros replaced, its command read, its file checked
    // out (or the line that stands for it when the repository could not deliver it).
    void AdicionaObjeto(TEscritorScript& AScript, const QString& ATexto);

    void GeraChl(const QString& ALang);

    std::optional<std::vector<TEntradaChangeLog>> FEntradasChangeLog;
    // The names of the files the generators write themselves.
    QRegularExpression FNomesGerados;
};
