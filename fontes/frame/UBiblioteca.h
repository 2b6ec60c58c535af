#pragma once
// A system library loaded when first needed and never unloaded, its functions looked up by
// name: a run that never needs it does not pay for mapping it and the libraries it pulls in.
#include <QLibrary>
#include <QString>

class TBiblioteca {
public:
    // Loads lib<ANome>.so.<AVersao>; raises EBrimlowError naming it by ARotulo.
    TBiblioteca(const QString& ANome, int AVersao, const QString& ARotulo);
    // Loads lib<ANome>.so.<AVersao> for a library whose name carries a minor version ("1.5").
    TBiblioteca(const QString& ANome, const QString& AVersao, const QString& ARotulo);

    // Points AFuncao at the library's function AName; raises EBrimlowError when it has none.
    template <class TFuncao> void Resolve(TFuncao& AFuncao, const char* AName)
    {
        AFuncao = reinterpret_cast<TFuncao>(Endereco(AName));
    }

private:
    void Carrega();
    QFunctionPointer Endereco(const char* AName);
    QLibrary FLibrary;
    QString FRotulo;
};
