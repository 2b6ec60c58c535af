// The real executable started without arguments.
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ModoJanela, WithoutACatalogueTheProgramEndsWithStatusTwoAfterTheAlert)
{
    TExeSandbox sandbox;
    const QTemporaryDir config;
    sandbox.WriteSettings("[SESSAO]\nLogonDatabase=ausente.sqlite\n");
    // The stored alias of the user, tried second: its failure is the one reported.
    QDir(config.path()).mkpath("Halvorn S.R.L");
    WriteFile(config.filePath("Halvorn S.R.L/Brimlow.conf"), "[Geral]\nDATABASENAME=alternativo.sqlite\n");
    const TExeSandbox::TResult result =
        sandbox.Run({}, {"QT_QPA_PLATFORM=offscreen", "BRIMLOW_DIALOGOS_AUTOMATICOS=1", "XDG_CONFIG_HOME=" + config.path()});
    EXPECT_EQ(result.ExitCode, 2);
    EXPECT_TRUE(result.Out.contains("Entering GUI Mode\n"));
    EXPECT_TRUE(result.Err.contains("O Brimlow será finalizado.\r\n"
                                    "Verifique a configuração do DatabaseName no registro do Windows em:\r\n"
                                    "(CURRUSER) Halvorn S.R.L->Brimlow->Geral\r"))
        << result.Err.toStdString();
    EXPECT_TRUE(result.Err.contains("alternativo.sqlite")) << result.Err.toStdString();
}

} // namespace
