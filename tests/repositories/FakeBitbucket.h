#pragma once
// An HTTP server on 127.0.0.1 that plays Bitbucket Cloud from canned answers: each request
// target (path and query, as sent) has one answer; anything else gets Bitbucket's 404 error
// document. Every connection is served on a thread of its own, with keep-alive, so clients
// may send several requests at once. The server records what it was asked.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class TFakeBitbucket {
public:
    struct TAnswer {
        int Status = 200;
        QByteArray Body;
        QByteArray ContentType = "application/json";
        // Closes the connection without answering (a network failure as the client sees it).
        bool Drop = false;
        // Header lines added to the answer ("Location: ...", "Content-Encoding: ...").
        QList<QByteArray> Headers = {};
        // Sends the body a byte at a time, this many milliseconds apart.
        int DripMs = 0;
        // Never answers: the connection stays open and silent until the client leaves.
        bool Silent = false;
    };
    struct TRequest {
        QString Target;
        // The Authorization header as received; empty when none was sent.
        QByteArray Authorization;
    };

    // ADelayMs: how long each answer waits before it is sent.
    explicit TFakeBitbucket(int ADelayMs = 0);
    ~TFakeBitbucket();
    TFakeBitbucket(const TFakeBitbucket&) = delete;
    TFakeBitbucket& operator=(const TFakeBitbucket&) = delete;

    void SetDelay(int ADelayMs) { FDelayMs = ADelayMs; }
    // "http://127.0.0.1:<port>", without a final "/".
    QString Base() const;
    void Answer(const QString& ATarget, const TAnswer& AAnswer);
    void AnswerJson(const QString& ATarget, const QByteArray& AJson, int AStatus = 200);
    std::vector<TRequest> Requests() const;
    QStringList Targets() const;
    void ClearRequests();
    // The most requests that were being answered at the same moment since the last clear.
    int MaxInFlight() const;

private:
    void AcceptLoop();
    void Serve(int ASocket);
    TAnswer Lookup(const QString& ATarget) const;
    void WaitForClientToLeave(int AFd) const;
    bool Drip(int AFd, const QByteArray& AHead, const QByteArray& ABody, int AIntervalMs) const;

    int FListen = -1;
    int FPort = 0;
    std::atomic<int> FDelayMs;
    std::atomic<bool> FStop {false};
    mutable std::mutex FMutex;
    QHash<QString, TAnswer> FAnswers;
    std::vector<TRequest> FRequests;
    int FInFlight = 0;
    int FMaxInFlight = 0;
    std::vector<std::thread> FConnections;
    std::thread FAcceptor;
};

// ---------------------------------------------------------------------------------------
// Answers shaped like Bitbucket's.

// The repository's API path: "/2.0/repositories/<workspace>/<slug>".
QString RepoPath(const QString& AWorkspace, const QString& ASlug);
// Body of a branch head as asked with fields=name,target.hash,target.date,target.message.
QByteArray BranchHeadJson(const QString& AName, const QString& AHash, const QString& AMessage = QStringLiteral("msg"));
// Body of a page of the branch list.
QByteArray BranchListJson(const QStringList& ANames, const QString& ANext = {});
// An error document with the given message.
QByteArray ErrorJson(const QString& AMessage);

struct TFakeFile {
    QString Name;
    QByteArray Content;
    // The size the listing gives; -1 gives the content's size.
    qint64 ListedSize = -1;
};

// Publishes one folder of a commit: listing pages of at most 100 entries joined by "next",
// sub-folders listed first as directories, and one download per file. ASourcePath is the
// source folder path of the commit, ending with "/" (".../src/<hash>/<path>/"). Returns
// the targets of the listing pages, in order.
QStringList PublishFolder(TFakeBitbucket& AServer, const QString& ASourcePath, const QString& AFolder,
    const QList<TFakeFile>& AFiles, const QStringList& ASubfolders = {});
