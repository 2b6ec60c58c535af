/*
 * Wraps a QLibrary. Either constructor loads the library at once and raises EBrimlowError, naming
 * it by its label, on failure. Resolve goes through Endereco, which raises when the symbol is
 * missing, so it never stores a null pointer.
 */
#include "frame/UBiblioteca.h"

#include "frame/UErros.h"

TBiblioteca::TBiblioteca(const QString& ANome, int AVersao, const QString& ARotulo)
    : FLibrary(ANome, AVersao)
    , FRotulo(ARotulo)
{
    Carrega();
}

TBiblioteca::TBiblioteca(const QString& ANome, const QString& AVersao, const QString& ARotulo)
    : FLibrary(ANome, AVersao)
    , FRotulo(ARotulo)
{
    Carrega();
}

void TBiblioteca::Carrega()
{
    // A QLibrary leaves the library mapped when it goes.
    if (!FLibrary.load())
        throw EBrimlowError(QStringLiteral("Não foi possível carregar a %1: %2").arg(FRotulo, FLibrary.errorString()));
}

QFunctionPointer TBiblioteca::Endereco(const char* AName)
{
    const QFunctionPointer endereco = FLibrary.resolve(AName);
    if (!endereco)
        throw EBrimlowError(QStringLiteral("A %1 carregada não tem %2").arg(FRotulo, QLatin1StringView(AName)));
    return endereco;
}
