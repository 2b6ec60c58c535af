#pragma once
// Maintenance of the artifacts of one version: scripts and change-log entries are inserted,
// posted, moved one place within their list and deleted. Every change is committed when the
// operation returns; an insert or a swap is committed as a whole, with the version's row held
// so that sessions changing one version's orders at once take turns.
#include "catalogue/UCodigos.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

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

// The editable columns of a script row; a null number is stored as NULL.
struct TScriptEditavel {
    QVariant Atendimento;
    QVariant Tarefa;
    QString Script;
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

class TManutencaoArtefatos {
public:
    TManutencaoArtefatos(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao);

    // The next order of the block (of the version's change log): the highest order of rows
    // of any situation plus 1; 1 when there is none.
    int BuscaMaxOrdem(int ABloco) const;
    int BuscaMaxOrdemCL() const;

    // Insert a row with the next order, situation "A", the given creation time and creator;
    // an empty script or comment is stored as its placeholder. Return the new row's ROWID.
    qint64 IncluiScript(const TNovoScript& AScript, const QDateTime& AData, const QString& AUsuario);
    qint64 IncluiChangeLog(const TNovoChangeLog& AEntrada, const QDateTime& AData, const QString& AUsuario);

    void GravaScript(qint64 ARowId, const TScriptEditavel& AValores);
    void GravaChangeLog(qint64 ARowId, const TChangeLogEditavel& AValores);

    // Undo of a posted edit: puts AAnterior back into the row, provided the row still holds
    // AAtual (what was posted). False, with nothing written, when the row is gone or has
    // been changed since.
    bool RestauraScript(qint64 ARowId, const TScriptEditavel& AAtual, const TScriptEditavel& AAnterior);
    bool RestauraChangeLog(qint64 ARowId, const TChangeLogEditavel& AAtual, const TChangeLogEditavel& AAnterior);

    // Swap the order of the script (entry) with that of its next (AFator > 0) or previous
    // active neighbour; rows of any situation holding either order move along. Returns
    // false, with nothing written, when there is no such neighbour.
    bool OrdenaScript(int ABloco, int AOrdem, int AFator);
    bool OrdenaCL(int AOrdem, int AFator);

    void ExcluiScript(qint64 ARowId);
    void ExcluiCL(qint64 ARowId);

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
    qint64 Insere(
        const QString& ASql, const QString& AOrdem, const std::function<int()>& AProxima, QVariantMap AVariaveis);
    void TrancaVersao();
    TCatalogueSession& FSession;
    const TMaintenanceDialect& FDialect;
    QString FIdProjeto;
    QString FIdVersao;
};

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
