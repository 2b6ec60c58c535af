#pragma once
// Apache httpd run by the tests as an ordinary process on a loopback port, with a
// configuration of its own in a temporary folder, plus the helpers the servers built on it
// share.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A loopback port nobody listens on (at the moment of the call).
int FreeLoopbackPort();
// Runs a program to its end and gives its standard output; std::runtime_error with its error
// output when it fails. AEnvironment replaces the process's own when it is not empty.
QByteArray Executa(const QString& AProgram, const QStringList& AArguments, const QString& AFolder = {},
    const QProcessEnvironment& AEnvironment = {});
// Apache started by root serves as www-data.
bool RodaComoRoot();
// Lets every user read AFolder and everything below it (for www-data).
void LiberaLeitura(const QString& AFolder);

class TApacheServer {
public:
    // APasta: the folder of the configuration, pid file and logs. AModulos: loaded besides
    // mpm_event and authz_core. AConfig: the lines after the common part (locations,
    // aliases). ALogFormat: the access log's format.
    TApacheServer(
        const QString& APasta, const QStringList& AModulos, const QString& AConfig, const QString& ALogFormat);
    ~TApacheServer();
    TApacheServer(const TApacheServer&) = delete;
    TApacheServer& operator=(const TApacheServer&) = delete;

    int Porta() const { return FPort; }
    // The requests served after the first AFrom, once at least ACount of them are logged (Apache
    // logs a request just after answering it); fewer if they do not come within seconds.
    QStringList AccessLogFrom(qsizetype AFrom, qsizetype ACount) const;

private:
    QStringList AccessLog() const;
    void WriteConfig() const;
    void Start() const;
    void Stop() const;
    QString Path(const QString& AName) const;
    QString FPasta;
    QStringList FModulos;
    QString FConfig;
    QString FLogFormat;
    int FPort;
};
