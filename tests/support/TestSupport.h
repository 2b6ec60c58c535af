#pragma once
// Fixtures shared by the suites: catalogue files on disk, rows for them, and the real
// executable run in a folder of its own (with its own settings file).
#include "catalogue/UCatalogo.h"
#include "frame/UAcompanhamento.h"
#include "frame/UTexto.h"
#include "repositories/UArtefatosRepository.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

QByteArray ReadFileBytes(const QString& AFileName);
void WriteFile(const QString& AFileName, const QByteArray& ABytes);
// The bytes of a text file AEscreve wrote, once committed (through a buffer of ABuffer bytes).
QByteArray TextoGravado(
    const QString& ACodePage, const std::function<void(TArquivoTexto&)>& AEscreve, qsizetype ABuffer = C_BUFFER_TEXTO);

// Follows the work of the calling thread while it lives: keeps the progress as it came and
// the questions, each answered with AResposta.
class TAcompanhamentoGravado : public TAcompanhamento {
public:
    explicit TAcompanhamentoGravado(bool AResposta = false)
        : FResposta(AResposta)
    {
    }
    void Progresso(const QString& S, bool ABreakLine) override;
    bool Pergunta(const QString& ACaption, const QString& AText) override;
    // The progress as a console shows it: pieces joined, a line break where one ended a line.
    QString Texto;
    // The lines ended so far: the pieces up to each one that ended a line, joined.
    const QStringList& Linhas() const { return FLinhas; }
    // Each piece of progress, as written.
    QStringList Pedacos;
    // The questions' captions and texts, in the order asked.
    QStringList Captions;
    QStringList Perguntas;

private:
    bool FResposta;
    QStringList FLinhas;
    QString FPendente;
    TAcompanha FAcompanha {*this};
};

// The catalogue dialects the suites run on.
enum class TDialetoTeste { Sqlite, Postgres };
std::string NomeDialeto(const testing::TestParamInfo<TDialetoTeste>& AInfo);
inline const TDialetoTeste DialetosTeste[] = {TDialetoTeste::Sqlite, TDialetoTeste::Postgres};

// The URI of the tests' PostgreSQL server (started by the test fixture), or empty when its
// binaries are missing.
QString UriServidorTeste();
// Skips the running test when it needs the PostgreSQL server and there is none.
#define PULA_SEM_SERVIDOR(dialeto)                                                                                     \
    if ((dialeto) == TDialetoTeste::Postgres && UriServidorTeste().isEmpty())                                          \
    GTEST_SKIP() << "PostgreSQL server binaries missing (postgresql package): test skipped"

// A new empty database on the tests' server, dropped when the object goes.
class TBancoTeste {
public:
    TBancoTeste();
    ~TBancoTeste();
    TBancoTeste(const TBancoTeste&) = delete;
    TBancoTeste& operator=(const TBancoTeste&) = delete;
    const QString& Uri() const { return FUri; }
    // Runs a statement as the server's administrator, outside any catalogue session.
    static void Administra(const QString& ASql);

private:
    QString FNome;
    QString FUri;
};

// A PostgreSQL server of one test's own (the tests' shared one must stay up), to stop and
// start again on the same socket; stopped and removed when the object goes.
class TServidorProprio {
public:
    TServidorProprio();
    ~TServidorProprio();
    TServidorProprio(const TServidorProprio&) = delete;
    TServidorProprio& operator=(const TServidorProprio&) = delete;
    // The URI of its "postgres" database.
    const QString& Uri() const { return FUri; }
    void Para();
    void Retoma();

private:
    void Roda(const QString& AAcao) const;
    QTemporaryDir FDir;
    QString FUri;
};

// A new catalogue, logged on: a file in a temporary folder, or a new database on the tests'
// server.
class TTestCatalogue {
public:
    explicit TTestCatalogue(TDialetoTeste ADialeto = TDialetoTeste::Sqlite);
    QString Folder() const { return FDir.path(); }
    QString File() const { return FDir.filePath(QStringLiteral("catalogo.sqlite")); }
    // What LogonDatabase names the catalogue by: the file, or the database's URI.
    QString LogonDatabase() const;
    TCatalogueSession& Session() { return *FSession; }
    // The rows of a reading statement, each as the texts of AColumns joined by ":".
    QStringList Rows(const QString& ASql, const QStringList& AColumns, const QVariantMap& AVariables = {});

    void AddProject(const QString& AProject, const QString& ASituacao = QStringLiteral("A"));
    void AddVersion(const QString& AProject, const QString& AVersion, const QVariant& ARequired = {},
        const QString& ASituacao = QStringLiteral("A"));
    // Columns of SCRSCRI beyond the key; defaults: user "user01", today, numbers 0.
    void AddScript(const QString& AProject, const QString& AVersion, int ABlock, int AType, int AOrder,
        const QString& AText, const QVariantMap& AColumns = {});
    void AddChangeLog(const QString& AProject, const QString& AVersion, int AOrder, const QString& AKind,
        const QVariant& APortuguese, const QVariant& ASpanish, const QVariantMap& AColumns = {});
    // Columns of SCRURLP or SCRURLV by field code ("CTRUN", "CPACK", ...).
    void SetProjectLocation(const QString& AProject, const QVariantMap& AColumns);
    void SetVersionLocation(const QString& AProject, const QString& AVersion, const QVariantMap& AColumns);

private:
    void Insert(const QString& ATable, const QVariantMap& AColumns);
    QTemporaryDir FDir;
    std::unique_ptr<TBancoTeste> FBanco;
    std::unique_ptr<TCatalogueSession> FSession;
};

// The real executable with its windows module, copied into a folder of its own (bin/ of a
// temporary folder) so that each test has its own settings file beside it. Both copies take the
// core library from the build folder, which their build RPATH names.
class TExeSandbox {
public:
    TExeSandbox();
    QString Folder() const { return FDir.filePath(QStringLiteral("bin")); }
    QString Path(const QString& AName) const { return Folder() + u'/' + AName; }
    // Where the windows module sits: beside the executable, at first.
    QString UiModule() const { return Path(QStringLiteral(BRIMLOW_UI_MODULE)); }
    // Writes Brimlow.ini beside the executable.
    void WriteSettings(const QString& AIniText);

    struct TResult {
        int ExitCode = -1;
        QString Out;
        QString Err;
    };
    // What a write past the file size limit does: fail with "File too large" (a full disk in
    // small), or kill the process there, mid-write (a kill at the worst moment).
    enum class TAtSizeLimit { WriteFails, ProcessKilled };
    // AFileSizeLimit > 0 limits the size of every file the run writes. A killed run's exit
    // code is -1.
    TResult Run(const QStringList& AArguments, const QStringList& AExtraEnvironment = {}, qint64 AFileSizeLimit = 0,
        TAtSizeLimit AAtLimit = TAtSizeLimit::WriteFails) const;
    // The console command in this process, as the executable would run it from its folder:
    // its settings, its working folder and its exit status; the console streams are caught.
    // The banner and "Starting in console mode", written by the executable's entry, are not.
    TResult RunInProcess(const QStringList& AArguments) const;

private:
    QTemporaryDir FDir;
};

// A folder seen read-only: a read-only bind mount of it where the tests may make one (as root),
// else the folder and its files made read-only (which stops any user but root). Put back as
// it was when the object goes.
class TPastaSomenteLeitura {
public:
    explicit TPastaSomenteLeitura(const QString& AOrigem);
    ~TPastaSomenteLeitura();
    TPastaSomenteLeitura(const TPastaSomenteLeitura&) = delete;
    TPastaSomenteLeitura& operator=(const TPastaSomenteLeitura&) = delete;
    // Whether nothing can be written there; a test without it has nothing to show.
    bool SomenteLeitura() const { return FSomenteLeitura; }
    // The folder as seen read-only.
    QString Pasta() const { return FPasta; }

private:
    QTemporaryDir FMontagem;
    QString FOrigem;
    QString FPasta;
    bool FMontada = false;
    bool FSomenteLeitura = false;
};
#define PULA_SEM_SOMENTE_LEITURA(pasta)                                                                                \
    if (!(pasta).SomenteLeitura())                                                                                     \
    GTEST_SKIP() << "no read-only bind mount, and root writes read-only files: test skipped"

// A port on 127.0.0.1 that listens and never accepts: whether a client ever tried to connect.
class TEscutaMuda {
public:
    TEscutaMuda();
    ~TEscutaMuda();
    TEscutaMuda(const TEscutaMuda&) = delete;
    TEscutaMuda& operator=(const TEscutaMuda&) = delete;
    int Porta() const { return FPorta; }
    // True when a connection waits in the listen queue.
    bool Contatada() const;

private:
    int FSocket = -1;
    int FPorta = 0;
};

// Lets GoogleTest print texts as text.
void PrintTo(const QString& AText, std::ostream* AStream);

// A location with the default folder names under ARepoInfo.
TProjectRepositoryConfig DefaultRepoConfig(const QString& ARepoInfo);
