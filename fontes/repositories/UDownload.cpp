#include "repositories/UDownload.h"

#include "frame/UAcompanhamento.h"
#include "frame/UConsole.h"
#include "frame/UErros.h"
#include "frame/UTexto.h"
#include "repositories/UHttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// Why an answer cannot be a file or a listing; empty when it can (its content may still
// say "404 Not Found").
QString FalhaDaResposta(const THttpResposta& AResposta)
{
    if (!AResposta.Respondeu())
        return AResposta.Erro;
    // A 3xx left is a redirect with nowhere to go: its body is not the file.
    if (AResposta.Status >= 300)
        return u"HTTP %1"_s.arg(AResposta.Status);
    return {};
}

void ApagaArquivos(QStringList& AFiles)
{
    for (const QString& file : std::as_const(AFiles))
        QFile::remove(file);
    AFiles.clear();
}

// A file that could not be fetched: the console run ends, or the person decides.
void ArquivoNaoEncontrado(const QString& AFileURL, const QString& AFileName, const QString& AFalha, QStringList& AFiles)
{
    const QString mensagem = u"Arquivo ["_s + QFileInfo(AFileName).fileName() + u"] não encontrado."_s;
    // A location may carry a login in its URL: that is never shown.
    const QString detalhe
        = AFalha.isEmpty() ? QString() : QUrl(AFileURL).toString(QUrl::RemoveUserInfo) + u": "_s + AFalha;
    if (IsConsoleMode()) {
        if (!detalhe.isEmpty())
            WriteConsole(detalhe, true);
        WriteErrorAndAbort(mensagem, 6);
    }
    const QString pergunta = mensagem + u'\r' + (detalhe.isEmpty() ? QString() : detalhe + u'\r') + u"Continuar?"_s;
    if (Pergunta(u"Erro"_s, pergunta))
        return;
    ApagaArquivos(AFiles);
    throw EAbort(QString());
}

// Keeps what came for a file under its name only when it is the file: no answer, an error
// status or a "404 Not Found" line make it a file that could not be fetched, and then nothing
// is left under the name, also when the person chooses to go on.
void GuardaArquivo(TArquivoNovo& AFile, const THttpResposta& AResposta, bool AValido, const QString& AFileURL,
    const QString& AFileName, QStringList& AFiles)
{
    const QString falha = FalhaDaResposta(AResposta);
    if (falha.isEmpty() && AValido)
        AFile.Commit();
    else
        ArquivoNaoEncontrado(AFileURL, AFileName, falha, AFiles);
}

} // namespace

bool GetInetFile(THttpClient& AHttp, const QString& fileURL, const QString& FileName, QStringList& Files)
{
    TArquivoNovo file(FileName);
    bool gravou = true;
    const THttpResposta resposta = AHttp.Get(fileURL, true, [&](const char* AData, size_t ASize) {
        gravou = file.Write(AData, static_cast<qint64>(ASize));
        return gravou;
    });
    // A write that failed (a full disk) is reported with its reason, not as a missing file.
    if (!gravou)
        file.Commit();
    GuardaArquivo(
        file, resposta, FalhaDaResposta(resposta).isEmpty() && isValidFile(file.TempName()), fileURL, FileName, Files);
    return true;
}

bool GravaInetFile(const THttpResposta& AResposta, const QString& fileURL, const QString& FileName, QStringList& Files,
    const std::function<QByteArray(const QByteArray&)>& AConteudo)
{
    // The body is at hand: the same check as isValidFile, without reading the file back; the
    // file is written whole, only when it is the file.
    const QString falha = FalhaDaResposta(AResposta);
    if (falha.isEmpty() && !AResposta.Body.contains("404 Not Found"))
        WriteFileBytes(FileName, AConteudo ? AConteudo(AResposta.Body) : AResposta.Body);
    else
        ArquivoNaoEncontrado(fileURL, FileName, falha, Files);
    return true;
}

bool isValidFile(const QString& Filename)
{
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(u"Não foi possível ler o arquivo %1: %2"_s.arg(Filename, file.errorString()));
    return !file.readAll().contains("404 Not Found");
}

bool GetInetFileStream(THttpClient& AHttp, const QString& fileURL, QIODevice& ABuffer, QString& ACausa)
{
    return LeInetFileStream(AHttp.Get(fileURL, false), ABuffer, ACausa);
}

bool LeInetFileStream(const THttpResposta& AResposta, QIODevice& ABuffer, QString& ACausa)
{
    ACausa = FalhaDaResposta(AResposta);
    if (ACausa.isEmpty())
        ABuffer.write(AResposta.Body);
    ABuffer.seek(0);
    return ACausa.isEmpty();
}
