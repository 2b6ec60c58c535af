// Settings file lookup, built-in logon, generated text files and date texts.
#include "catalogue/UCatalogo.h"
#include "frame/UAcompanhamento.h"
#include "frame/UAmbiente.h"
#include "frame/UArquivosDoPrograma.h"
#include "frame/UConsole.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "frame/UMacros.h"
#include "frame/UMainIni.h"
#include "frame/UTexto.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Each test gets an empty executable folder, system folder and user config home, so only the files
// a test writes take part.
class SettingsTest : public testing::Test {
protected:
    // The system's and the user's settings folders are empty temporary ones, so that the
    // machine's own settings never take part.
    void SetUp() override
    {
        SetExecutableFolder(FDir.path());
        SetSystemSettingsFolder(FSystem.path());
        // The caller's XDG_CONFIG_HOME is kept so TearDown can put it back. A null value means it
        // was unset, which is why TearDown unsets it then rather than setting it empty.
        FUserConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", FConfigHome.path().toLocal8Bit());
        // The defaults file beside the executable supplies the built-in password that the built-in
        // logon tests expect.
        WriteFile(FDir.filePath("BrimlowDefaults.ini"), "[SESSAO]\nLogonPassword=segredo-do-pacote\n");
    }
    void TearDown() override
    {
        SetExecutableFolder({});
        SetSystemSettingsFolder({});
        if (FUserConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FUserConfigHome);
    }
    void Write(const char* AName, const char* AText) { WriteFile(FDir.filePath(AName), AText); }

    struct TLogon {
        QString Database, User, Password;
    };
    // LeLogon does the whole lookup. Only the three logon fields are copied out for comparison.
    TLogon Load()
    {
        const TLogonSettings logon = LeLogon();
        return {logon.LogonDatabase, logon.LogonUsername, logon.LogonPassword};
    }
    // The user's settings folder is the brimlow subfolder of the temporary config home.
    QString UserFolder() const { return FConfigHome.filePath("brimlow"); }
    QTemporaryDir FDir;
    QTemporaryDir FSystem;
    QTemporaryDir FConfigHome;
    QByteArray FUserConfigHome;
};

TEST_F(SettingsTest, WithoutSettingsFileTheBuiltInLogonApplies)
{
    // With no settings file, database and user come from the built-in logon and the password from
    // the defaults file.
    const TLogon logon = Load();
    EXPECT_EQ(logon.Database, "PRODUCAO");
    EXPECT_EQ(logon.User, "BRIMLOW");
    EXPECT_EQ(logon.Password, "segredo-do-pacote");
}

TEST_F(SettingsTest, OnlyBrimlowIniIsReadWhenBothFilesExist)
{
    // With both names beside the executable, the first file is read whole. No field of the
    // fallback is merged in.
    Write("Brimlow.ini", "[SESSAO]\nLogonDatabase=primeiro\nLogonUsername=u1\nLogonPassword=p1\n");
    Write("OrvaneBrimlow.ini", "[SESSAO]\nLogonDatabase=segundo\nLogonUsername=u2\nLogonPassword=p2\n");
    const TLogon logon = Load();
    EXPECT_EQ(logon.Database, "primeiro");
    EXPECT_EQ(logon.User, "u1");
    EXPECT_EQ(logon.Password, "p1");
}

TEST_F(SettingsTest, OrvaneBrimlowIniIsTheFallback)
{
    Write("OrvaneBrimlow.ini", "[SESSAO]\nLogonDatabase=segundo\n");
    // Only the fallback exists. Fields it leaves out stay empty instead of being filled from the
    // built-in logon, since a database is given.
    const TLogon logon = Load();
    EXPECT_EQ(logon.Database, "segundo");
    EXPECT_EQ(logon.User, "");
    EXPECT_EQ(logon.Password, "");
}

TEST_F(SettingsTest, EmptyDatabaseOverridesUserAndPasswordWithTheBuiltInLogon)
{
    // An empty database discards the file's user and password too: the entire built-in logon
    // applies.
    Write("Brimlow.ini", "[SESSAO]\nLogonDatabase=\nLogonUsername=outro\nLogonPassword=outra\n");
    const TLogon logon = Load();
    EXPECT_EQ(logon.Database, "PRODUCAO");
    EXPECT_EQ(logon.User, "BRIMLOW");
    EXPECT_EQ(logon.Password, "segredo-do-pacote");
}

TEST_F(SettingsTest, SettingsFileIsLookedUpBesideTheExecutableNotInTheCurrentDirectory)
{
    QTemporaryDir other;
    WriteFile(other.filePath("Brimlow.ini"), "[SESSAO]\nLogonDatabase=errado\n");
    const QString cwd = QDir::currentPath();
    // The current folder holds a settings file that must be ignored. It is restored right after
    // the load, so later tests do not run from a temporary folder.
    QDir::setCurrent(other.path());
    const TLogon logon = Load();
    QDir::setCurrent(cwd);
    EXPECT_EQ(logon.Database, "PRODUCAO");
}

TEST_F(SettingsTest, SettingsAreLookedUpBesideTheExecutableThenInTheSystemFolderThenInTheUserFolder)
{
    // Per folder: the files present. Both names are tried in one folder before the next folder.
    struct TCase {
        QStringList Executable, System, User;
        QString Expected;
    };
    // Each case writes the prefix of its folder and the file name into Codificacao. OutputCodePage
    // then names the file that was read. Case five shows the first name winning inside the user
    // folder as well.
    const TCase cases[] = {
        {{"Brimlow.ini"}, {"Brimlow.ini"}, {"Brimlow.ini"}, "exe-Brimlow.ini"},
        {{"OrvaneBrimlow.ini"}, {"Brimlow.ini"}, {"Brimlow.ini"}, "exe-OrvaneBrimlow.ini"},
        {{}, {"Brimlow.ini"}, {"Brimlow.ini"}, "system-Brimlow.ini"},
        {{}, {"OrvaneBrimlow.ini"}, {"Brimlow.ini"}, "system-OrvaneBrimlow.ini"},
        {{}, {}, {"Brimlow.ini", "OrvaneBrimlow.ini"}, "user-Brimlow.ini"},
        {{}, {}, {"OrvaneBrimlow.ini"}, "user-OrvaneBrimlow.ini"},
    };
    for (const TCase& c : cases) {
        // Fresh folders per case, so no file from an earlier case takes part. The fixture's
        // TearDown restores the executable and system folders and the environment variable.
        const QTemporaryDir exe, system, home;
        SetExecutableFolder(exe.path());
        SetSystemSettingsFolder(system.path());
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        const auto write = [](const QString& AFolder, const QString& APrefix, const QStringList& ANames) {
            for (const QString& name : ANames)
                WriteFile(QDir(AFolder).filePath(name), ("[SAIDA]\nCodificacao=" + APrefix + name + "\n").toUtf8());
        };
        write(exe.path(), "exe-", c.Executable);
        write(system.path(), "system-", c.System);
        // The user folder must exist as the brimlow subfolder before files are written there.
        QDir(home.path()).mkpath("brimlow");
        write(home.filePath("brimlow"), "user-", c.User);
        EXPECT_EQ(OutputCodePage(), c.Expected);
    }
}

TEST_F(SettingsTest, ARelativeCatalogueIsRelativeToTheFolderOfTheSettingsFileInUse)
{
    QDir().mkpath(UserFolder());
    struct TCase {
        QString Written, Expected;
    };
    // A relative name resolves against the folder of the settings file in use, with ".." folded
    // away. An absolute path and a URL are kept as written.
    const TCase cases[] = {
        {"demo", UserFolder() + "/demo"},
        {"dados/../cat.db", UserFolder() + "/cat.db"},
        {"/srv/brimlow/cat", "/srv/brimlow/cat"},
        {"postgresql://catalogo.local/brimlow", "postgresql://catalogo.local/brimlow"},
    };
    for (const TCase& c : cases) {
        WriteFile(QDir(UserFolder()).filePath("Brimlow.ini"), ("[SESSAO]\nLogonDatabase=" + c.Written + "\n").toUtf8());
        EXPECT_EQ(Load().Database, c.Expected) << c.Written.toStdString();
    }
    // The catalogue session opens the file there, whatever the current folder.
    WriteFile(QDir(UserFolder()).filePath("Brimlow.ini"), "[SESSAO]\nLogonDatabase=demo\n");
    // The catalogue session appends the .sqlite suffix to the resolved name, whatever the current
    // folder.
    TCatalogueSession session;
    CarregaSessao(session);
    EXPECT_EQ(session.CatalogueFile(), UserFolder() + "/demo.sqlite");
    // Beside the executable the name stays as written: the session resolves it there.
    Write("Brimlow.ini", "[SESSAO]\nLogonDatabase=demo\n");
    // A file beside the executable is now in use, and LeLogon leaves the name as written.
    EXPECT_EQ(Load().Database, "demo");
}

TEST_F(SettingsTest, TheInstalledExecutableReadsTheBuiltInPasswordFromItsDataFolder)
{
    // The executable is placed under usr/bin, where no defaults file exists yet. The fixture's
    // defaults file lies two folders up, so the first password is empty.
    const QString bin = FDir.filePath("usr/bin");
    QDir(FDir.path()).mkpath("usr/bin");
    QDir(FDir.path()).mkpath("usr/share/brimlow");
    SetExecutableFolder(bin);
    EXPECT_EQ(Load().Password, "");
    WriteFile(FDir.filePath("usr/share/brimlow/BrimlowDefaults.ini"), "[SESSAO]\nLogonPassword=instalada\n");
    // The data folder share/brimlow beside bin is read next. A defaults file directly beside the
    // executable then takes precedence over it.
    EXPECT_EQ(Load().Password, "instalada");
    WriteFile(QDir(bin).filePath("BrimlowDefaults.ini"), "[SESSAO]\nLogonPassword=ao-lado\n");
    EXPECT_EQ(Load().Password, "ao-lado");
}

// What an output folder may not hold, and the names that may not be written into it: the
// program's files, existing or about to be looked for.
TEST_F(SettingsTest, AnOutputFolderHoldingOneOfTheProgramsFilesIsRefusedAndSoAreTheirNames)
{
    // The executable installed: its window module lies in the module folder beside bin.
    const QString bin = FDir.filePath("usr/bin");
    // The module folder is derived from bin through BRIMLOW_UI_MODULE_DIR and normalised, so the
    // refusal message names the cleaned path.
    const QString modulos = QDir::cleanPath(bin + "/" BRIMLOW_UI_MODULE_DIR);
    QDir().mkpath(bin);
    QDir().mkpath(modulos);
    SetExecutableFolder(bin);
    WriteFile(bin + "/Brimlow.ini", "[SESSAO]\nLogonDatabase=cat\n");
    WriteFile(modulos + "/" BRIMLOW_UI_MODULE, "elf");
    QTemporaryDir dados, livre;
    const QString catalogo = dados.filePath("cat.sqlite");
    WriteFile(catalogo, "sqlite");
    // A link to bin must be refused like bin itself. The message names the file by its path under
    // bin, not under the link.
    ASSERT_TRUE(QFile::link(bin, livre.filePath("atalho")));
    QDir().mkpath(UserFolder());
    // The catalogue's own file and its three companion names are handed to every output folder
    // check.
    const QStringList doCatalogo {catalogo, catalogo + "-wal", catalogo + "-shm", catalogo + "-journal"};

    struct TCase {
        QString Pasta;
        QString Guarda; // the file the refusal names; empty: the folder is accepted
    };
    // The folder beside the executable, a link to it, the test executable's own folder, the module
    // folder and the catalogue's folder are refused. Each names the program file found there. The
    // empty system and user folders and a free folder are accepted.
    const TCase cases[] = {
        {bin, bin + "/Brimlow.ini"},
        {livre.filePath("atalho"), bin + "/Brimlow.ini"},
        {QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(), QCoreApplication::applicationFilePath()},
        {modulos, modulos + "/" BRIMLOW_UI_MODULE},
        {dados.path(), catalogo},
        {FSystem.path(), {}},
        {UserFolder(), {}},
        {livre.path(), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pasta.toStdString());
        // A case expecting refusal that does not throw fails at the EXPECT_TRUE. A refusal
        // compares the whole message, folder and file as given.
        try {
            TPastaDeSaida pasta(c.Pasta, doCatalogo);
            EXPECT_TRUE(c.Guarda.isEmpty()) << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message(),
                "A pasta de saída " + c.Pasta + " guarda o arquivo " + c.Guarda + " do programa; escolha outra pasta.");
        }
    }

    // A settings file written into the system's or the user's folder would come into force, a
    // file under the catalogue's names would be taken for it. Names are compared without
    // regard to case.
    QFile::remove(catalogo);
    QFile::remove(modulos + "/" BRIMLOW_UI_MODULE);
    struct TName {
        QString Pasta, Nome;
        bool Recusado;
    };
    // Settings names in the system or user folder are refused in any case, as are the module name
    // and the catalogue's names, including its -WAL companion in capitals. Names that only begin
    // with them, and a settings name in a free folder, pass.
    const TName names[] = {
        {FSystem.path(), "Brimlow.ini", true},
        {FSystem.path(), "ORVANEBRIMLOW.INI", true},
        {UserFolder(), "brimlow.ini", true},
        {modulos, BRIMLOW_UI_MODULE, true},
        {dados.path(), "cat.sqlite", true},
        {dados.path(), "cat.sqlite-WAL", true},
        {dados.path(), "cat.sqlite.bak", false},
        {FSystem.path(), "Brimlow.ini.bak", false},
        {livre.path(), "Brimlow.ini", false},
    };
    for (const TName& n : names) {
        SCOPED_TRACE((n.Pasta + "/" + n.Nome).toStdString());
        // The folder itself is accepted here, since the catalogue and module were removed. Only
        // ConfereNome decides.
        const TPastaDeSaida pasta(n.Pasta, doCatalogo);
        if (n.Recusado)
            EXPECT_THROW(pasta.ConfereNome(n.Nome), EFileError);
        else
            EXPECT_NO_THROW(pasta.ConfereNome(n.Nome));
    }
}

TEST_F(SettingsTest, OutputCodePageDefaultsToWindows1252)
{
    // No settings file gives the default. An empty value falls back to the default too, instead of
    // being used as a code page name.
    EXPECT_EQ(OutputCodePage(), "windows-1252");
    Write("Brimlow.ini", "[SAIDA]\nCodificacao=UTF-8\n");
    EXPECT_EQ(OutputCodePage(), "UTF-8");
    Write("Brimlow.ini", "[SAIDA]\nCodificacao=\n");
    EXPECT_EQ(OutputCodePage(), "windows-1252") << "empty means the default";
}

TEST(TextFile, EveryLineEndsWithCrLfWhateverBreaksTheEntryHeld)
{
    // Every CR LF, LF or lone CR inside an entry becomes CR LF, and each Add ends with CR LF.
    // "fim\n" therefore ends in two breaks and "" is a bare CR LF.
    const QByteArray bytes = TextoGravado(QStringLiteral("windows-1252"), [](TArquivoTexto& AFile) {
        AFile.Add("um");
        AFile.Add("dois\ntres\r\nquatro\rcinco");
        AFile.Add("");
        AFile.Add("fim\n");
    });
    EXPECT_EQ(bytes, QByteArray("um\r\ndois\r\ntres\r\nquatro\r\ncinco\r\n\r\nfim\r\n\r\n"));
}

TEST(TextFile, CharactersTheCodePageCannotHoldBecomeQuestionMarks)
{
    struct TCase {
        QString Text;
        QByteArray Expected;
    };
    // Each character the code page lacks becomes one question mark. The emoji, two UTF-16 units,
    // gives a single one. The control character 0x1A is kept as is.
    const TCase cases[] = {
        {QString::fromUtf8("Versão €"), QByteArray("Vers\xE3o \x80\r\n")},
        {QString::fromUtf8("中文 ok"), QByteArray("?? ok\r\n")},
        {QString::fromUtf8("a😀b"), QByteArray("a?b\r\n")},
        {QString::fromUtf8("ctl\x1A中"), QByteArray("ctl\x1A?\r\n")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(
            TextoGravado(QStringLiteral("windows-1252"), [&](TArquivoTexto& AFile) { AFile.Add(c.Text); }), c.Expected)
            << c.Text.toStdString();
}

TEST(TextFile, NoByteOrderMarkAlsoInUtf8)
{
    // UTF-8 output starts straight with the text's bytes, without a byte order mark.
    EXPECT_EQ(TextoGravado(QStringLiteral("UTF-8"), [](TArquivoTexto& AFile) { AFile.Add(QString::fromUtf8("ção")); }),
        QByteArray("\xC3\xA7\xC3\xA3o\r\n"));
}

TEST(TextFile, AnUnknownCodePageIsAClearError)
{
    const QTemporaryDir dir;
    try {
        // An unknown code page fails when the file is built, before anything is written, with a
        // message naming it.
        TArquivoTexto file(QStringLiteral("klingon-42"), dir.filePath("a.txt"));
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), "Codificação de saída desconhecida: klingon-42");
    }
}

TEST(TextFile, AddLinesWritesTheLinesOfSplitLines)
{
    // AddLines must equal one Add per SplitLines line, from the empty text to texts with final or
    // doubled breaks.
    for (const char* text : {"", "a", "a\n", "a\r\n", "a\r", "\n", "\r\n\r\n", "a\n\nb\n", "a\rb\r\nc", "ção\nx\r"}) {
        const QByteArray linhas = TextoGravado(QStringLiteral("windows-1252"), [&](TArquivoTexto& AFile) {
            for (const QString& line : SplitLines(QString::fromUtf8(text)))
                AFile.Add(line);
        });
        const QByteArray texto = TextoGravado(
            QStringLiteral("windows-1252"), [&](TArquivoTexto& AFile) { AFile.AddLines(QString::fromUtf8(text)); });
        EXPECT_EQ(texto, linhas) << text;
        // Written in pieces, a break split between them, and the line ended only when left open.
        const QByteArray pedacos = TextoGravado(QStringLiteral("windows-1252"), [&](TArquivoTexto& AFile) {
            const QByteArrayView bytes(text);
            // The text splits after its first CR. Without one, indexOf gives -1 and meio 0, so all
            // of it goes into the second piece. For "\r\n\r\n" the pieces are "\r" and "\n\r\n",
            // and the CR LF across them must count once.
            const qsizetype meio = bytes.indexOf('\r') + 1;
            AFile.Write(bytes.first(meio));
            AFile.Write(QString::fromUtf8(bytes.sliced(meio)));
            // EndOpenLine writes a break only when the last piece left a line unfinished, so texts
            // ending in a break gain none.
            AFile.EndOpenLine();
        });
        EXPECT_EQ(pedacos, linhas) << text;
    }
}

// A file writes the same bytes wherever its buffer's end falls: inside a CR LF, between the
// bytes of one character, inside an entry longer than the buffer, and a long run of other
// characters split next to a surrogate pair.
TEST(TextFile, TheBytesDoNotDependOnTheBuffer)
{
    // 4095 two-byte characters, then an emoji: under a 4096 buffer the surrogate pair falls at a
    // buffer end.
    const QString longa = QString(4095, QChar(0x00E7)) + QString::fromUtf8("😀") + QString(10, QChar(0x00E3));
    const QString entries[] = {
        QString::fromUtf8("ação\r\nção"),
        "um\r\ndois\rtres\nquatro\r",
        QString::fromUtf8("x😀y\n😀"),
        QString(100, 'a') + "\r\n" + QString(50, 'b'),
        "",
        QString::fromUtf8("\r\n中\r\n"),
        longa,
    };
    const auto escreve = [&](TArquivoTexto& AFile) {
        for (const QString& entry : entries)
            AFile.Add(entry);
        AFile.AddLines(QString::fromUtf8("linha\r\nção\r\n"));
    };
    for (const char* codePage : {"UTF-8", "windows-1252"}) {
        // The reference is written through a 1 << 20 buffer, larger than every entry. Each small
        // buffer, down to one byte, must give exactly its bytes in both code pages.
        const QByteArray inteiro = TextoGravado(QString::fromLatin1(codePage), escreve, 1 << 20);
        for (const qsizetype buffer : {1, 2, 3, 5, 7, 64, 4096})
            EXPECT_EQ(TextoGravado(QString::fromLatin1(codePage), escreve, buffer), inteiro)
                << codePage << " buffer " << buffer;
    }
}

// A file is in place only once committed.
TEST(TextFile, AFileIsInPlaceOnlyWhenCommitted)
{
    const QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Script_1.pdc"));
    // A 4-byte buffer forces bytes out before Commit, yet nothing stands under the name until
    // Commit.
    TArquivoTexto file(QStringLiteral("windows-1252"), name, 4);
    file.Add("texto bem maior que o buffer");
    EXPECT_FALSE(QFileInfo::exists(name));
    file.Commit();
    EXPECT_EQ(ReadFileBytes(name), "texto bem maior que o buffer\r\n");
}

// UTF-8 bytes reach the file as their QString would, also where they are not valid UTF-8.
TEST(TextFile, Utf8BytesWriteWhatTheirTextWrites)
{
    // Valid, truncated and malformed UTF-8, control characters and a long run with breaks. Writing
    // the raw bytes and then EndLine must give what Add of their QString::fromUtf8 gives, in both
    // code pages.
    const QByteArray casos[] = {
        "",
        "ascii only\r\nsecond\rthird\n",
        "Vers\xC3\xA3o \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80!",
        "\xEF\xBB\xBF"
        "bom at the start",
        "cut \xC3",
        "\xC3(bad) \xFF\xFE \xED\xA0\x80 \xC0\xAF"
        " end",
        "ctl\x1A\xC3\xA7\x1A",
        QByteArray(1023, 'a') + "\r\n" + QByteArray(2000, 'b') + "\xC3\xA7\r",
    };
    for (const char* codePage : {"windows-1252", "UTF-8"})
        for (const QByteArray& bytes : casos) {
            const QByteArray texto = TextoGravado(
                QString::fromLatin1(codePage), [&](TArquivoTexto& AFile) { AFile.Add(QString::fromUtf8(bytes)); });
            const QByteArray utf8 = TextoGravado(QString::fromLatin1(codePage), [&](TArquivoTexto& AFile) {
                AFile.Write(QByteArrayView(bytes));
                AFile.EndLine();
            });
            EXPECT_EQ(utf8, texto) << codePage << " " << bytes.toHex().toStdString();
        }
    // The 1023 leading bytes place the CR and the LF on either side of the 1024th byte. The output
    // must still hold one CR LF.
    EXPECT_EQ(TextoGravado(QStringLiteral("windows-1252"),
                  [](TArquivoTexto& AFile) { AFile.Add(QString(1023, 'a') + "\r\nb"); }),
        QByteArray(1023, 'a') + "\r\nb\r\n")
        << "a CR LF across the narrowing pieces";
}

// Text written in pieces: a CR LF split between two pieces is one break, and the file counts
// the line breaks it wrote.
TEST(TextFile, TextWrittenInPiecesKeepsItsBreaks)
{
    struct TCase {
        QStringList Pieces;
        QByteArray Expected;
        qsizetype Lines;
    };
    // Linhas counts every break written, EndLine's included. "a\r" then "" makes 2, since the CR
    // already ended the line. In the last case the breaks are CR LF, a CR LF across pieces, CR, CR
    // LF, then EndLine: 5.
    const TCase cases[] = {
        {{"a\r", "\nb"}, "a\r\nb\r\n", 2},
        {{"a\r", ""}, "a\r\n\r\n", 2},
        {{"a\r", QString::fromUtf8("ç\n")}, "a\r\n\xE7\r\n\r\n", 3},
        {{"a\n", "\nb"}, "a\r\n\r\nb\r\n", 3},
        {{"\r\n\r", "\n\r", "\r\n"}, "\r\n\r\n\r\n\r\n\r\n", 5},
    };
    for (const TCase& c : cases) {
        qsizetype linhas = 0;
        const QByteArray texto = TextoGravado(QStringLiteral("windows-1252"), [&](TArquivoTexto& AFile) {
            for (const QString& piece : c.Pieces)
                AFile.Write(piece);
            AFile.EndLine();
            linhas = AFile.Linhas();
        });
        EXPECT_EQ(texto, c.Expected) << c.Pieces.join('|').toStdString();
        EXPECT_EQ(linhas, c.Lines) << c.Pieces.join('|').toStdString();
        // The same pieces written as UTF-8 byte views must give the same bytes, so a CR LF split
        // between views also counts once.
        const QByteArray utf8 = TextoGravado(QStringLiteral("windows-1252"), [&](TArquivoTexto& AFile) {
            for (const QString& piece : c.Pieces)
                AFile.Write(QByteArrayView(piece.toUtf8()));
            AFile.EndLine();
        });
        EXPECT_EQ(utf8, c.Expected) << "as UTF-8 " << c.Pieces.join('|').toStdString();
    }
}

TEST(TextFile, AStreamedFileNeverCommittedLeavesNothing)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Script_1.pdc");
    WriteFile(name, "anterior\r\n");
    {
        TArquivoTexto streamed(QStringLiteral("windows-1252"), name, 4);
        streamed.Add("texto bem maior que o buffer");
    }
    EXPECT_EQ(ReadFileBytes(name), "anterior\r\n");
    // Listing hidden files too shows that no temporary file is left beside the earlier one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Script_1.pdc"}));
}

// Macros: replaced in the order defined, each on what the one before left; read once where
// that is exact, the same text either way; a value asked for only where its macro stands.
class MacrosTest : public testing::Test {
protected:
    // A is defined before B, and that order decides replacement. Each value records its request in
    // FPedidos, so tests see when and how often a value is asked for.
    MacrosTest()
    {
        FMacros.Define("%_A_%", [this] { return Conta("A", FValorA); });
        FMacros.Define("%_B_%", [this] { return Conta("B", FValorB); });
    }
    QString Conta(const QString& AMacro, const QString& AValor)
    {
        FPedidos << AMacro;
        return AValor;
    }
    TMacros FMacros;
    QString FValorA = "1";
    QString FValorB = "'x'";
    QStringList FPedidos;
};

TEST_F(MacrosTest, TheTextIsTheOneOfReplacingMacroAfterMacro)
{
    struct TCase {
        QString ValorA;
        QString Texto;
        QString Esperado;
    };
    // A replaces first, taking the shared "%" so "_B_%" stays text. A value may itself hold B, or
    // form B with the text after it, and B then replaces. Lower case, undefined names and an extra
    // leading "%" are left as they stand.
    const TCase cases[] = {
        {"1", "a %_A_% b %_B_% %_A_%", "a 1 b 'x' 1"},
        {"1", "%_A_%_B_%", "1_B_%"},   // two macros sharing a "%": A first
        {"%_B_%", "[%_A_%]", "['x']"}, // a value holding a later macro
        {"%_", "%_A_%B_%", "'x'"},     // a value forming a later macro with the text
        {"", "<%_A_%>", "<>"},         // an empty value
        {"1", "%_a_% %_C_% %%_A_%", "%_a_% %_C_% %1"},
    };
    for (const TCase& c : cases) {
        FValorA = c.ValorA;
        EXPECT_EQ(FMacros.Expande(c.Texto), c.Esperado) << c.Texto.toStdString();
        bool escreveu = false;
        // Escreve must write exactly the bytes that Expande returns. Its flag is true only when
        // that text is not empty.
        EXPECT_EQ(
            TextoGravado("UTF-8", [&](TArquivoTexto& AFile) { escreveu = FMacros.Escreve(AFile, c.Texto.toUtf8()); }),
            c.Esperado.toUtf8())
            << c.Texto.toStdString();
        EXPECT_EQ(escreveu, !c.Esperado.isEmpty());
    }
}

TEST_F(MacrosTest, AValueIsAskedForOncePerTextAndOnlyWhereItsMacroStands)
{
    // A stands twice but is asked for once, and B, absent from the text, is never asked for. A
    // text without macros asks nothing.
    EXPECT_EQ(FMacros.Expande("%_A_% %_A_% nada de B"), "1 1 nada de B");
    EXPECT_EQ(FPedidos, QStringList({"A"}));
    FPedidos.clear();
    EXPECT_EQ(FMacros.Expande("sem macros"), "sem macros");
    EXPECT_TRUE(FPedidos.isEmpty());
    // Where the one pass gives way to macro after macro, the values found on the way serve.
    EXPECT_EQ(FMacros.Expande("%_A_%_B_% %_A_%"), "1_B_% 1");
    EXPECT_EQ(FPedidos, QStringList({"A"}));
}

TEST_F(MacrosTest, InsideSqlLiteralsTheValuesHaveTheirQuotesDoubled)
{
    // Outside literals the value goes in as is. Inside a single-quoted literal its quotes are
    // doubled, and a literal without macros is untouched.
    EXPECT_EQ(FMacros.ExpandeSql("select %_B_%, '%_B_% e %_A_%', 'sem' from dual"),
        "select 'x', '''x'' e 1', 'sem' from dual");
}

TEST(TextFile, SplitLinesDropsOnlyAFinalBreak)
{
    // Each break ends a line and only a final break adds no empty line; an empty text gives no
    // lines.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb\n"), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitLines(""), QStringList());
}

// A file is written beside its name and moved into place: what stands under the name is a
// link at most replaced, never written through.
TEST(OutputFile, ALinkUnderTheNameIsReplacedNotWrittenThrough)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("saida");
    WriteFile(dir.filePath("fora.txt"), "alheio\n");
    // One link points at an existing foreign file, the other at a file that does not exist.
    ASSERT_TRUE(QFile::link(dir.filePath("fora.txt"), dir.filePath("saida/Script_1.pdc")));
    ASSERT_TRUE(QFile::link(dir.filePath("novo.txt"), dir.filePath("saida/scrpatch001.pdc")));

    for (const char* name : {"saida/Script_1.pdc", "saida/scrpatch001.pdc"}) {
        WriteFileBytes(dir.filePath(name), "gerado\r\n");
        // Writing replaces each link with a regular file. The foreign file keeps its bytes, the
        // dangling target is never created, and no temporary file is left.
        EXPECT_FALSE(QFileInfo(dir.filePath(name)).isSymLink()) << name;
        EXPECT_EQ(ReadFileBytes(dir.filePath(name)), "gerado\r\n");
    }
    EXPECT_EQ(ReadFileBytes(dir.filePath("fora.txt")), "alheio\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("novo.txt")));
    EXPECT_EQ(QDir(dir.filePath("saida")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({"Script_1.pdc", "scrpatch001.pdc"}));
}

// Until Commit nothing stands under the name (what was written is read through TempName);
// without Commit nothing is left; with it the file stands alone under its name, also over an
// earlier one.
TEST(OutputFile, NothingStandsUnderTheNameBeforeCommitNorIsLeftWithoutIt)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("scrdata001.pdc");
    {
        // Write reports success as a bool. Before Commit the bytes are readable only under
        // TempName.
        TArquivoNovo file(name);
        ASSERT_TRUE(file.Write("parte"));
        EXPECT_FALSE(QFileInfo::exists(name));
        EXPECT_EQ(ReadFileBytes(file.TempName()), "parte");
    }
    // The file destroyed without Commit left neither its name nor its temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Writing twice commits over an earlier file under the same name. Each time the folder holds
    // only that one file.
    for (const QByteArray text : {"um\r\n", "dois\r\n"}) {
        TArquivoNovo file(name);
        ASSERT_TRUE(file.Write(text));
        file.Commit();
        EXPECT_EQ(ReadFileBytes(name), text);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"scrdata001.pdc"}));
    }
}

// A write that fails part way (here the file size limit of a child process standing in for a
// full disk) leaves the earlier file whole, or no file when there was none, nothing beside it,
// and the system's reason.
TEST(OutputFile, AFailedWriteKeepsTheEarlierFileAndGivesTheSystemsReason)
{
    for (const bool anterior : {true, false}) {
        QTemporaryDir dir;
        const QString name = dir.filePath("Script_1.pdc");
        if (anterior)
            WriteFile(name, "bom\r\n");
        int canal[2];
        ASSERT_EQ(pipe(canal), 0);
        const pid_t filho = fork();
        ASSERT_GE(filho, 0);
        // In the child, SIGXFSZ is ignored and the file size limit is 4096 bytes. Writing 100000
        // bytes then fails with EFBIG instead of the signal ending the process.
        if (filho == 0) {
            close(canal[0]);
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limite {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limite);
            QByteArray resultado = "sem erro";
            try {
                WriteFileBytes(name, QByteArray(100000, 'x'));
            } catch (const EFileError& e) {
                resultado = e.Message().toUtf8();
            }
            // The result crosses the pipe as bytes. _exit ends the child without running the
            // parent's exit handlers or static destructors.
            const ssize_t escritos = write(canal[1], resultado.constData(), static_cast<size_t>(resultado.size()));
            _exit(escritos == resultado.size() ? 0 : 1);
        }
        // With its own write end closed, read returns 0 once the child closes the other end.
        close(canal[1]);
        QByteArray resultado;
        char buffer[512];
        for (ssize_t lidos; (lidos = read(canal[0], buffer, sizeof buffer)) > 0;)
            resultado.append(buffer, lidos);
        close(canal[0]);
        int status = 0;
        // waitpid reaps the child. Its exit status is not checked; the message compared below
        // shows what happened.
        waitpid(filho, &status, 0);
        // The message is the write failure text followed by the system's description of EFBIG, in
        // the local 8-bit encoding.
        EXPECT_EQ(QString::fromUtf8(resultado),
            "Não foi possível gravar o arquivo " + name + ": " + QString::fromLocal8Bit(std::strerror(EFBIG)))
            << anterior;
        if (anterior) {
            EXPECT_EQ(ReadFileBytes(name), "bom\r\n");
        }
        // Whether or not an earlier file existed, nothing new stands beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            anterior ? QStringList {"Script_1.pdc"} : QStringList());
    }
}

TEST(OutputFile, SqlLiteralsDoubleEveryQuote)
{
    // Every quote is doubled and the whole is enclosed in quotes, so an empty text becomes two
    // quotes.
    EXPECT_EQ(SqlLiteral("1'2"), "'1''2'");
    EXPECT_EQ(SqlLiteral("''"), "''''''");
    EXPECT_EQ(SqlLiteral(""), "''");
}

TEST(Dates, DateTimeTextHasNoTimeZoneName)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct TCase {
        QLocale Locale;
        QString Expected;
    };
    const TCase cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "05/03/2024 14:07:09"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "5/3/24 14:07:09"},
        {QLocale(QLocale::German, QLocale::Germany), "05.03.24 14:07:09"},
    };
    for (const TCase& c : cases) {
        // The default locale decides both the date order and the year width: 2024 shows as 24 in
        // two of the three. The locale is set back afterwards, since the setting is global.
        QLocale::setDefault(c.Locale);
        EXPECT_EQ(FormataDataHora(moment), c.Expected) << c.Locale.name().toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

TEST(Dates, DateSeparatorFollowsTheShortDateFormat)
{
    struct TCase {
        QLocale Locale;
        QString Expected;
    };
    const TCase cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "05/03/2024"},
        {QLocale(QLocale::German, QLocale::Germany), "05.03.2024"},
        {QLocale(QLocale::Dutch, QLocale::Netherlands), "05-03-2024"},
        {QLocale::c(), "05/03/2024"},
    };
    for (const TCase& c : cases) {
        QLocale::setDefault(c.Locale);
        // The separator is taken from each locale's short date format; the C locale gives a slash.
        EXPECT_EQ(FormataDDMMYYYY(QDate(2024, 3, 5)), c.Expected) << c.Locale.name().toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// The mode the entry point gives, and what it decides: whether progress and a fatal error
// reach standard output, or stay with the window (the reader, an exception).
class ConsoleModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Standard output and error go to FOut and FErr. FAcompanhamento, living as long as the
        // fixture, records the progress text.
        SetConsoleStreams(
            [this](QByteArrayView AText) { FOut += AText; }, [this](QByteArrayView AText) { FErr += AText; });
    }
    void TearDown() override
    {
        // Streams, mode and arguments are global, so all are reset for later tests.
        SetConsoleStreams({}, {});
        SetConsoleMode(false);
        SetProgramArguments({});
    }
    QByteArray FOut;
    QByteArray FErr;
    TAcompanhamentoGravado FAcompanhamento;
};

TEST_F(ConsoleModeTest, TheModeReadIsTheOneGivenWhateverTheArguments)
{
    // Program arguments never switch the mode; only SetConsoleMode does.
    EXPECT_FALSE(IsConsoleMode());
    SetProgramArguments({QStringLiteral("GERA"), QStringLiteral("P1")});
    EXPECT_FALSE(IsConsoleMode());
    SetConsoleMode(true);
    EXPECT_TRUE(IsConsoleMode());
    SetProgramArguments({});
    EXPECT_TRUE(IsConsoleMode());
    SetConsoleMode(false);
    EXPECT_FALSE(IsConsoleMode());
}

TEST_F(ConsoleModeTest, ProgressReachesStandardOutputOnlyInConsoleModeAndTheReaderInBoth)
{
    for (const bool console : {true, false}) {
        SCOPED_TRACE(console ? "console" : "window");
        FOut.clear();
        FAcompanhamento.Texto.clear();
        SetConsoleMode(console);
        // The first call leaves the line open; the second, passing true, ends it with a single LF.
        WriteConsole(QStringLiteral("Geração"), false);
        WriteConsole(QStringLiteral(" do script"), true);
        // Standard output receives the text only in console mode, while the follower records it in
        // both. Nothing ever goes to standard error.
        EXPECT_EQ(FOut, console ? QStringLiteral("Geração do script\n").toUtf8() : QByteArray());
        EXPECT_EQ(FAcompanhamento.Texto, QStringLiteral("Geração do script\n"));
        EXPECT_TRUE(FErr.isEmpty());
    }
}

// Each thread's work has its own follower: another thread's progress and questions never
// reach it (nobody answers them there: No), and one installed inside another gives the outer
// one back when it goes.
TEST(Acompanhamento, EachThreadHasItsOwnFollowerAndAnInnerOneGivesTheOuterBack)
{
    // With no follower on this thread, a question is answered No.
    EXPECT_FALSE(Pergunta(QStringLiteral("Erro"), QStringLiteral("ninguém?")));
    // The constructor's flag is the answer its follower gives: true for externo and false for
    // interno.
    TAcompanhamentoGravado externo(true);
    {
        TAcompanhamentoGravado interno(false);
        WriteConsole(QStringLiteral("dentro"), true);
        EXPECT_FALSE(Pergunta(QStringLiteral("Erro"), QStringLiteral("interna?")));
        EXPECT_EQ(interno.Texto, QStringLiteral("dentro\n"));
        EXPECT_EQ(interno.Perguntas, QStringList({QStringLiteral("interna?")}));
    }
    bool respostaDaOutra = true;
    // The other thread has no follower of its own. Its text reaches neither follower here, and its
    // question gets No.
    std::thread([&respostaDaOutra] {
        WriteConsole(QStringLiteral("outra"), true);
        respostaDaOutra = Pergunta(QStringLiteral("Erro"), QStringLiteral("da outra?"));
    }).join();
    EXPECT_FALSE(respostaDaOutra);
    EXPECT_TRUE(Pergunta(QStringLiteral("Erro"), QStringLiteral("externa?")));
    // "dentro" went to interno, and "outra" stayed on its own thread, so externo saw no text and
    // only its own question.
    EXPECT_TRUE(externo.Texto.isEmpty());
    EXPECT_EQ(externo.Perguntas, QStringList({QStringLiteral("externa?")}));
}

TEST_F(ConsoleModeTest, AFatalErrorEndsAConsoleRunWithItsStatusAndRaisesInAWindow)
{
    SetConsoleMode(true);
    try {
        // In console mode the message goes to standard output, then EConsoleExit carries status 6.
        WriteErrorAndAbort(QStringLiteral("Versão não encontrada"), 6);
        ADD_FAILURE() << "no exit";
    } catch (const EConsoleExit& e) {
        EXPECT_EQ(e.Status(), 6);
    }
    EXPECT_EQ(FOut, QStringLiteral("Versão não encontrada\n").toUtf8());

    FOut.clear();
    SetConsoleMode(false);
    try {
        // In window mode the same call raises EAbortError carrying the message, and standard
        // output stays empty.
        WriteErrorAndAbort(QStringLiteral("Versão não encontrada"), 6);
        ADD_FAILURE() << "no error";
    } catch (const EAbortError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Versão não encontrada"));
    }
    EXPECT_TRUE(FOut.isEmpty());
}

} // namespace
