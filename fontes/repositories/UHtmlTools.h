#pragma once
// Helpers for repositories read over HTTP. Each repository keeps one client, so that its
// requests share a kept-alive connection; the client's user agent is set by NovoClienteHttp.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
class THttpClient;
struct THttpLimites;
struct THttpResposta;

// True for a host name or address of this machine: localhost, 127.x.x.x or ::1.
bool IsLoopback(const QString& AHost);

// The URL with "/" appended unless it already ends with one; an empty text gives "/".
QString IncludeURLDelimiter(const QString& AUrl);

// A whole number of the settings file from 1 to AMaximo; ADefault when the key is missing or
// empty. Raises EBrimlowError naming the section, the key and the range for any other text.
qint64 LeConfiguracaoPositiva(const QString& ASecao, const QString& AChave, qint64 ADefault, qint64 AMaximo);

// The most [HTTP] MaxBytes allows: every answer is held in memory whole.
inline constexpr qint64 C_MAX_BYTES = 2LL * 1024 * 1024 * 1024;
// The most seconds [HTTP] ConnectTimeout and StallTimeout allow: no transfer goes on for longer
// than that anyway.
inline constexpr qint64 C_MAX_ESPERA = 600;

// The limits of section "HTTP" of the settings file ("MaxBytes", "ConnectTimeout",
// "StallTimeout"); the defaults for keys missing. Raises EBrimlowError for a value that is not
// a whole number from 1 to its maximum.
THttpLimites LeLimitesHttp();

// A client whose user agent is the executable's file name, with the limits of LeLimitesHttp.
std::unique_ptr<THttpClient> NovoClienteHttp();

// Downloads fileURL, asked fresh, beside the local file FileName and checks what came; only
// the file itself is moved into place under the name. A file that could not be fetched (no
// answer, an error status, or a line holding "404 Not Found") leaves nothing under the name
// and ends a console run with more than one argument with status 6; otherwise the person is
// asked whether to go on: Yes goes on without the file, No deletes
// every file named in Files, clears it and raises EAbort. Returns true whenever it returns.
// Raises EFileError, with the system's reason, when the local file cannot be written, and
// EHttpError (nothing left under the name) for an answer the client refuses.
bool GetInetFile(THttpClient& AHttp, const QString& fileURL, const QString& FileName, QStringList& Files);
// As GetInetFile, for an answer fetched earlier (and so within the limits). When the answer is
// the file, AConteudo (when given) makes the bytes written of its body: the file is written once.
bool GravaInetFile(const THttpResposta& AResposta, const QString& fileURL, const QString& FileName, QStringList& Files,
    const std::function<QByteArray(const QByteArray&)>& AConteudo = {});

// False when any line of the local file holds "404 Not Found".
bool isValidFile(const QString& Filename);

// Appends the body of fileURL (a cached copy may serve) to ABuffer and rewinds it. False, with
// nothing appended and ACausa saying why, when no answer came or the answer has an error
// status. Raises EHttpError for an answer the client refuses.
bool GetInetFileStream(THttpClient& AHttp, const QString& fileURL, QIODevice& ABuffer, QString& ACausa);
// As GetInetFileStream, for an answer fetched earlier.
bool LeInetFileStream(const THttpResposta& AResposta, QIODevice& ABuffer, QString& ACausa);
