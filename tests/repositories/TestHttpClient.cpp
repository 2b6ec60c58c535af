// The HTTP client's limits against servers that misbehave: redirects elsewhere, answers
// without end (compressed or not), servers that stall, drip or never let a connection in.
#include "FakeBitbucket.h"

#include "frame/UAmbiente.h"
#include "repositories/UBuscaAntecipada.h"
#include "repositories/UConfiguracaoHttp.h"
#include "repositories/UHttpClient.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QSet>
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using testing::AllOf;
using testing::HasSubstr;

namespace {

// Converts to std::string for gtest messages and matchers.
std::string S(const QString& AText)
{
    return AText.toStdString();
}

// The message of the EHttpError that AWork raises.
QString HttpErrorText(const std::function<void()>& AWork)
{
    // Any exception other than EHttpError propagates. If AWork returns normally, a failure is
    // recorded and an empty string is returned, so the caller's substring matchers fail as well.
    try {
        AWork();
    } catch (const EHttpError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no EHttpError";
    return {};
}

// A body the server sends compressed ("Content-Encoding: deflate", a zlib stream).
TFakeBitbucket::TAnswer Deflated(const QByteArray& ABody)
{
    // qCompress puts a 4-byte length in front of its zlib stream; mid(4) drops it, so the body is
    // the bare zlib stream that "deflate" names. Level 9 keeps the bomb's wire size small.
    TFakeBitbucket::TAnswer answer {200, qCompress(ABody, 9).mid(4), "text/plain", false};
    answer.Headers = {"Content-Encoding: deflate"};
    return answer;
}

TFakeBitbucket::TAnswer Redirect(const QString& ALocation)
{
    // The body "moved" lets the redirect test check that only the final answer's bytes are
    // streamed.
    TFakeBitbucket::TAnswer answer {302, "moved", "text/plain", false};
    answer.Headers = {"Location: " + ALocation.toUtf8()};
    return answer;
}

// A loopback port whose listen queue is full: a new connection is never completed.
class TFullListenQueue {
public:
    // Binds loopback port 0 with a backlog of 0, reads the assigned port back with getsockname,
    // then connects FQueued to it. Nothing ever accepts, so that connection fills the queue and
    // later connects are never completed.
    TFullListenQueue()
        : FListen(::socket(AF_INET, SOCK_STREAM, 0))
        , FQueued(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads the buffer size from length and writes the real size back into it, so
        // length must start at the size of address.
        socklen_t length = sizeof address;
        if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(FListen, 0) != 0
            || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0
            || ::connect(FQueued, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot fill a listen queue on 127.0.0.1");
        FPort = ntohs(address.sin_port);
    }
    ~TFullListenQueue()
    {
        ::close(FQueued);
        ::close(FListen);
    }
    // Copying would close the same two descriptors twice.
    TFullListenQueue(const TFullListenQueue&) = delete;
    TFullListenQueue& operator=(const TFullListenQueue&) = delete;
    int Port() const { return FPort; }

private:
    int FListen;
    int FQueued;
    int FPort = 0;
};

// Every limit of the settings file is a whole number from 1 to its documented maximum.
TEST(HttpClient, LimitSettingsTakeWholeNumbersUpToTheirMaximum)
{
    struct TCaso {
        QString Texto;
        qint64 MaxBytes;
        long ConnectTimeout, StallTimeout;
        QString Erro;
    };
    // The empty section gives the defaults: 268435456 bytes (256 MiB), 30 and 60 s. The second row
    // takes each maximum exactly. The other rows are rejected: 4294967296 (2^32), one past a
    // maximum, zero, and "1e3", which is not written as a whole number.
    const TCaso casos[] = {
        {{}, 268435456, 30, 60, {}},
        {u"MaxBytes=2147483648\nConnectTimeout=600\nStallTimeout=1\n"_s, 2147483648LL, 600, 1, {}},
        {u"ConnectTimeout=4294967296\n"_s, 0, 0, 0,
            u"HTTP/ConnectTimeout = [4294967296]; use um número inteiro de 1 a 600."_s},
        {u"StallTimeout=601\n"_s, 0, 0, 0, u"HTTP/StallTimeout = [601]; use um número inteiro de 1 a 600."_s},
        {u"MaxBytes=2147483649\n"_s, 0, 0, 0,
            u"HTTP/MaxBytes = [2147483649]; use um número inteiro de 1 a 2147483648."_s},
        {u"MaxBytes=0\n"_s, 0, 0, 0, u"HTTP/MaxBytes = [0]; use um número inteiro de 1 a 2147483648."_s},
        {u"ConnectTimeout=1e3\n"_s, 0, 0, 0, u"HTTP/ConnectTimeout = [1e3]; use um número inteiro de 1 a 600."_s},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(S(caso.Texto));
        // A folder each: settings files are cached by name and time.
        QTemporaryDir exe;
        // Each case points the settings lookup at its own temporary folder; the folder is reset
        // after the loop so later tests do not read the last file.
        SetExecutableFolder(exe.path());
        WriteFile(exe.filePath(u"Brimlow.ini"_s), (u"[HTTP]\n"_s + caso.Texto).toUtf8());
        try {
            const THttpLimites limites = LeLimitesHttp();
            EXPECT_TRUE(caso.Erro.isEmpty()) << "no error";
            EXPECT_EQ(limites.MaxBytes, caso.MaxBytes);
            EXPECT_EQ(limites.ConnectTimeout, caso.ConnectTimeout);
            EXPECT_EQ(limites.StallTimeout, caso.StallTimeout);
        } catch (const EBrimlowError& e) {
            // A rejected value surfaces as EBrimlowError whose message prefixes the key, the value
            // and the allowed range.
            EXPECT_EQ(S(e.Message()), S(u"Configuração inválida: "_s + caso.Erro));
        }
    }
    SetExecutableFolder({});
}

TEST(HttpClient, RedirectsAreFollowedOnTheSameSchemeHostAndPortOnly)
{
    TFakeBitbucket server;
    TFakeBitbucket other;
    const QString base = server.Base();
    const QString port = base.section(u':', -1);
    server.Answer(u"/b"_s, {200, "bravo", "text/plain", false});
    other.Answer(u"/b"_s, {200, "elsewhere", "text/plain", false});
    server.Answer(u"/relative"_s, Redirect(u"/b"_s));
    server.Answer(u"/absolute"_s, Redirect(base + u"/relative"_s));
    server.Answer(u"/port"_s, Redirect(other.Base() + u"/b"_s));
    // "localhost" on the same port is refused even though it reaches the same machine, because
    // only the host text is compared.
    server.Answer(u"/host"_s, Redirect(u"http://localhost:"_s + port + u"/b"_s));
    // Same host and port but a different scheme: refused.
    server.Answer(u"/scheme"_s, Redirect(u"https://127.0.0.1:"_s + port + u"/b"_s));
    // A redirect to itself must end in "Redirecionamentos demais" rather than loop forever.
    server.Answer(u"/loop"_s, Redirect(u"/loop"_s));
    THttpClient client;

    for (const QString& start : {u"/relative"_s, u"/absolute"_s}) {
        QByteArray streamed;
        // The callback sees only the final answer's body, which is why streamed is exactly
        // "bravo".
        const THttpResposta answer = client.Get(base + start, false, [&](const char* AData, size_t ASize) {
            streamed.append(AData, static_cast<qsizetype>(ASize));
            return true;
        });
        EXPECT_EQ(answer.Status, 200) << S(start);
        // The redirect's own body is no part of the file.
        EXPECT_EQ(streamed, "bravo") << S(start);
    }
    // A login written in the address goes on with the redirect.
    server.ClearRequests();
    EXPECT_EQ(client.Get(u"http://u:p@"_s + base.mid(7) + u"/relative"_s).Body, "bravo");
    // Two requests reach the server, the redirect and its target; index 1 is the target, and it
    // must still carry Basic credentials taken from the address.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].Authorization, "Basic dTpw");

    struct TCase {
        QString Start;
        QString Target;
    };
    const TCase refused[] = {
        {u"/port"_s, other.Base() + u"/b"_s},
        {u"/host"_s, u"http://localhost:"_s + port + u"/b"_s},
        {u"/scheme"_s, u"https://127.0.0.1:"_s + port + u"/b"_s},
    };
    // The error names both the starting address and the refused target.
    for (const TCase& c : refused)
        EXPECT_THAT(S(HttpErrorText([&] { client.Get(base + c.Start); })),
            AllOf(HasSubstr(S(base + c.Start)), HasSubstr(S(c.Target)), HasSubstr("outro servidor")));
    // The other server received nothing, so refusal happens before any request is made to the new
    // location.
    EXPECT_TRUE(other.Targets().isEmpty());
    EXPECT_THAT(S(HttpErrorText([&] { client.Get(base + u"/loop"_s); })), HasSubstr("Redirecionamentos demais"));
}

TEST(HttpClient, AnAnswerPastMaxBytesIsRefusedCountingTheDecodedBytes)
{
    TFakeBitbucket server;
    // The limit is inclusive: /limit is exactly 1000 bytes and passes, while /over is 1001 and
    // fails.
    const QByteArray limit(1000, 'x');
    server.Answer(u"/limit"_s, {200, limit, "text/plain", false});
    server.Answer(u"/over"_s, {200, limit + 'y', "text/plain", false});
    // About 10 KB on the wire, 10 MB once inflated.
    server.Answer(u"/bomb"_s, Deflated(QByteArray(10 << 20, '\0')));
    server.Answer(u"/small"_s, Deflated(limit));
    THttpClient client;
    // MaxBytes becomes 1000, matching the "1000 bytes" the error must show.
    client.SetLimites({1000, 5, 5});
    const QString base = server.Base();

    EXPECT_EQ(client.Get(base + u"/limit"_s).Body, limit);
    // /small decodes to exactly 1000 bytes, so the decoded size is measured against the limit and
    // passes.
    EXPECT_EQ(client.Get(base + u"/small"_s).Body, limit);
    for (const QString& path : {u"/over"_s, u"/bomb"_s}) {
        qint64 received = 0;
        EXPECT_THAT(S(HttpErrorText([&] {
            client.Get(base + path, false, [&](const char*, size_t ASize) {
                received += static_cast<qint64>(ASize);
                return true;
            });
        })),
            AllOf(HasSubstr(S(base + path)), HasSubstr("1000 bytes"), HasSubstr("HTTP/MaxBytes")));
        // Whatever the callback saw before the refusal stays within the limit: decoded data is cut
        // off, not handed on whole.
        EXPECT_LE(received, 1000) << S(path);
    }
}

TEST(HttpClient, AServerThatStallsDripsOrCannotBeReachedIsCutOff)
{
    TFakeBitbucket server;
    // A silent answer never sends anything, and the drip answer has DripMs set to 2000. The
    // one-second stall limit must cut both off, while the full listen queue must hit the
    // one-second connect limit.
    TFakeBitbucket::TAnswer silent;
    silent.Silent = true;
    server.Answer(u"/silent"_s, silent);
    TFakeBitbucket::TAnswer drip {200, QByteArray(30, 'd'), "text/plain", false};
    drip.DripMs = 2000;
    server.Answer(u"/drip"_s, drip);
    const TFullListenQueue full;
    THttpClient client;
    client.SetLimites({1 << 20, 1, 1});

    // Each would hold the client for a minute or more without the limits.
    struct TCase {
        QString Url;
        const char* Cause;
    };
    const TCase cases[] = {
        {server.Base() + u"/silent"_s, "too slow"},
        {server.Base() + u"/drip"_s, "too slow"},
        {u"http://127.0.0.1:%1/x"_s.arg(full.Port()), "Failed to connect"},
    };
    for (const TCase& c : cases) {
        // These failures come back in Erro with Respondeu() false rather than as an EHttpError;
        // the Cause strings are the transfer library's own messages.
        const THttpResposta answer = client.Get(c.Url);
        EXPECT_FALSE(answer.Respondeu()) << S(c.Url);
        EXPECT_THAT(S(answer.Erro), HasSubstr(c.Cause)) << S(c.Url);
    }
}

TEST(HttpClient, AnAnswerReadAsItComesGivesItsHeadThenItsBodyInPieces)
{
    TFakeBitbucket server;
    QByteArray corpo;
    // The numbers 0 to 49999, each followed by a comma, make 20 + 270 + 3600 + 45000 + 240000 =
    // 288890 bytes, so Le must be called many times with a 1000-byte buffer.
    for (int i = 0; i < 50000; ++i)
        corpo += QByteArray::number(i) + ',';
    server.Answer(u"/corpo"_s, {200, corpo, "application/x-git-upload-pack-result", false});
    server.Answer(u"/vai"_s, {302, {}, "text/plain", false, {"Location: /corpo"}});
    TFakeBitbucket::TAnswer cai;
    cai.Drop = true;
    server.Answer(u"/cai"_s, cai);
    THttpClient client;
    const QString base = server.Base();

    // Abre returns once the head is in, so Status and ContentType can be read before any of the
    // body.
    const std::unique_ptr<THttpLeitura> leitura = client.Abre(base + u"/corpo"_s, std::nullopt, {"X-Extra: 1"});
    EXPECT_EQ(leitura->Status(), 200);
    EXPECT_EQ(leitura->ContentType(), "application/x-git-upload-pack-result");
    QByteArray lido;
    char pedaco[1000];
    // Le returns at most the buffer size and 0 at the end of the body.
    for (size_t n; (n = leitura->Le(pedaco, sizeof pedaco)) > 0;) {
        EXPECT_LE(n, sizeof pedaco);
        lido.append(pedaco, static_cast<qsizetype>(n));
    }
    EXPECT_EQ(lido, corpo);
    EXPECT_TRUE(leitura->Erro().isEmpty());

    // Abre does not follow redirects: it reports 302, and Destino gives the Location resolved
    // against the request address.
    const std::unique_ptr<THttpLeitura> redirecionada = client.Abre(base + u"/vai"_s, std::nullopt, {});
    EXPECT_EQ(redirecionada->Status(), 302);
    EXPECT_EQ(S(redirecionada->Destino()), S(base + u"/corpo"_s));

    // A dropped connection gives status 0 and a non-empty Erro, and reading from it yields 0 at
    // once.
    const std::unique_ptr<THttpLeitura> caiu = client.Abre(base + u"/cai"_s, std::nullopt, {});
    EXPECT_EQ(caiu->Status(), 0);
    EXPECT_FALSE(caiu->Erro().isEmpty());
    EXPECT_EQ(caiu->Le(pedaco, sizeof pedaco), 0u);

    // With a 1000-byte limit, Le throws once the 288890-byte body passes it. The error names the
    // address and the limit.
    client.SetLimites({1000, 5, 5});
    const std::unique_ptr<THttpLeitura> grande = client.Abre(base + u"/corpo"_s, std::nullopt, {});
    EXPECT_THAT(S(HttpErrorText([&] {
        while (grande->Le(pedaco, sizeof pedaco) > 0) { }
    })),
        AllOf(HasSubstr(S(base + u"/corpo"_s)), HasSubstr("1000 bytes")));
}

TEST(HttpClient, AnswersAskedTogetherHoldAtMostTheBudget)
{
    TFakeBitbucket server;
    const QString base = server.Base();
    QStringList urls;
    for (const QString& name : {u"/a"_s, u"/b"_s, u"/c"_s}) {
        server.Answer(name, {200, QByteArray(100, name[1].toLatin1()), "text/plain", false});
        urls << base + name;
    }
    server.Answer(u"/moved"_s, Redirect(u"/a"_s));
    THttpClient client;

    // Counts the answers that came back and adds up their body sizes.
    const auto present = [](const std::vector<std::optional<THttpResposta>>& AAnswers) {
        int count = 0;
        qint64 bytes = 0;
        for (const std::optional<THttpResposta>& answer : AAnswers)
            if (answer) {
                ++count;
                bytes += answer->Body.size();
            }
        return std::pair(count, bytes);
    };
    // A budget of 300 holds three 100-byte bodies. With 250, a third would make 300, so only two
    // are kept and one slot stays empty.
    EXPECT_EQ(present(client.GetMany(urls, 3, false, 300)), std::pair(3, qint64(300)));
    EXPECT_EQ(present(client.GetMany(urls, 3, false, 250)), std::pair(2, qint64(200)));
    // The address that redirects gives no answer within a group, so four addresses give three
    // answers and 300 bytes.
    EXPECT_EQ(
        present(client.GetMany(urls + QStringList {base + u"/moved"_s}, 1, false, 1000)), std::pair(3, qint64(300)));
    client.SetLimites({99, 5, 5});
    // With MaxBytes 99 every 100-byte body is refused, so no answer is kept.
    EXPECT_EQ(present(client.GetMany(urls, 3, false, 1000)), std::pair(0, qint64(0)));

    // Fetching ahead: what did not fit is asked again in its own turn. An answer taken frees
    // its room at once, so a budget between one body and all of them fits as the answers
    // happen to come and go; the two ends are certain.
    client.SetLimites({1000, 5, 5});
    struct TCase {
        qint64 Budget;
        int FetchedAhead;
    };
    // A budget of 50 is below one body, so nothing is fetched ahead and all three are fetched
    // again: 3 + 3 = 6 requests. A budget of 1000 takes all three ahead: 3 requests.
    for (const TCase c : {TCase {50, 0}, TCase {1000, 3}}) {
        TBuscaAntecipada ahead(false, 3, 3, c.Budget);
        server.ClearRequests();
        ahead.Pede(urls);
        int fetchedAhead = 0;
        for (const QString& url : urls) {
            const std::optional<THttpResposta> answer = ahead.Toma(client, url);
            // When nothing was fetched ahead, the caller falls back to a plain Get, so every body
            // is still checked.
            const QByteArray body = answer ? answer->Body : client.Get(url).Body;
            fetchedAhead += answer ? 1 : 0;
            EXPECT_EQ(body, QByteArray(100, url.back().toLatin1()));
        }
        EXPECT_EQ(fetchedAhead, c.FetchedAhead) << c.Budget;
        EXPECT_EQ(server.Targets().size(), 3 + (3 - c.FetchedAhead)) << c.Budget;
    }
}

TEST(HttpClient, FetchingAheadAsksABatchBeyondTheAnswerTakenAndOnlyWhatWasPut)
{
    TFakeBitbucket server;
    const QString base = server.Base();
    QStringList urls;
    for (const QString& name : {u"/a"_s, u"/b"_s, u"/c"_s, u"/d"_s, u"/e"_s, u"/f"_s, u"/g"_s}) {
        server.Answer(name, {200, QByteArray(10, name[1].toLatin1()), "text/plain", false});
        urls << base + name;
    }
    THttpClient client;
    TBuscaAntecipada ahead(false, 2, 1);
    const auto takes = [&](qsizetype AIndex) {
        const std::optional<THttpResposta> answer = ahead.Toma(client, urls[AIndex]);
        return answer && answer->Body == QByteArray(10, urls[AIndex].back().toLatin1());
    };
    // The addresses the server has seen (a request libcurl sends again on a fresh connection
    // counts once), waiting for at least ACount of them.
    const auto asked = [&](qsizetype ACount) {
        const auto distinct = [&] {
            const QStringList targets = server.Targets();
            return QSet<QString>(targets.cbegin(), targets.cend()).size();
        };
        for (int wait = 0; wait < 500 && distinct() < ACount; ++wait)
            usleep(10'000);
        return distinct();
    };
    // The last address is not put in: it is left to the caller.
    ahead.Pede(urls.first(6));
    EXPECT_TRUE(takes(0));
    EXPECT_TRUE(takes(1));
    // Over one connection, the third went out as soon as the second had come: ahead of its turn.
    EXPECT_EQ(asked(3), 3);
    // Taking index 4 before 2 and 3 still gives its own body.
    EXPECT_TRUE(takes(4)) << "skipping ahead takes what was put in, in its place";
    EXPECT_GE(asked(5), 5);
    // An answer that was taken is not given a second time.
    EXPECT_FALSE(ahead.Toma(client, urls[4])) << "once";
    EXPECT_FALSE(ahead.Toma(client, urls[6])) << "never put in";
    EXPECT_TRUE(takes(2));
    EXPECT_TRUE(takes(5));
    EXPECT_EQ(asked(6), 6);
    // A new request drops what the earlier one put in and did not take.
    ahead.Pede({urls[6]});
    EXPECT_FALSE(ahead.Toma(client, urls[3]));
    EXPECT_TRUE(takes(6));
}

TEST(HttpClient, AGroupAbandonedForAnotherGivesNoAnswer)
{
    TFakeBitbucket server;
    server.Answer(u"/a"_s, {200, "alpha", "text/plain", false});
    server.Answer(u"/b"_s, {200, "beta", "text/plain", false});
    THttpClient client;
    // Starts a group and keeps its handle; the GetMany that follows is a newer group.
    const int first = client.Inicia({server.Base() + u"/a"_s}, 2, false, 1 << 20);
    const std::vector<std::optional<THttpResposta>> answers
        = client.GetMany({server.Base() + u"/b"_s}, 2, false, 1 << 20);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->Body, "beta");
    // The earlier group was abandoned by the newer one, so ending it gives no answers.
    EXPECT_TRUE(client.Termina(first).empty());
    // The client goes on serving groups and single requests alike.
    const int third = client.Inicia({server.Base() + u"/a"_s}, 2, false, 1 << 20);
    const std::vector<std::optional<THttpResposta>> again = client.Termina(third);
    ASSERT_EQ(again.size(), 1u);
    ASSERT_TRUE(again[0]);
    EXPECT_EQ(again[0]->Body, "alpha");
    EXPECT_EQ(client.Get(server.Base() + u"/b"_s).Body, "beta");
}

} // namespace
