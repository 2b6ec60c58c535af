#pragma once
// Fetching files and listings over HTTP for the repositories, with what happens when one
// cannot be fetched.
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
class THttpClient;
struct THttpResposta;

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
