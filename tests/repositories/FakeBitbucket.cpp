/*
 * Runs a small HTTP/1.1 server on a loopback socket. The constructor binds a kernel-chosen port
 * and starts an accept thread, which starts one thread per connection. Each connection thread
 * reads request heads, records the target and Authorization header, waits the set delay and sends
 * the answer found by exact target, or a 404 error document. One mutex guards the answers, the
 * request log, the in-flight counters and the thread list. FStop, set by the destructor, is
 * checked by every loop so the threads can be joined. The free functions build Bitbucket-shaped
 * JSON and publish folder listings with their downloads.
 */
#include "FakeBitbucket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Owns a socket descriptor.
class TSocket {
public:
    // Takes ownership of AFd; a negative descriptor is kept but never closed.
    explicit TSocket(int AFd)
        : FFd(AFd)
    {
    }
    ~TSocket()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

// Waits up to 100 ms for the socket to be readable.
bool Readable(int AFd)
{
    // The 100 ms timeout sends callers back to check FStop; an error or a timeout counts as not
    // readable.
    pollfd item {AFd, POLLIN, 0};
    return ::poll(&item, 1, 100) > 0;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a closed peer into an
// error return instead of SIGPIPE, and any zero or negative return gives false.
bool SendAll(int AFd, const QByteArray& AData)
{
    qsizetype sent = 0;
    while (sent < AData.size()) {
        const ssize_t n = ::send(AFd, AData.constData() + sent, static_cast<size_t>(AData.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Only the statuses the tests use get their phrase; any other status gets "Status".
QByteArray ReasonPhrase(int AStatus)
{
    switch (AStatus) {
    case 200: return "OK";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    default: return "Status";
    }
}

} // namespace

// Reads and discards whatever the client sends until recv returns 0 or an error, or until the
// server stops; Serve uses it for Silent answers.
void TFakeBitbucket::WaitForClientToLeave(int AFd) const
{
    while (!FStop) {
        char chunk[256];
        if (Readable(AFd) && ::recv(AFd, chunk, sizeof chunk, 0) <= 0)
            return;
    }
}

// Sends the head in one piece, then each body byte after waiting AIntervalMs in 10 ms steps that
// check FStop; a 3-byte body at 50 ms takes about 150 ms. It returns false on a failed send or a
// stop, which makes Serve close the connection.
bool TFakeBitbucket::Drip(int AFd, const QByteArray& AHead, const QByteArray& ABody, int AIntervalMs) const
{
    if (!SendAll(AFd, AHead))
        return false;
    for (const char byte : ABody) {
        for (int waited = 0; waited < AIntervalMs; waited += 10) {
            if (FStop)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!SendAll(AFd, QByteArray(1, byte)))
            return false;
    }
    return true;
}

// The zeroed address leaves port 0, so the kernel picks the port and getsockname reads it back.
// The acceptor starts only after FPort is set.
TFakeBitbucket::TFakeBitbucket(int ADelayMs)
    : FDelayMs(ADelayMs)
{
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(FListen, 64) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (FListen >= 0)
            ::close(FListen);
        throw std::runtime_error("fake Bitbucket: cannot listen on 127.0.0.1");
    }
    FPort = ntohs(address.sin_port);
    FAcceptor = std::thread([this] { AcceptLoop(); });
}

// The stop flag is set first and the acceptor joined next, so no connection thread is added while
// the list is joined; the listening socket closes last.
TFakeBitbucket::~TFakeBitbucket()
{
    FStop = true;
    FAcceptor.join();
    for (std::thread& connection : FConnections)
        connection.join();
    ::close(FListen);
}

QString TFakeBitbucket::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FPort);
}

// A later answer for the same target replaces the earlier one.
void TFakeBitbucket::Answer(const QString& ATarget, const TAnswer& AAnswer)
{
    const std::lock_guard lock(FMutex);
    FAnswers.insert(ATarget, AAnswer);
}

void TFakeBitbucket::AnswerJson(const QString& ATarget, const QByteArray& AJson, int AStatus)
{
    Answer(ATarget, {AStatus, AJson, "application/json", false});
}

std::vector<TFakeBitbucket::TRequest> TFakeBitbucket::Requests() const
{
    const std::lock_guard lock(FMutex);
    return FRequests;
}

QStringList TFakeBitbucket::Targets() const
{
    QStringList targets;
    for (const TRequest& request : Requests())
        targets << request.Target;
    return targets;
}

// Resets the peak to the requests still being answered rather than to zero, so a request in flight
// across the clear still counts.
void TFakeBitbucket::ClearRequests()
{
    const std::lock_guard lock(FMutex);
    FRequests.clear();
    FMaxInFlight = FInFlight;
}

int TFakeBitbucket::MaxInFlight() const
{
    const std::lock_guard lock(FMutex);
    return FMaxInFlight;
}

// Returns a copy made under the lock, so the caller can use it after release. Unknown targets get
// a 404 in Bitbucket's error shape naming the target.
TFakeBitbucket::TAnswer TFakeBitbucket::Lookup(const QString& ATarget) const
{
    const std::lock_guard lock(FMutex);
    const auto it = FAnswers.constFind(ATarget);
    if (it != FAnswers.cend())
        return *it;
    return {404, ErrorJson(QStringLiteral("No such file or directory: ") + ATarget), "application/json", false};
}

// Polls 100 ms at a time so FStop is seen. New threads are added under the mutex because the
// destructor joins this list.
void TFakeBitbucket::AcceptLoop()
{
    while (!FStop) {
        if (!Readable(FListen))
            continue;
        const int client = ::accept(FListen, nullptr, nullptr);
        if (client < 0)
            continue;
        const std::lock_guard lock(FMutex);
        FConnections.emplace_back([this, client] { Serve(client); });
    }
}

// Keep-alive loop. The connection closes after 30 seconds without an answered request, when the
// client closes, on stop, or after a Drop or Silent answer or a failed send.
void TFakeBitbucket::Serve(int ASocket)
{
    const TSocket socket(ASocket);
    QByteArray buffer;
    auto idleSince = std::chrono::steady_clock::now();
    while (!FStop && std::chrono::steady_clock::now() - idleSince < std::chrono::seconds(30)) {
        // A request ends at its first blank line; Content-Length is not read, so only request
        // heads are consumed.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (!Readable(socket.Fd()))
                continue;
            char chunk[4096];
            const ssize_t n = ::recv(socket.Fd(), chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.append(chunk, n);
            continue;
        }
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        TRequest request;
        // The target is the second word of the request line, kept as sent: "GET /2.0/x?page=2
        // HTTP/1.1" gives "/2.0/x?page=2".
        request.Target = QString::fromUtf8(lines.value(0).split(' ').value(1));
        // Header names match in any case. The value after the first colon is trimmed, which also
        // drops the "\r" left by splitting at "\n".
        for (const QByteArray& line : lines.mid(1))
            if (line.toLower().startsWith("authorization:"))
                request.Authorization = line.mid(line.indexOf(':') + 1).trimmed();
        {
            const std::lock_guard lock(FMutex);
            FRequests.push_back(request);
            // Counted before the delay, so requests sleeping at the same time overlap in
            // FInFlight, and FMaxInFlight keeps the peak.
            FMaxInFlight = std::max(FMaxInFlight, ++FInFlight);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(FDelayMs));
        const TAnswer answer = Lookup(request.Target);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' + ReasonPhrase(answer.Status)
            + "\r\nContent-Type: " + answer.ContentType
            + "\r\nContent-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: keep-alive\r\n";
        for (const QByteArray& header : answer.Headers)
            head += header + "\r\n";
        head += "\r\n";
        // sent stays false for Drop and Silent, so both close the connection once the counter
        // drops.
        bool sent = false;
        if (answer.Silent)
            WaitForClientToLeave(socket.Fd());
        else if (!answer.Drop)
            sent = answer.DripMs > 0 ? Drip(socket.Fd(), head, answer.Body, answer.DripMs)
                                     : SendAll(socket.Fd(), head + answer.Body);
        {
            const std::lock_guard lock(FMutex);
            --FInFlight;
        }
        if (!sent)
            return;
        // Each answered request restarts the 30-second idle limit.
        idleSince = std::chrono::steady_clock::now();
    }
}

// ---------------------------------------------------------------------------------------

QString RepoPath(const QString& AWorkspace, const QString& ASlug)
{
    return QStringLiteral("/2.0/repositories/%1/%2").arg(AWorkspace, ASlug);
}

QByteArray BranchHeadJson(const QString& AName, const QString& AHash, const QString& AMessage)
{
    // The fixed date makes the body the same on every run.
    const QJsonObject target {{"hash", AHash}, {"date", "2024-05-02T10:11:12+00:00"}, {"message", AMessage}};
    return QJsonDocument(QJsonObject {{"name", AName}, {"target", target}}).toJson(QJsonDocument::Compact);
}

QByteArray BranchListJson(const QStringList& ANames, const QString& ANext)
{
    QJsonArray values;
    // Each branch gets a distinct 40-digit hex hash from its index; index 10 gives 39 zeros then
    // "a". "next" is added only when given.
    for (qsizetype i = 0; i < ANames.size(); ++i)
        values.append(QJsonObject {{"name", ANames[i]}, {"type", "branch"},
            {"target",
                QJsonObject {{"hash", QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('0'))}, {"type", "commit"},
                    {"date", "2018-09-21T14:09:51+00:00"}, {"message", "Suppress echo command part\n"}}}});
    QJsonObject page {{"pagelen", 50}, {"values", values}, {"page", 1}, {"size", ANames.size()}};
    if (!ANext.isEmpty())
        page.insert("next", ANext);
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

QByteArray ErrorJson(const QString& AMessage)
{
    return QJsonDocument(QJsonObject {{"type", "error"}, {"error", QJsonObject {{"message", AMessage}}}})
        .toJson(QJsonDocument::Compact);
}

QStringList PublishFolder(TFakeBitbucket& AServer, const QString& ASourcePath, const QString& AFolder,
    const QList<TFakeFile>& AFiles, const QStringList& ASubfolders)
{
    // The listing's "path" runs from the repository root: the part after the commit hash.
    const qsizetype srcAt = ASourcePath.indexOf(QLatin1String("/src/"));
    // Takes the part after the hash: for ASourcePath "/2.0/repositories/w/r/src/abc/x/" and
    // AFolder "docs", commitPath is "x/docs"; for ".../src/abc/" with an empty AFolder, it is
    // empty, and so is the prefix.
    const QString commitPath = ASourcePath.mid(ASourcePath.indexOf(QLatin1Char('/'), srcAt + 5) + 1) + AFolder;
    const QString prefix = commitPath.isEmpty() ? QString() : commitPath + QLatin1Char('/');
    QJsonArray entries;
    for (const QString& subfolder : ASubfolders)
        entries.append(QJsonObject {{"path", prefix + subfolder}, {"type", "commit_directory"},
            {"links",
                QJsonObject {{"self",
                    QJsonObject {{"href", AServer.Base() + ASourcePath + AFolder + "/" + subfolder + "/"}}}}}});
    for (const TFakeFile& file : AFiles) {
        const QString target = ASourcePath + AFolder + QLatin1Char('/') + file.Name;
        // A ListedSize of 0 or more lets the listing claim a size other than the bytes actually
        // served.
        entries.append(QJsonObject {{"path", prefix + file.Name}, {"type", "commit_file"},
            {"size", file.ListedSize < 0 ? file.Content.size() : file.ListedSize}, {"mimetype", QJsonValue::Null},
            {"links", QJsonObject {{"self", QJsonObject {{"href", AServer.Base() + target}}}}}});
        AServer.Answer(target, {200, file.Content, "application/octet-stream", false});
    }
    QStringList pages;
    const QString first = ASourcePath + AFolder + QStringLiteral("?pagelen=100");
    // The start == 0 test publishes one page even for an empty folder. Later pages add "&page=p2",
    // "&page=p3", and so on; 250 entries give pages of 100, 100 and 50, each but the last linking
    // the next by absolute URL.
    for (qsizetype start = 0; start == 0 || start < entries.size(); start += 100) {
        const QString target = start == 0 ? first : first + QStringLiteral("&page=p%1").arg(start / 100 + 1);
        QJsonArray values;
        for (qsizetype i = start; i < std::min(start + 100, entries.size()); ++i)
            values.append(entries[i]);
        QJsonObject page {{"pagelen", 100}, {"values", values}, {"page", static_cast<int>(start / 100 + 1)}};
        if (start + 100 < entries.size())
            page.insert("next", AServer.Base() + first + QStringLiteral("&page=p%1").arg(start / 100 + 2));
        AServer.AnswerJson(target, QJsonDocument(page).toJson(QJsonDocument::Compact));
        pages << target;
    }
    return pages;
}
