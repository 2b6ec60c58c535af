#pragma once
// The status bar's keyboard-state panel: "CAPS", "NUM" and "SCRL" lit while their lock is
// on, and "INS" or "OVR" for the typing mode of the text editors, which the Insert key
// switches.
#include <QWidget>

class QKeyEvent;
class QLabel;

class TPainelTeclado : public QWidget {
    Q_OBJECT
public:
    // Watches the application's keys for as long as it lives.
    explicit TPainelTeclado(QWidget* AParent = nullptr);
    bool Ligado(Qt::Key ATrava) const;
    bool Sobrescreve() const { return FSobrescreve; }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void LeTravas(const QKeyEvent& ATecla);
    void Atualiza();
    QLabel* FCaps;
    QLabel* FNum;
    QLabel* FScrl;
    QLabel* FIns;
    bool FCapsLock = false;
    bool FNumLock = false;
    bool FScrollLock = false;
    bool FSobrescreve = false;
};
