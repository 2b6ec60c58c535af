// Main of the window tests: a QApplication on the offscreen platform, per-user settings in a
// folder of this run (never the user's own), every dialog answered by the tests, and the
// locale fixed.
#include "ui/UDialogos.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    UDialogos::SetAutomatico(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
