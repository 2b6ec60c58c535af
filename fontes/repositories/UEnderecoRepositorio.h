#pragma once
// The one reader of repository locations (REPO_INFO, or any address a repository is told to
// reach): which kind of repository the text names, its scheme, and the folder or URL it leads
// to. Schemes are compared without regard to case ("FILE:///srv", "Http://host"). Also the
// small helpers the repositories use on the URLs they reach.
#include <QString>

enum class TTipoEndereco {
    // Nothing but blanks.
    Vazio,
    // A Git descriptor: a JSON object, the text beginning with "{" (no blank skipped).
    Git,
    // A local folder: the scheme "file" ("file:///srv/repo", "file:/srv/repo").
    Local,
    // Any other text: an address with some other scheme, or with none.
    Rede,
};

struct TEnderecoRepositorio {
    TTipoEndereco Tipo = TTipoEndereco::Vazio;
    // The scheme in lower case; empty when the text has none.
    QString Esquema;
    // The text without the blanks around it (a Git descriptor as written).
    QString Texto;
    // A local folder's path; empty for the other kinds and for "file:" naming no folder.
    QString Pasta;

    // Whether the scheme is http or https.
    bool Http() const;
};

// Reads a location. Never fails: what a kind of repository refuses is its own to say.
TEnderecoRepositorio LeEnderecoRepositorio(const QString& AEndereco);

// True for a host name or address of this machine: localhost, 127.x.x.x or ::1.
bool IsLoopback(const QString& AHost);

// The URL with "/" appended unless it already ends with one; an empty text gives "/".
QString IncludeURLDelimiter(const QString& AUrl);
