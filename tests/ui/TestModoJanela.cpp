// The real executable started without arguments: window mode from the windows module.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the real executable in a sandbox with no arguments, so it enters window mode, using the
// offscreen Qt platform, automatic dialogs and a private config home. The fixture's settings name
// a logon database that does not exist. Under the config home, a per-user settings file names a
// second database that is also missing. The tests expect the program to report that second name
// and end with status 2, to load the window module and its Qt Widgets dependency at run time, and
// to end with status 1 when the module file is gone.
class ModoJanela : public testing::Test {
protected:
    ModoJanela()
    {
        FSandbox.WriteSettings("[SESSAO]\nLogonDatabase=ausente.sqlite\n");
        // The stored alias of the user, tried second: its failure is the one reported.
        QDir(FConfig.path()).mkpath("Halvorn S.R.L");
        WriteFile(FConfig.filePath("Halvorn S.R.L/Brimlow.conf"), "[Geral]\nDATABASENAME=alternativo.sqlite\n");
    }
    TExeSandbox::TResult RunWindowMode(const QStringList& AExtraEnvironment = {}) const
    {
        // The program gets no arguments. Any extra environment entries are added after the fixed
        // ones.
        return FSandbox.Run({},
            QStringList {
                "QT_QPA_PLATFORM=offscreen", "BRIMLOW_DIALOGOS_AUTOMATICOS=1", "XDG_CONFIG_HOME=" + FConfig.path()}
                + AExtraEnvironment);
    }
    TExeSandbox FSandbox;
    // QTemporaryDir removes the config home when the fixture is destroyed.
    const QTemporaryDir FConfig;
};

TEST_F(ModoJanela, WithoutACatalogueTheProgramEndsWithStatusTwoAfterTheAlert)
{
    // The module beside the executable (the build folder) and in the installed module folder.
    const QString installed = FSandbox.Path(QStringLiteral(BRIMLOW_UI_MODULE_DIR "/" BRIMLOW_UI_MODULE));
    // The first pass uses the module where the build puts it. The second renames it into the
    // installed module folder, so both places it is looked up in must give the same outcome.
    for (const bool moved : {false, true}) {
        if (moved) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).absolutePath()));
            ASSERT_TRUE(QFile::rename(FSandbox.UiModule(), installed));
        }
        const TExeSandbox::TResult result = RunWindowMode();
        EXPECT_EQ(result.ExitCode, 2) << result.Err.toStdString();
        EXPECT_TRUE(result.Out.contains("Entering GUI Mode\n"));
        EXPECT_TRUE(result.Err.contains("O Brimlow será finalizado.\r\n"
                                        "Verifique a configuração do DatabaseName no registro do Windows em:\r\n"
                                        "(CURRUSER) Halvorn S.R.L->Brimlow->Geral\r"))
            << result.Err.toStdString();
        EXPECT_TRUE(result.Err.contains("alternativo.sqlite")) << result.Err.toStdString();
    }
}

TEST_F(ModoJanela, TheWindowLibrariesAreLoadedWithTheModule)
{
    // LD_DEBUG=files makes the dynamic loader write every library load to standard error, which is
    // where both checks below look.
    const TExeSandbox::TResult result = RunWindowMode({"LD_DEBUG=files"});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_TRUE(result.Err.contains("/" BRIMLOW_UI_MODULE " [0];  dynamically loaded by")) << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains("file=libQt6Widgets.so.6 [0];  needed by " + FSandbox.UiModule()));
}

TEST_F(ModoJanela, AMissingModuleIsReportedWithStatusOne)
{
    // ASSERT, because if the module cannot be removed the status-1 path is never reached.
    ASSERT_TRUE(QFile::remove(FSandbox.UiModule()));
    const TExeSandbox::TResult result = RunWindowMode();
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Out.contains("Entering GUI Mode\n"));
    EXPECT_TRUE(result.Err.startsWith("Módulo de janelas não encontrado em: " + FSandbox.UiModule() + ", "))
        << result.Err.toStdString();
}

} // namespace
