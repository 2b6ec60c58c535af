/*
 * Starts the desktop application: builds the QApplication, loads Qt's translations, installs the
 * window's question follower for the whole run, and creates and shows the main window. It returns
 * 2 when the window cannot start and otherwise the event loop's status.
 */
#include "ui/UWindowMode.h"

#include "frame/UErros.h"
#include "ui/UDialogos.h"
#include "ui/UMain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool CarregaTraducoesQt(const QLocale& ALocale)
{
    // The unique_ptr deletes the translator when loading fails; once installed, it is released to
    // the application.
    auto traducoes = std::make_unique<QTranslator>(qApp);
    if (!traducoes->load(
            ALocale, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(traducoes.release());
    return true;
}

int RunWindowMode(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BrimlowM2"));
    // Lets the desktop match the window with the installed menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("brimlow"));
    // The result is ignored: without translations Qt stays in English.
    CarregaTraducoesQt(QLocale::system());
    QApplication::setStyle(QStringLiteral("Fusion"));
    UDialogos::TPerguntasNaJanela perguntas;
    const TAcompanha acompanha(perguntas);
    std::unique_ptr<TFMain> main;
    try {
        main = std::make_unique<TFMain>();
    } catch (const EBrimlowError& e) {
        // The message also goes to stderr, so a start from a console shows it.
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        std::fflush(stderr);
        UDialogos::MostraErro(nullptr, e.Message());
        return 2;
    }
    if (!main->FormShow())
        return 2;
#ifdef Q_OS_WIN
    // The console is released only after the window has started.
    FreeConsole();
#endif
    main->showMaximized();
    return app.exec();
}
