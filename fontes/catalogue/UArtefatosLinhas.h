#pragma once
// The rows of a version's artifacts as the artifacts window shows them: its active scripts
// and its active change-log entries, read once into plain records.
#include <QString>
#include <QVariant>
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
};

// The version's rows of ODSScripts and ODSChangeLogs, in the order the catalogue gives them.
std::vector<TLinhaScript> LeScripts(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao);
std::vector<TLinhaChangeLog> LeChangeLogs(
    TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao);
