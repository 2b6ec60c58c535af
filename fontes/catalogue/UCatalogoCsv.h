#pragma once
// The catalogue as CSV files: one <TABLE>.csv for each table of the users' data (projects,
// versions, their locations, scripts, change-log entries), a header row of column names over
// the rows. It is the form in which every Oracle client exports a table, and the one a
// spreadsheet, a diff or a backup takes.
#include <QList>
#include <QString>

class TCatalogueSession;

struct TArquivoCatalogo {
    QString Tabela;
    // The file read or written; empty for an optional table that had none.
    QString Arquivo;
    qint64 Linhas = 0;
    // The code page the file was read in when it was not UTF-8; empty for UTF-8.
    QString CodePage;
};

// Writes SCRPROJ.csv, SCRVERS.csv, SCRURLP.csv, SCRURLV.csv, SCRSCRI.csv and SCRCHGL.csv into
// APasta (created when missing): the rows of one view of the catalogue in the order of each
// table's key, texts in UTF-8 without byte-order mark, a null as an empty bare field and an
// empty text as "", dates "YYYY-MM-DD HH:MM:SS" (SCRVERS.DDTABVERS with milliseconds), every
// record ended by CR LF; two exports of one catalogue are the same bytes. Each file is moved
// into place whole once every file is written. Raises EFileError or ECatalogueError.
QList<TArquivoCatalogo> ExportaCatalogo(TCatalogueSession& ASession, const QString& APasta);

// Loads the files of APasta into the catalogue in one transaction. A file is <TABLE>.csv, an
// owner prefix allowed (BRIMLOW.SCRSCRI.csv), names and header columns matched without regard
// to case, columns in any order; UTF-8 with or without a byte-order mark, else the output
// code page. A bare empty field is null, a quoted one an empty text. Dates follow AFormatoData
// (Oracle's notation), by default ISO. SCRURLP, SCRURLV and SCRCHGL may be missing (their
// result has no file); SCRPROJ, SCRVERS and SCRSCRI may not.
// Refuses, loading nothing, a catalogue holding any of those tables' rows (ECatalogueError),
// and raises EFileError naming "file:line: coluna <column>" for a malformed record, a value
// that does not fit its column, a repeated key, a row whose project or version the files do
// not hold, and a script block or type that is not a catalogue code.
QList<TArquivoCatalogo> ImportaCatalogo(
    TCatalogueSession& ASession, const QString& APasta, const QString& AFormatoData = {});
