#pragma once
// A real Subversion server for the tests: Apache httpd with mod_dav_svn on a loopback port,
// serving a repository made from given files, plus a loopback port that accepts connections
// and never answers.
#include "ApacheServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TSvnServer {
public:
    // AFiles: path below the repository root -> content; a path ending in "/" is an empty
    // folder. Everything below "trunk/proibido" answers 403.
    explicit TSvnServer(const QMap<QString, QByteArray>& AFiles);
    ~TSvnServer();
    TSvnServer(const TSvnServer&) = delete;
    TSvnServer& operator=(const TSvnServer&) = delete;

    // http://127.0.0.1:<port>/svn/ followed by APath.
    QString Url(const QString& APath = {}) const;

    // The requests served after the first AFrom, once at least ACount of them are logged (Apache
    // logs a request just after answering it); fewer if they do not come within seconds. One
    // line per request: "<request line>|<user agent>|<Cache-Control>|<client port>".
    QStringList AccessLogFrom(qsizetype AFrom, qsizetype ACount) const;

private:
    QString Path(const QString& AName) const { return FDir.filePath(AName); }
    QTemporaryDir FDir;
    std::unique_ptr<TApacheServer> FApache;
};

// Listens on a loopback port, accepts connections into its backlog and never answers.
class TSilentServer {
public:
    TSilentServer();
    ~TSilentServer();
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;
    int Port() const { return FPort; }

private:
    int FSocket;
    int FPort;
};
