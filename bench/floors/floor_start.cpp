// The floor of the executable's start: an empty application linked to Qt Core alone.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    return 0;
}
