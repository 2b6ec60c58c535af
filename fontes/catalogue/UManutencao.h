#pragma once
// Maintenance of the artifacts of one version: scripts and change-log entries are inserted,
// posted, moved one place within their list and deleted. Every change is committed when the
// operation returns; an insert or a swap is committed as a whole, with the version's row held
// so that sessions changing one version's orders at once take turns. A write names its row
// by its identity and never goes over a change the window has not seen: it finds the row
// changed or gone and writes nothing.
#include "catalogue/UCodigos.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class TCatalogueSession;
struct TMaintenanceDialect;

// Texts put in a new row whose script or comment was left empty, for the user to replace.
inline const QString C_SCRIPT_VAZIO = QStringLiteral("---INFORME AQUI O SEU SCRIPT---");
inline const QString C_COMENTARIO_VAZIO = QStringLiteral("---INFORME AQUI O SEU COMENTARIO---");

struct TNovoScript {
    TTipoScript Tipo = TTipoScript::DML;
    TBloco Bloco = TBloco::Corpo;
    QString Script;
    int Atividade = 0;
    int Demanda = 0;
};

struct TNovoChangeLog {
    TTipoChangeLog Tipo = TTipoChangeLog::Nova;
    QString Comentario;
    int Atividade = 0;
    int Demanda = 0;
};

// What names one row of a version's artifacts in a write: its key, and its creation time
// and creator (a file catalogue may give the key of a deleted row to a new one, never with
// the same creation).
struct TIdentidade {
    qint64 RowId = 0;
    QString Criacao;
    QString Criador;
};

// The columns of a script row that the windows change; a null number is stored as NULL.
struct TScriptEditavel {
    QVariant Atendimento;
    QVariant Tarefa;
    QString Script;
    // The stored changeSet text; null while the script has none.
    QVariant Liquibase;
};

// The Portuguese comment (CCOMECHGL) is NULL until someone writes one; an empty text is
// stored as NULL.
struct TChangeLogEditavel {
    QString Tipo;
    QVariant Atendimento;
    QVariant Tarefa;
    QString Modulo;
    QString Comentario;
    QVariant ComentarioPt;
};

// How a write addressed to one row ended. Alterado: someone changed what it writes since
// the window read it; Excluido: the row is gone. In both cases nothing was written.
enum class TResultadoGravacao { Gravado, Alterado, Excluido };

// A row where the window shows it, for a swap: its identity and its order.
struct TPosicao {
    TIdentidade Linha;
    int Ordem = 0;
};

// How a swap ended. Desatualizado: the row or its neighbour is no longer where the window
// showed them; nothing was moved.
enum class TResultadoOrdem { Movido, SemVizinho, Desatualizado };

// The message of a write that found its row changed or deleted by someone else.
inline const QString C_ALTERADO_POR_OUTRO = QStringLiteral("O registro foi alterado (ou excluído) por outro usuário");

class TManutencaoArtefatos {
public:
    TManutencaoArtefatos(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao);

    // The next order of the block (of the version's change log): the highest order of rows
    // of any situation plus 1; 1 when there is none.
    int BuscaMaxOrdem(int ABloco) const;
    int BuscaMaxOrdemCL() const;

    // Insert a row with the next order, situation "A", the given creation time and creator;
    // an empty script or comment is stored as its placeholder. Return the new row.
    TIdentidade IncluiScript(const TNovoScript& AScript, const QDateTime& AData, const QString& AUsuario);
    TIdentidade IncluiChangeLog(const TNovoChangeLog& AEntrada, const QDateTime& AData, const QString& AUsuario);

    // Post the columns in which ANovo differs from ALido (what the window read) into the
    // row, on the condition that each of them still holds what was read; nothing to write
    // is Gravado. A lock held by another client past the wait raises ECatalogueBusy naming
    // the version.
    TResultadoGravacao GravaScript(
        const TIdentidade& ALinha, const TScriptEditavel& ALido, const TScriptEditavel& ANovo);
    TResultadoGravacao GravaChangeLog(
        const TIdentidade& ALinha, const TChangeLogEditavel& ALido, const TChangeLogEditavel& ANovo);
    // The script's changeSet text alone, on the same condition.
    TResultadoGravacao GravaChangeSet(const TIdentidade& ALinha, const QVariant& ALido, const QString& ANovo);

    // Swap the order of the script (entry) with that of its next (AFator > 0) or previous
    // active neighbour, provided the row and the neighbour the window shows (none: it shows
    // the row at the end) are still where it showed them. Rows of any situation holding
    // either order move along.
    TResultadoOrdem OrdenaScript(
        int ABloco, const TPosicao& AAtual, const std::optional<TPosicao>& AVizinho, int AFator);
    TResultadoOrdem OrdenaCL(const TPosicao& AAtual, const std::optional<TPosicao>& AVizinho, int AFator);

    // Delete the row, provided its editable columns still hold what the window read.
    TResultadoGravacao ExcluiScript(const TIdentidade& ALinha, const TScriptEditavel& ALido);
    TResultadoGravacao ExcluiCL(const TIdentidade& ALinha, const TChangeLogEditavel& ALido);

    // The warning line of a file chosen for a new script, or empty: a name with a blank is
    // refused (the file is not added).
    static QString AvisoNomeArquivo(const QString& ANomeArquivo);
    // Why a typed script is refused, or empty: an object script names its file with the
    // file's extension.
    static QString RecusaScriptDigitado(TTipoScript ATipo, const QString& AScript);
    // Whether an empty typed script is added as the placeholder (statement text) instead of
    // asking for the files to add.
    static bool AceitaScriptVazio(TTipoScript ATipo) { return EhComando(ATipo); }

    const QString& IdProjeto() const { return FIdProjeto; }
    const QString& IdVersao() const { return FIdVersao; }

private:
    int ProximaOrdem(const QString& ASql, const QVariantMap& AVariaveis) const;
    // Inserts with the next order (column AOrdem) found while the version is locked.
    TIdentidade Insere(const QString& ASql, const QString& AOrdem, const std::function<int()>& AProxima,
        QVariantMap AVariaveis, const QDateTime& AData, const QString& AUsuario);
    void TrancaVersao();
    // Runs AWrite in one transaction that ends by telling the other clients of the change;
    // a lock that could not be had becomes ECatalogueBusy naming the version.
    template <class TWrite> auto Escreve(TWrite&& AWrite) -> decltype(AWrite());
    TCatalogueSession& FSession;
    const TMaintenanceDialect& FDialect;
    QString FIdProjeto;
    QString FIdVersao;
};

// What a write is told when another client held the version (the project, when AVersao is
// null) past the lock wait.
QString MensagemVersaoOcupada(const TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao);

// The catalogue server's current date and time.
QDateTime GetDataBanco(TCatalogueSession& ASession);

// A warning about the statement terminators of a script, or empty: the last ";" must be
// followed by a "/".
QString AnaliseScript(const QString& AScriptStr);

// The script text that a chosen file becomes for the given type, and in AErros the
// terminator warning of its text (empty when there is none). Type 4 names the file (a Java
// archive or class becomes the load command) without reading it; other types read the file
// (byte-order marks honoured, else UTF-8 when valid, else the output code page). Raises
// EFileError when the file cannot be read.
QString ScriptDoArquivo(TTipoScript ATipo, const QString& AFileName, QString& AErros);
