#include "ui/UWindowMode.h"

#include <QApplication>
#include <cstdio>

int RunWindowMode(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BrimlowM2"));
    std::fputs("O modo janela ainda não está disponível nesta versão.\n", stderr);
    return 2;
}
