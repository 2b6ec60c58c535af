#pragma once
// The group "Urls" of the project and version dialogs: the repository root and the seven
// folders of one location row.
#include "catalogue/UVersoes.h"

#include <QGroupBox>

class QLineEdit;
class TEditorMemo;

class TGrupoUrls : public QGroupBox {
    Q_OBJECT
public:
    // ARotuloScripts: the caption of the script-files folder ("ListaBI" or "Scripts").
    TGrupoUrls(const QString& ARotuloScripts, QWidget* AParent = nullptr);

    TLocalizacao Valores() const;
    void SetValores(const TLocalizacao& AValores);
    TEditorMemo* Raiz() const { return FRaiz; }

private:
    TEditorMemo* FRaiz;
    QLineEdit* FPackages;
    QLineEdit* FProcedures;
    QLineEdit* FTriggers;
    QLineEdit* FViews;
    QLineEdit* FModelos;
    QLineEdit* FScripts;
    QLineEdit* FJava;
};
