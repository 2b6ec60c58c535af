// Certificates are verified: a server whose certificate no known authority signed gets no
// request through, unless the settings name its CA file.
#include "frame/UErros.h"
#include "repositories/UArtefatosRepositoryGIT.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using testing::HasSubstr;

namespace {

// "openssl s_server -www" on 127.0.0.1 with a self-signed certificate made for the test.
class TTlsServer {
public:
    // Makes a one-day self-signed key pair in the temporary folder, then starts the server on a
    // port the system picks and reads that port from the server's output. Either failure throws,
    // so a test never runs against a server that is not listening.
    TTlsServer()
    {
        QProcess req;
        req.start(u"openssl"_s,
            {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, Key(), u"-out"_s,
                Certificate()});
        // Up to 60 s is allowed for generating a 2048-bit key, and a nonzero exit code counts as
        // failure just as a timeout does.
        if (!req.waitForFinished(60000) || req.exitCode() != 0)
            throw std::runtime_error("openssl req failed");
        // Merging the channels lets the ACCEPT line be found whichever of stdout or stderr the
        // server prints it on.
        FServer.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system choose a free port, so tests running side by side do not collide.
        FServer.start(u"openssl"_s,
            {u"s_server"_s, u"-accept"_s, u"127.0.0.1:0"_s, u"-cert"_s, Certificate(), u"-key"_s, Key(), u"-www"_s});
        static const QRegularExpression accept(u"ACCEPT 127\\.0\\.0\\.1:(\\d+)"_s);
        QString output;
        // Polls in 200 ms steps for up to 20 s and keeps all output read so far, because the
        // ACCEPT line may arrive split across reads.
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired() && FPort == 0;) {
            FServer.waitForReadyRead(200);
            output += QString::fromUtf8(FServer.readAll());
            if (const QRegularExpressionMatch match = accept.match(output); match.hasMatch())
                FPort = match.captured(1).toInt();
        }
        if (FPort == 0)
            throw std::runtime_error("openssl s_server did not start: " + output.toStdString());
    }
    // The server is killed and waited for in the body, which runs before the members are
    // destroyed, so it is gone before the temporary folder holding its key is removed.
    ~TTlsServer()
    {
        FServer.kill();
        FServer.waitForFinished(5000);
    }
    QString Base() const { return u"https://127.0.0.1:%1"_s.arg(FPort); }
    QString Certificate() const { return FDir.filePath(u"cert.pem"_s); }

private:
    QString Key() const { return FDir.filePath(u"key.pem"_s); }
    QTemporaryDir FDir;
    QProcess FServer;
    int FPort = 0;
};

// Returns the EAbortError message from InitRepository, or an empty string when it succeeds; any
// other exception type propagates to the test.
QString InitText(const TBitbucketSettings& ASettings)
{
    TProjectRepositoryConfig config;
    config.isGIT = true;
    config.REPO_INFO = uR"({"repository":"halvorn","project":"brim-db","path":"","branch":"develop"})"_s;
    TArtefatosRepositoryGIT repository(u"BRIM"_s, u"1.0"_s, config, {});
    repository.SetSettings(ASettings);
    try {
        repository.InitRepository();
    } catch (const EAbortError& e) {
        return e.Message();
    }
    return {};
}

TEST(GitTls, AnUnknownCertificateIsRefusedUnlessItsCAFileIsConfigured)
{
    const TTlsServer server;
    TBitbucketSettings settings;
    settings.ApiBase = server.Base();

    // With no CA file the TLS handshake fails, so the request gets no answer and the message
    // carries the certificate error text.
    const QString refused = InitText(settings);
    EXPECT_THAT(refused.toStdString(), HasSubstr("Sem resposta do servidor: "));
    EXPECT_THAT(refused.toStdString(), testing::ContainsRegex("[Cc]ertificate"));

    // With its CA file the server is reached; its HTML page is then no API answer.
    settings.CABundle = server.Certificate();
    // The HTTP 200 in the message shows the handshake passed with the CA file; the failure now
    // comes only from the HTML body not being JSON.
    EXPECT_THAT(InitText(settings).toStdString(), HasSubstr("\r\nHTTP 200 (a resposta não é um documento JSON)"));
}

} // namespace
