#pragma once
// The parts the project and version dialogs share: the group "Urls" (the repository root and
// the seven folders of one location row), the radio group "Situação" and the buttons.
#include "catalogue/UVersoes.h"

#include <QGroupBox>

class QButtonGroup;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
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

// The radio group "Situação": one button per (caption, code), the first one checked.
QGroupBox* GrupoSituacao(QButtonGroup*& AGrupo, const QList<std::pair<QString, QString>>& AOpcoes, QWidget* AParent);
// The code of the checked button ("A" when none); checks the button of a code.
QString SituacaoMarcada(const QButtonGroup* AGrupo);
void MarcaSituacao(QButtonGroup* AGrupo, const QString& ACodigo);
// The row of buttons: "HowToGit?" (hint "Preenche o Link "), "OK" (pressed by Enter) and "Cancel".
QHBoxLayout* BotoesDialogo(QDialog* ADialogo, QPushButton*& AOk, QPushButton*& ACancel, QPushButton*& AGit);
