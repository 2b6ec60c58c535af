#pragma once
// The statements of version housekeeping: projects, versions and their locations, the start
// and end frame of a version, the merge of one version into another, and the occurrence
// search. One set per dialect; the names stand for the dataset or statement they replace.
#include <QString>

struct TVersionsDialect {
    // Column "Existe" (1) when the row exists: :CIDPROJ; :CIDPROJ and :CIDVERS.
    QString ExisteProjeto;
    QString ExisteVersao;
    // Column "Editavel" (1) when both the version and its project are active ("A").
    QString VersaoEditavel;

    // Projects and their location rows. Bind variables are the column names.
    QString IncluiProjeto;
    QString GravaProjeto;
    QString IncluiUrlP;
    QString GravaUrlP;
    // One version row by its key, of any situation (the dialog edits the selected one).
    QString ODSVersao;
    QString IncluiVersao;
    QString GravaVersao;
    QString IncluiUrlV;
    QString GravaUrlV;
    // Every version of every project, or of :CIDPROJ when it is not empty, newest first (by
    // opening date, then by version number): CIDPROJ, CIDVERS, CSITUVERS, CIDDPVERS.
    QString ODSListaVersoes;

    // One frame row of :CIDPROJ/:CIDVERS with :CIDBLOC, :NORDESCRI, :CIDTIPS, :CSCRISCRI,
    // created by "ADMIN" at the server's current time.
    QString IncluiMoldura;
    // Removes every start and end block script of :CIDPROJ/:CIDVERS, whatever its situation.
    QString OQRLimpaInicioFim;

    // The merge of :CIDPROJ_ORIG/:CIDVERS_ORIG into :CIDPROJ_DEST/:CIDVERS_DEST, in two
    // statements: the active scripts outside blocks 1 and 6 whose text the destination block
    // does not hold yet, then every active change-log entry, each after the destination's
    // highest order and keeping the origin's relative order.
    QString OQRExportaVersaoScripts;
    QString OQRExportaVersaoChangeLogs;

    // The occurrence search: %1 is replaced by one or more word conditions joined by " OR ";
    // a word condition is OcorrenciaPalavra with %1 replaced by the name of the word's bind
    // variable (never by the word itself). Columns VERSAO, PROJETO, CSCRISCRI, BLOCO, TIPO,
    // USUARIO, CHAMADO, DEMANDA; newest first.
    QString ODSOcorrencias;
    QString OcorrenciaPalavra;
};

const TVersionsDialect& SqliteVersionsDialect();
const TVersionsDialect& PostgresVersionsDialect();
