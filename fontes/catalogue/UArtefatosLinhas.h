#pragma once
// The rows of a version's artifacts as the artifacts window shows them: its active scripts
// and its active change-log entries, read once into plain records.
#include "catalogue/UManutencao.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class TCatalogueSession;

struct TLinhaScript {
    qint64 RowId = 0;
    QString Id;
    QString CIDVERS;
    QString CIDPROJ;
    int Bloco = 0;
    int Tipo = 0;
    int Ordem = 0;
    QString Data;
    QString Usuario;
    QString Script;
    QString Situacao;
    QVariant Atendimento;
    QVariant Tarefa;
    QVariant Liquibase;
    QString TipoScript;

    TIdentidade Identidade() const { return {RowId, Data, Usuario}; }
    TScriptEditavel Editavel() const { return {Atendimento, Tarefa, Script, Liquibase}; }
    TPosicao Posicao() const { return {Identidade(), Ordem}; }
};

struct TLinhaChangeLog {
    qint64 RowId = 0;
    QString CIDVERS;
    QString CIDPROJ;
    int Ordem = 0;
    QString Tipo;
    QString Data;
    QString Usuario;
    QString Modulo;
    QString Cliente;
    QString Situacao;
    QVariant Atendimento;
    QVariant Tarefa;
    QVariant ComentarioPt;
    QString Comentario;

    TIdentidade Identidade() const { return {RowId, Data, Usuario}; }
    TChangeLogEditavel Editavel() const { return {Tipo, Atendimento, Tarefa, Modulo, Comentario, ComentarioPt}; }
    TPosicao Posicao() const { return {Identidade(), Ordem}; }
};

// The version's rows of ODSScripts and ODSChangeLogs, in the order the catalogue gives them.
std::vector<TLinhaScript> LeScripts(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao);
std::vector<TLinhaChangeLog> LeChangeLogs(
    TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao);
// The neighbour a list shows next to the row, after it (AFator > 0) or before it: among the
// rows of the same block, the one of the nearest order; null when there is none.
const TLinhaScript* VizinhoScript(const std::vector<TLinhaScript>& ALinhas, const TLinhaScript& AAtual, int AFator);
const TLinhaChangeLog* VizinhoChangeLog(
    const std::vector<TLinhaChangeLog>& ALinhas, const TLinhaChangeLog& AAtual, int AFator);
// One row read again by its identity, of any situation; none when it is gone.
std::optional<TLinhaScript> LeScript(TCatalogueSession& ASession, const TIdentidade& ALinha);
std::optional<TLinhaChangeLog> LeChangeLog(TCatalogueSession& ASession, const TIdentidade& ALinha);
