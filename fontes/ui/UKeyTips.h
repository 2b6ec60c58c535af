#pragma once
// The key tips of the ribbon. Alt, pressed and released alone, shows the letters of the tabs;
// a letter (or Alt+letter at any time) opens its tab and shows the letters of that tab's
// commands and groups; a letter there clicks the command, or puts the focus in the group's
// first item. Escape goes back one level; any other key or a click hides the tips. The
// letters are the "keyTip" properties of the tab pages, the group boxes and the buttons.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QKeyEvent;
class QLabel;
class QTabWidget;
class QWidget;

class TKeyTips : public QObject {
    Q_OBJECT
public:
    // AJanela: the window whose keys are watched (the tips are drawn over it).
    TKeyTips(QTabWidget* ARibbon, QWidget* AJanela);
    // The letters shown, in the order they were placed; empty when hidden.
    QStringList Visiveis() const;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    enum class TNivel { Nenhum, Abas, Itens };
    bool Tecla(const QKeyEvent& ATecla);
    void MostraAbas();
    void MostraItens();
    void Esconde();
    void Etiqueta(QWidget* AAlvo, const QString& ALetra, const QPoint& APonto);
    // Acts on a letter at the current level; false when no tip has it.
    bool SegueAba(const QString& ALetra);
    bool SegueItem(const QString& ALetra);
    QList<QWidget*> ItensComDica() const;

    QTabWidget* FRibbon;
    QWidget* FJanela;
    TNivel FNivel = TNivel::Nenhum;
    bool FAltSozinho = false;
    QList<QPointer<QLabel>> FEtiquetas;
};
