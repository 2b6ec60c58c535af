/*
 * Turns settings text into bounded numbers, collects the HTTP limits from them, and builds a
 * client configured with those limits.
 */
#include "repositories/UConfiguracaoHttp.h"

#include "frame/UAmbiente.h"
#include "frame/UErros.h"
#include "frame/UMainIni.h"
#include "repositories/UHttpClient.h"

using namespace Qt::Literals::StringLiterals;

qint64 LeConfiguracaoPositiva(const QString& ASecao, const QString& AChave, qint64 ADefault, qint64 AMaximo)
{
    const QString texto = LeConfiguracao(ASecao, AChave).trimmed();
    // Only a missing or blank key falls back to the default; "0", "-5" or "abc" raise an error.
    if (texto.isEmpty())
        return ADefault;
    bool ok = false;
    // toLongLong also fails on numbers too large for qint64, so they end up in the same error.
    const qint64 valor = texto.toLongLong(&ok);
    if (!ok || valor < 1 || valor > AMaximo)
        throw EBrimlowError(u"Configuração inválida: %1/%2 = [%3]; use um número inteiro de 1 a %4."_s.arg(
            ASecao, AChave, texto, QString::number(AMaximo)));
    return valor;
}

THttpLimites LeLimitesHttp()
{
    THttpLimites limites;
    limites.MaxBytes = LeConfiguracaoPositiva(u"HTTP"_s, u"MaxBytes"_s, limites.MaxBytes, C_MAX_BYTES);
    // The cast to long cannot lose anything, because C_MAX_ESPERA keeps the value at most 600.
    limites.ConnectTimeout = static_cast<long>(
        LeConfiguracaoPositiva(u"HTTP"_s, u"ConnectTimeout"_s, limites.ConnectTimeout, C_MAX_ESPERA));
    limites.StallTimeout
        = static_cast<long>(LeConfiguracaoPositiva(u"HTTP"_s, u"StallTimeout"_s, limites.StallTimeout, C_MAX_ESPERA));
    return limites;
}

std::unique_ptr<THttpClient> NovoClienteHttp()
{
    // Each new client reads the settings again, so the limits come from the file as it is at that
    // moment.
    auto client = std::make_unique<THttpClient>();
    client->SetUserAgent(ExecutableFileName());
    client->SetLimites(LeLimitesHttp());
    return client;
}
