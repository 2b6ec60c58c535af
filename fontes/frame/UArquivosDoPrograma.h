#pragma once
// The program's own files, which no generated or fetched file may take the place of: the
// executable, its window module, the settings files and the catalogue's files. A file planted
// under one of these names would run, or be read as settings, at the next start.
#include <QHash>
#include <QString>
#include <QStringList>

// The executable (as running, and as the executable's folder names it), the places of its
// window module, every place a settings file or the built-in logon's file is looked for at,
// and AOutros (the catalogue's files); existing or not.
QStringList ArquivosDoPrograma(const QStringList& AOutros);

// An output folder, checked once against the program's own files.
class TPastaDeSaida {
public:
    // Raises EFileError when the existing folder APasta holds one of the program's files (the
    // catalogue's among AOutros), links resolved.
    TPastaDeSaida(const QString& APasta, const QStringList& AOutros);
    // Raises EFileError when a file named AName in the folder would be one of the program's
    // files, existing or not (a settings file that would come into force). Names are compared
    // without regard to case.
    void ConfereNome(const QString& AName) const;

private:
    // The program's files that would lie in the folder: name (case-folded) to path.
    QHash<QString, QString> FProtegidos;
};
