#pragma once
// The services of the main window that an artifacts window uses.
#include <QDateTime>
#include <QString>

class QWidget;
class TFArtefatos;

class IMain {
public:
    virtual ~IMain() = default;
    // The main window itself, owner of the artifacts windows.
    virtual QWidget* GetMain() = 0;
    // The name recorded as creator of new catalogue rows: the workstation's name.
    virtual QString GetUsuario() = 0;
    // The catalogue server's current date and time.
    virtual QDateTime GetDataBanco() = 0;
    virtual void RemovaArtefato(TFArtefatos* AArtefato) = 0;
    virtual void AdicionaArtefato(TFArtefatos* AArtefato) = 0;
};
