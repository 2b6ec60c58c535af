#pragma once
// The settings that bound reading over the network, and the HTTP client built with them. Each
// repository keeps one client, so that its requests share a kept-alive connection.
#include <QString>
#include <memory>

class THttpClient;
struct THttpLimites;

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
