#pragma once
// The check of a version before its release: every fault the generators would meet or
// deliver, found in one run that writes nothing (no catalogue change, no output file).
#include "catalogue/UCodigos.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TCodePage;

// What a finding is about.
enum class TTipoAchado {
    Versao,      // the version's frame and required version
    Repositorio, // the object files in the repository
    SqlPlus,     // statement text SQL*Plus would not run as written
    Macro,       // a %_..._% that no macro expands
    Liquibase,   // stored changeSets and changeSet IDs
    Saida,       // characters the output code page cannot hold
};

// The kind as the report shows it.
QString NomeTipoAchado(TTipoAchado ATipo);

// One fault and where it is: a script (its block, order and ID), a change-log entry (order,
// ID "ChangeLog"), or the version itself (block 0, order 0, no ID).
struct TAchado {
    TTipoAchado Tipo = TTipoAchado::Versao;
    qint64 Bloco = 0;
    qint64 Ordem = 0;
    QString Id;
    QString Mensagem;
    bool operator==(const TAchado&) const = default;
};

// The ID of the findings about a change-log entry.
inline const QString C_ID_CHANGELOG = QStringLiteral("ChangeLog");

// The report's columns, in the window's order (and the tab-separated form's).
QStringList TitulosAchado();
// A finding's values in those columns: block and order empty where they are 0.
QStringList ColunasAchado(const TAchado& AAchado);
// A finding as one console line: "Bloco 2, ordem 3, ERP_3.1.0_2_3 [SQL*Plus]: message".
QString LinhaAchado(const TAchado& AAchado);
// A finding as one tab-separated line; line breaks and tabs inside a value read "\n" and "\t".
QString LinhaAchadoTsv(const TAchado& AAchado);

// A script of the version as the check reads it.
struct TScriptVerificado {
    qint64 Bloco = 0;
    qint64 Ordem = 0;
    QString Id;
    TTipoScript Tipo = TTipoScript::Nenhum;
    QString Texto;
    QString ChangeSet;
    QString Usuario;
};

// A finding about AScript.
TAchado AchadoDoScript(const TScriptVerificado& AScript, TTipoAchado ATipo, const QString& AMensagem);

// What SQL*Plus would do unlike the author meant with ATexto (a script's text, macros
// expanded, or the object file AArquivo it calls): a statement without ";" or a block without
// its "/" line, which takes in the text that follows it in the deployment script; a statement
// a blank line leaves unrun; a quote or comment never closed.
void VerificaTextoSqlPlus(
    const TScriptVerificado& AScript, const QString& ATexto, const QString& AArquivo, QList<TAchado>& AAchados);

// Scripts that share an ID: Liquibase would take their changeSets for one.
void VerificaIdsRepetidos(const QList<TScriptVerificado>& AScripts, QList<TAchado>& AAchados);

// Whether a script's text is the frame's version check (reads the target's version and
// compares it with the required one) or its closing script (stamps the new version).
bool EhValidacaoDeVersao(const QString& ATexto);
bool EhFechamentoDeVersao(const QString& ATexto);
// The version's frame: its version check the first script, its closing script the last.
void VerificaMoldura(const QList<TScriptVerificado>& AScripts, QList<TAchado>& AAchados);

// What keeps a stored changeSet out of the changelog: a text that does not parse, or what
// the Liquibase 3.1 schema refuses in it once the writer has given it the script's ID AId.
// Empty when the changelog takes it.
QStringList QueixasDoChangeSet(const QString& AChangeSet, const QString& AId);

// The %_NAME_% marks of ATexto that are none of AConhecidas, each once, in order; a LIKE
// pattern such as '%_TMP_%' is SQL and not taken for one.
QStringList MacrosDesconhecidas(const QString& ATexto, const QStringList& AConhecidas);

// The characters of AText that the code page cannot hold, each once, in the order they
// first appear: the output writes "?" for them.
QStringList CaracteresSemLugar(TCodePage& ACodePage, QStringView AText);
// The finding's text for those characters, found AOnde ("no script").
QString MensagemSemLugar(const QString& ACodePage, const QString& AOnde, const QStringList& ACaracteres);

class TCatalogueSession;
struct TProjectRepositoryVariables;

// Checks the version of the project with the repository the generators would use (the Git
// branch of ARepoVariables, else the location's): its findings, the version's own first, then
// in script order. Writes nothing. Raises EBrimlowError on an error that stops the check (the
// catalogue, a version that does not exist, a repository that cannot be listed).
QList<TAchado> VerificaVersao(TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS,
    const TProjectRepositoryVariables& ARepoVariables);
