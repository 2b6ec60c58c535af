/*
 * Provides the fixtures the suites share: file helpers, a text file captured through
 * TArquivoTexto, per-test databases or private servers on the tests' PostgreSQL server, catalogue
 * sessions seeded with rows through one generic bound INSERT, a copy of the executable run as a
 * child or in this process, a read-only view of a folder, a silent loopback listener and a
 * progress follower that records what it gets. Most fixtures build their resource in the
 * constructor and throw std::runtime_error when they cannot. The destructors that call throwing
 * helpers catch std::exception, so a failed teardown does not end the run. TTestCatalogue creates
 * its TBancoTeste, when there is one, before its session logs on to whatever LogonDatabase names,
 * and only then creates the catalogue.
 */
#include "support/TestSupport.h"

#include "catalogue/ULibPq.h"
#include "console/UComandos.h"
#include "frame/UAmbiente.h"
#include "frame/UConsole.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

// Throws rather than returning empty bytes, so a test can tell an unreadable file from an empty
// one.
QByteArray ReadFileBytes(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + AFileName.toStdString());
    return file.readAll();
}

// WriteOnly truncates an existing file. A short write throws just like a failed open.
void WriteFile(const QString& AFileName, const QByteArray& ABytes)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        throw std::runtime_error("cannot write " + AFileName.toStdString());
}

// The file is declared after the folder, so it is destroyed first, and the folder removes
// everything on return. Commit must come before the read, because the text passes through a buffer
// of ABuffer bytes.
QByteArray TextoGravado(
    const QString& ACodePage, const std::function<void(TArquivoTexto&)>& AEscreve, qsizetype ABuffer)
{
    const QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("texto.txt"));
    TArquivoTexto file(ACodePage, name, ABuffer);
    AEscreve(file);
    file.Commit();
    return ReadFileBytes(name);
}

// Gives parameterized tests readable suffixes, so an instance over DialetosTeste ends in /SQLite
// or /PostgreSQL.
std::string NomeDialeto(const testing::TestParamInfo<TDialetoTeste>& AInfo)
{
    return AInfo.param == TDialetoTeste::Sqlite ? "SQLite" : "PostgreSQL";
}

// Computed once per process in a function-local static. The state file holds either the URI or the
// word AUSENTE. An unreadable file and AUSENTE both give an empty string, which PULA_SEM_SERVIDOR
// reads as no server.
QString UriServidorTeste()
{
    static const QString uri = [] {
        QFile file(QStringLiteral(BRIMLOW_PG_ESTADO));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QString texto = QString::fromUtf8(file.readAll()).trimmed();
        return texto == QLatin1String("AUSENTE") ? QString() : texto;
    }();
    return uri;
}

namespace {

// Lets unique_ptr close the libpq connection through the loaded library on every way out,
// including the throws in Administra.
struct TFechaPg {
    void operator()(PGconn* AConn) const { LibPq().finish(AConn); }
};

// Shared by every TBancoTeste in the process. Together with the pid, it keeps two databases of one
// run from getting the same name.
QAtomicInteger<int> LBancos;

} // namespace

// Opens a fresh connection for each statement and closes it on return. Both command and row
// results count as success. The error text is copied before clear() frees the result, because
// libpq's message points into that result.
void TBancoTeste::Administra(const QString& ASql)
{
    const std::unique_ptr<PGconn, TFechaPg> conn(LibPq().connectdb(UriServidorTeste().toUtf8().constData()));
    if (LibPq().status(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("test server: ") + LibPq().errorMessage(conn.get()));
    PGresult* result = LibPq().exec(conn.get(), ASql.toUtf8().constData());
    const bool ok = LibPq().resultStatus(result) == PGRES_COMMAND_OK || LibPq().resultStatus(result) == PGRES_TUPLES_OK;
    const std::string message = LibPq().resultErrorMessage(result);
    LibPq().clear(result);
    if (!ok)
        throw std::runtime_error("test server: " + message);
}

// The name joins the pid and the counter: pid 4242 and the third database give brimlow_4242_2. A
// leftover database with that name is dropped first. The URI changes only when the server URI
// contains exactly :///postgres?.
TBancoTeste::TBancoTeste()
    : FNome(QStringLiteral("brimlow_%1_%2").arg(QCoreApplication::applicationPid()).arg(LBancos.fetchAndAddRelaxed(1)))
{
    Administra(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FNome));
    Administra(QStringLiteral("CREATE DATABASE %1").arg(FNome));
    FUri = QString(UriServidorTeste()).replace(QStringLiteral(":///postgres?"), QStringLiteral(":///%1?").arg(FNome));
}

// FORCE drops the database even while a session is still connected to it.
TBancoTeste::~TBancoTeste()
{
    try {
        Administra(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FNome));
    } catch (const std::exception&) {
        // The server goes at the end of the run with every database in it.
    }
}

// The script's start action writes the server's URI into the state file inside FDir, and the
// constructor reads it back from there.
TServidorProprio::TServidorProprio()
{
    Roda(QStringLiteral("start"));
    FUri = QString::fromUtf8(ReadFileBytes(FDir.filePath(QStringLiteral("estado")))).trimmed();
}

// A throwing destructor would terminate the whole test run.
TServidorProprio::~TServidorProprio()
{
    try {
        Roda(QStringLiteral("stop"));
    } catch (const std::exception&) {
        // Its folder is a temporary one; nothing else depends on it.
    }
}

// Runs the shared script synchronously with the action and the state file. Any nonzero result
// throws, and that includes a bash that could not start.
void TServidorProprio::Roda(const QString& AAcao) const
{
    const QString script = QStringLiteral(BRIMLOW_SOURCE_DIR "/tests/support/servidor-postgres.sh");
    if (QProcess::execute(QStringLiteral("bash"), {script, AAcao, FDir.filePath(QStringLiteral("estado"))}) != 0)
        throw std::runtime_error("servidor-postgres.sh " + AAcao.toStdString() + " failed");
}

// Pause and resume act on the same server and state file, so the URI in FUri stays valid across
// them.
void TServidorProprio::Para()
{
    Roda(QStringLiteral("pause"));
}

void TServidorProprio::Retoma()
{
    Roda(QStringLiteral("resume"));
}

// FBanco must exist before LogonDatabase is read, because it supplies the URI; for SQLite it stays
// null and the file in FDir is used. Members are destroyed in reverse order, so the session closes
// before its database is dropped.
TTestCatalogue::TTestCatalogue(TDialetoTeste ADialeto)
    : FSession(std::make_unique<TCatalogueSession>())
{
    if (ADialeto == TDialetoTeste::Postgres)
        FBanco = std::make_unique<TBancoTeste>();
    FSession->LogonDatabase = LogonDatabase();
    FSession->CriaCatalogo();
}

QString TTestCatalogue::LogonDatabase() const
{
    return FBanco ? FBanco->Uri() : File();
}

// Each variable is bound by name before Open. Values come through FieldAsString, so every type is
// compared as text: CIDPROJ and CIDVERS of one row give BRIM:3.0.1.
QStringList TTestCatalogue::Rows(const QString& ASql, const QStringList& AColumns, const QVariantMap& AVariables)
{
    TCatalogueQuery query(*FSession, QStringLiteral("Rows"), ASql);
    for (auto it = AVariables.cbegin(); it != AVariables.cend(); ++it)
        query.SetVariable(it.key(), it.value());
    QStringList rows;
    for (query.Open(); !query.Eof(); query.Next()) {
        QStringList columns;
        for (const QString& column : AColumns)
            columns << query.FieldAsString(column);
        rows << columns.join(QLatin1Char(':'));
    }
    return rows;
}

// Keys become both column names and :key binds, in the map's sorted key order. For example, {A:1,
// B:2} on T gives INSERT INTO T (A, B) VALUES (:A, :B), with the map passed as the values. The
// table name and keys go into the text unquoted.
void TTestCatalogue::Insert(const QString& ATable, const QVariantMap& AColumns)
{
    QStringList names;
    QStringList binds;
    for (auto it = AColumns.cbegin(); it != AColumns.cend(); ++it) {
        names << it.key();
        binds << QLatin1Char(':') + it.key();
    }
    FSession->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(ATable, names.join(QLatin1String(", ")), binds.join(QLatin1String(", "))),
        AColumns);
}

void TTestCatalogue::AddProject(const QString& AProject, const QString& ASituacao)
{
    Insert(QStringLiteral("SCRPROJ"), {{"CIDPROJ", AProject}, {"CDESCPROJ", AProject}, {"CSITUPROJ", ASituacao}});
}

void TTestCatalogue::AddVersion(
    const QString& AProject, const QString& AVersion, const QVariant& ARequired, const QString& ASituacao)
{
    Insert(QStringLiteral("SCRVERS"),
        {{"CIDPROJ", AProject}, {"CIDVERS", AVersion}, {"CIDDPVERS", ARequired}, {"CSITUVERS", ASituacao}});
}

void TTestCatalogue::AddScript(const QString& AProject, const QString& AVersion, int ABlock, int AType, int AOrder,
    const QString& AText, const QVariantMap& AColumns)
{
    // Defaults fill every other column. The insert of AColumns afterwards replaces any default
    // whose key it also holds.
    QVariantMap columns {{"CIDPROJ", AProject}, {"CIDVERS", AVersion}, {"CIDBLOC", ABlock}, {"CIDTIPS", AType},
        {"NORDESCRI", AOrder}, {"CSCRISCRI", AText}, {"DDATASCRI", "2024-03-05 10:20:30"}, {"CLOGIUSUA", "user01"},
        {"CSITUSCRI", "A"}, {"ATENDIMENTO", 0}, {"TAREFA", 0}};
    columns.insert(AColumns);
    Insert(QStringLiteral("SCRSCRI"), columns);
}

void TTestCatalogue::AddChangeLog(const QString& AProject, const QString& AVersion, int AOrder, const QString& AKind,
    const QVariant& APortuguese, const QVariant& ASpanish, const QVariantMap& AColumns)
{
    // As in AddScript, a key given in AColumns replaces its default here.
    QVariantMap columns {{"CIDPROJ", AProject}, {"CIDVERS", AVersion}, {"NORDECHGL", AOrder}, {"CTIPOCHGL", AKind},
        {"DDATACHGL", "2024-03-05 10:20:30"}, {"CLOGIUSUA", "user01"}, {"CSITUCHGL", "A"}, {"CCOMECHGL", APortuguese},
        {"CCMESCHGL", ASpanish}, {"CCLIECHGL", "<Cliente>"}, {"ATENDIMENTO", 0}, {"TAREFA", 0}};
    columns.insert(AColumns);
    Insert(QStringLiteral("SCRCHGL"), columns);
}

void TTestCatalogue::SetProjectLocation(const QString& AProject, const QVariantMap& AColumns)
{
    // Field codes gain the URLP suffix, so CTRUN fills column CTRUNURLP.
    QVariantMap columns {{"CIDPROJ", AProject}};
    for (auto it = AColumns.cbegin(); it != AColumns.cend(); ++it)
        columns.insert(it.key() + QStringLiteral("URLP"), it.value());
    Insert(QStringLiteral("SCRURLP"), columns);
}

void TTestCatalogue::SetVersionLocation(const QString& AProject, const QString& AVersion, const QVariantMap& AColumns)
{
    // Same as SetProjectLocation, but with the URLV suffix and the version added to the key.
    QVariantMap columns {{"CIDPROJ", AProject}, {"CIDVERS", AVersion}};
    for (auto it = AColumns.cbegin(); it != AColumns.cend(); ++it)
        columns.insert(it.key() + QStringLiteral("URLV"), it.value());
    Insert(QStringLiteral("SCRURLV"), columns);
}

// ---------------------------------------------------------------------------------------

TExeSandbox::TExeSandbox()
{
    // QFile::copy fails when the target exists, which a fresh temporary folder rules out. The
    // folder and both copies must succeed. The defaults file's copy is not checked, so a build
    // without one still gets a sandbox.
    const QString exe = QStringLiteral(BRIMLOW_EXE);
    if (!QDir().mkpath(Folder()) || !QFile::copy(exe, Path(QStringLiteral("brimlow")))
        || !QFile::copy(QFileInfo(exe).absolutePath() + u'/' + QStringLiteral(BRIMLOW_UI_MODULE), UiModule()))
        throw std::runtime_error("cannot copy the executable and its windows module");
    QFile::setPermissions(Path(QStringLiteral("brimlow")), QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    QFile::copy(QFileInfo(exe).absolutePath() + QStringLiteral("/BrimlowDefaults.ini"),
        Path(QStringLiteral("BrimlowDefaults.ini")));
}

// Replaces any settings file written earlier.
void TExeSandbox::WriteSettings(const QString& AIniText)
{
    WriteFile(Path(QStringLiteral("Brimlow.ini")), AIniText.toUtf8());
}

TExeSandbox::TResult TExeSandbox::Run(const QStringList& AArguments, const QStringList& AExtraEnvironment,
    qint64 AFileSizeLimit, TAtSizeLimit AAtLimit) const
{
    QProcess process;
    // The modifier runs in the forked child before exec, so the limits bind only the executable
    // and not the test process. With WriteFails the signal is ignored, so a write past the limit
    // returns an error instead.
    if (AFileSizeLimit > 0)
        process.setChildProcessModifier([AFileSizeLimit, AAtLimit] {
            // SIGXFSZ's own action kills the process; no core file is wanted from it.
            signal(SIGXFSZ, AAtLimit == TAtSizeLimit::WriteFails ? SIG_IGN : SIG_DFL);
            const rlimit semCore {0, 0};
            setrlimit(RLIMIT_CORE, &semCore);
            // Setting the soft and hard limits to the same value keeps the child from raising its
            // own limit.
            const rlimit limit {static_cast<rlim_t>(AFileSizeLimit), static_cast<rlim_t>(AFileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    process.setWorkingDirectory(Folder());
    QStringList environment = QProcess::systemEnvironment();
    // Extra entries come after the inherited ones, as NAME=value strings.
    environment << AExtraEnvironment;
    process.setEnvironment(environment);
    process.start(Path(QStringLiteral("brimlow")), AArguments);
    // Closing stdin keeps a run that reads input from waiting for it.
    process.closeWriteChannel();
    // Waits at most 120000 ms. A timeout throws instead of returning partial output.
    if (!process.waitForFinished(120000))
        throw std::runtime_error("brimlow did not finish");
    TResult result;
    // A crash or a signal death, SIGXFSZ included, is reported as -1 instead of exitCode's
    // meaningless value.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = QString::fromUtf8(process.readAllStandardOutput());
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

namespace {

// Puts the process back as it was after a command run in it: working folder, executable
// folder, arguments, console mode and console streams.
class TComandoEmProcesso {
public:
    // The stream lambdas capture the caller's arrays by reference, so those arrays must outlive
    // this object.
    TComandoEmProcesso(const QString& AFolder, const QStringList& AArguments, QByteArray& AOut, QByteArray& AErr)
        : FWorkingFolder(QDir::currentPath())
    {
        QDir::setCurrent(AFolder);
        SetExecutableFolder(AFolder);
        SetProgramArguments(AArguments);
        SetConsoleMode(true);
        SetConsoleStreams(
            [&AOut](QByteArrayView AText) { AOut += AText; }, [&AErr](QByteArrayView AText) { AErr += AText; });
    }
    // Undoes the constructor's steps in reverse order.
    ~TComandoEmProcesso()
    {
        SetConsoleStreams({}, {});
        SetConsoleMode(false);
        SetProgramArguments({});
        SetExecutableFolder({});
        QDir::setCurrent(FWorkingFolder);
    }
    TComandoEmProcesso(const TComandoEmProcesso&) = delete;
    TComandoEmProcesso& operator=(const TComandoEmProcesso&) = delete;

private:
    const QString FWorkingFolder;
};

} // namespace

// The inner block ends the guard before decoding. The process state is therefore restored even if
// GeraPorCmdLine throws, and the streams are detached before out and err are read.
TExeSandbox::TResult TExeSandbox::RunInProcess(const QStringList& AArguments) const
{
    QByteArray out;
    QByteArray err;
    TResult result;
    {
        const TComandoEmProcesso emProcesso(Folder(), AArguments, out, err);
        result.ExitCode = GeraPorCmdLine(AArguments);
    }
    result.Out = QString::fromUtf8(out);
    result.Err = QString::fromUtf8(err);
    return result;
}

TPastaSomenteLeitura::TPastaSomenteLeitura(const QString& AOrigem)
    : FOrigem(AOrigem)
    , FPasta(FMontagem.path())
{
    const QByteArray origem = QFile::encodeName(AOrigem);
    const QByteArray montagem = QFile::encodeName(FPasta);
    // Mounting needs privileges. Without them the result is nonzero and the permission path below
    // is taken.
    FMontada = ::mount(origem.constData(), montagem.constData(), nullptr, MS_BIND, nullptr) == 0;
    if (FMontada) {
        // A bind mount keeps the source's write access, so the remount is what makes it read-only.
        // If the remount fails, the mount stays writable and SomenteLeitura is false.
        FSomenteLeitura
            = ::mount(nullptr, montagem.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        return;
    }
    // Without mounts: the files and the folder made read-only, which holds for anyone but root.
    FPasta = AOrigem;
    // Only regular files at the top level are changed; subfolders keep their permissions.
    for (const QFileInfo& arquivo : QDir(AOrigem).entryInfoList(QDir::Files))
        QFile::setPermissions(arquivo.filePath(), QFileDevice::ReadOwner);
    // The folder keeps execute, so its files stay reachable while creating or removing entries is
    // refused.
    QFile::setPermissions(AOrigem, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    FSomenteLeitura = ::geteuid() != 0;
}

// MNT_DETACH detaches the mount even while something still uses it, and this happens before
// FMontagem's folder is removed. The other path sets owner read and write rather than the
// permissions the files had before.
TPastaSomenteLeitura::~TPastaSomenteLeitura()
{
    if (FMontada) {
        ::umount2(QFile::encodeName(FMontagem.path()).constData(), MNT_DETACH);
        return;
    }
    QFile::setPermissions(FOrigem, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QFileInfo& arquivo : QDir(FOrigem).entryInfoList(QDir::Files))
        QFile::setPermissions(arquivo.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The address is zero-initialized, so the port is 0 and the kernel picks a free one, which
// getsockname reads back. Non-blocking lets Contatada's accept return at once. The backlog of 16
// lets connections complete without accept.
TEscutaMuda::TEscutaMuda()
    : FSocket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0))
{
    sockaddr_in endereco {};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(FSocket, 16) != 0
        || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    FPorta = ntohs(endereco.sin_port);
}

TEscutaMuda::~TEscutaMuda()
{
    ::close(FSocket);
}

// Each call takes and closes at most one waiting connection, so a second call after a single
// attempt returns false.
bool TEscutaMuda::Contatada() const
{
    // A connection completes in the kernel without accept(): one tried is one waiting.
    const int conexao = ::accept(FSocket, nullptr, nullptr);
    // On the non-blocking socket, an empty queue gives -1 instead of blocking.
    if (conexao < 0)
        return false;
    ::close(conexao);
    return true;
}

// Without this printer, GoogleTest shows a QString as raw bytes. The quotes make empty and
// whitespace-only texts visible.
void PrintTo(const QString& AText, std::ostream* AStream)
{
    *AStream << '"' << AText.toStdString() << '"';
}

// isGIT is true only when ARepoInfo starts with {, as a JSON descriptor does; a folder URL gives
// false.
TProjectRepositoryConfig DefaultRepoConfig(const QString& ARepoInfo)
{
    TProjectRepositoryConfig config;
    config.isGIT = ARepoInfo.startsWith(QLatin1Char('{'));
    config.REPO_INFO = ARepoInfo;
    config.PACKS = QStringLiteral("packages");
    config.PROCS = QStringLiteral("procedures");
    config.TRIGS = QStringLiteral("triggers");
    config.VIEWS = QStringLiteral("views");
    config.VIEWSMODELOS = QStringLiteral("views/modelo");
    config.SCRIPTS = QStringLiteral("listasBI");
    config.JAVA = QStringLiteral("java");
    return config;
}

// Each piece is kept three ways. Pedacos gets it raw, Texto gets it with a newline when it ends a
// line, and FPendente holds it until a line ends and then moves into FLinhas. For example, A, then
// B with a break, gives Pedacos [A, B], Texto AB\n and Linhas [AB].
void TAcompanhamentoGravado::Progresso(const QString& S, bool ABreakLine)
{
    Pedacos << S;
    Texto += ABreakLine ? S + QLatin1Char('\n') : S;
    FPendente += S;
    if (ABreakLine)
        FLinhas << std::exchange(FPendente, {});
}

// Records the question and returns the answer fixed at construction, so every question in one test
// gets the same answer.
bool TAcompanhamentoGravado::Pergunta(const QString& ACaption, const QString& AText)
{
    Captions << ACaption;
    Perguntas << AText;
    return FResposta;
}
