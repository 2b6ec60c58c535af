/*
 * Reads the rows of a version's scripts and change-log entries into plain records, and finds a
 * row's neighbour by order. LeScripts and LeChangeLogs run the dialect's ODSScripts or
 * ODSChangeLogs statement with the project and version bound. LeScript and LeChangeLog rerun the
 * part of that statement before its END_REFRESH marker, narrowed by the maintenance dialect's key
 * condition and bound to the row's ROWID, creation date and creator. Both paths map the cursor's
 * current row through the same function, so a row read again has the same fields as a listed one.
 */
#include "catalogue/UArtefatosLinhas.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UDialetoManutencao.h"

#include <QRegularExpression>

namespace {

// The statement that reads one row again: the text before the marker, with the row's key as
// a condition.
QString Refresh(const QString& ASql, const QString& AChave)
{
    const QString inicio = ASql.section(QStringLiteral("/* END_REFRESH */"), 0, 0).trimmed();
    // Any standalone WHERE in the kept text, whatever its case, leads to appending with AND;
    // otherwise a new WHERE is opened.
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    return inicio + (inicio.contains(where) ? QStringLiteral("\n   AND ") : QStringLiteral("\n WHERE ")) + AChave;
}

void AbreDaLinha(TCatalogueQuery& AQuery, const TIdentidade& ALinha)
{
    // These three names are the variables the key condition is bound with.
    AQuery.SetVariable(QStringLiteral("ROWID"), ALinha.RowId);
    AQuery.SetVariable(QStringLiteral("CRIACAO"), ALinha.Criacao);
    AQuery.SetVariable(QStringLiteral("CRIADOR"), ALinha.Criador);
    AQuery.Open();
}

TLinhaScript LinhaScript(const TCatalogueQuery& q)
{
    TLinhaScript l;
    // A column the statement lacks makes ColumnIndex raise ECatalogueError.
    l.RowId = q.FieldAsInteger(QStringLiteral("ROWID"));
    l.Id = q.FieldAsString(QStringLiteral("ID"));
    l.CIDVERS = q.FieldAsString(QStringLiteral("CIDVERS"));
    l.CIDPROJ = q.FieldAsString(QStringLiteral("CIDPROJ"));
    // The integer columns arrive as qint64 and are narrowed to int.
    l.Bloco = static_cast<int>(q.FieldAsInteger(QStringLiteral("CIDBLOC")));
    l.Tipo = static_cast<int>(q.FieldAsInteger(QStringLiteral("CIDTIPS")));
    l.Ordem = static_cast<int>(q.FieldAsInteger(QStringLiteral("NORDESCRI")));
    l.Data = q.FieldAsString(QStringLiteral("DDATASCRI"));
    l.Usuario = q.FieldAsString(QStringLiteral("CLOGIUSUA"));
    l.Script = q.FieldAsString(QStringLiteral("CSCRISCRI"));
    l.Situacao = q.FieldAsString(QStringLiteral("CSITUSCRI"));
    // Field keeps the QVariant, so a null stays distinguishable from empty text.
    l.Atendimento = q.Field(QStringLiteral("ATENDIMENTO"));
    l.Tarefa = q.Field(QStringLiteral("TAREFA"));
    l.Liquibase = q.Field(QStringLiteral("LIQUIBASE_CHANGESET_XML"));
    l.TipoScript = q.FieldAsString(QStringLiteral("TipoScript"));
    return l;
}

TLinhaChangeLog LinhaChangeLog(const TCatalogueQuery& q)
{
    TLinhaChangeLog l;
    l.RowId = q.FieldAsInteger(QStringLiteral("ROWID"));
    l.CIDVERS = q.FieldAsString(QStringLiteral("CIDVERS"));
    l.CIDPROJ = q.FieldAsString(QStringLiteral("CIDPROJ"));
    l.Ordem = static_cast<int>(q.FieldAsInteger(QStringLiteral("NORDECHGL")));
    l.Tipo = q.FieldAsString(QStringLiteral("CTIPOCHGL"));
    l.Data = q.FieldAsString(QStringLiteral("DDATACHGL"));
    l.Usuario = q.FieldAsString(QStringLiteral("CLOGIUSUA"));
    l.Modulo = q.FieldAsString(QStringLiteral("CMODUCHGL"));
    l.Cliente = q.FieldAsString(QStringLiteral("CCLIECHGL"));
    l.Situacao = q.FieldAsString(QStringLiteral("CSITUCHGL"));
    l.Atendimento = q.Field(QStringLiteral("ATENDIMENTO"));
    l.Tarefa = q.Field(QStringLiteral("TAREFA"));
    l.ComentarioPt = q.Field(QStringLiteral("CCOMECHGL"));
    l.Comentario = q.FieldAsString(QStringLiteral("CCMESCHGL"));
    return l;
}

void AbreDaVersao(TCatalogueQuery& AQuery, const QString& AIdProjeto, const QString& AIdVersao)
{
    AQuery.SetVariable(QStringLiteral("CIDPROJ"), AIdProjeto);
    AQuery.SetVariable(QStringLiteral("CIDVERS"), AIdVersao);
    AQuery.Open();
}

// The row of AMesmo's rows whose order is the nearest after (AFator > 0) or before AAtual's.
template <class TLinha, class TMesmo>
const TLinha* Vizinho(const std::vector<TLinha>& ALinhas, const TLinha& AAtual, int AFator, TMesmo&& AMesmo)
{
    const TLinha* vizinho = nullptr;
    for (const TLinha& linha : ALinhas) {
        // Rows outside the group are skipped, as are rows not strictly beyond the current one in
        // the asked direction. An equal order never qualifies, so AAtual itself is never returned.
        // With orders 1, 3, 5 and AAtual at 3, AFator 1 keeps 5 and AFator -1 keeps 1; a zero
        // AFator looks before.
        if (!AMesmo(linha) || (AFator > 0 ? linha.Ordem <= AAtual.Ordem : linha.Ordem >= AAtual.Ordem))
            continue;
        // The comparison is strict, so on a tie the first row in the vector wins.
        if (!vizinho || (AFator > 0 ? linha.Ordem < vizinho->Ordem : linha.Ordem > vizinho->Ordem))
            vizinho = &linha;
    }
    // The pointer is into ALinhas and lives as long as that vector does.
    return vizinho;
}

} // namespace

const TLinhaScript* VizinhoScript(const std::vector<TLinhaScript>& ALinhas, const TLinhaScript& AAtual, int AFator)
{
    return Vizinho(ALinhas, AAtual, AFator, [&](const TLinhaScript& ALinha) { return ALinha.Bloco == AAtual.Bloco; });
}

const TLinhaChangeLog* VizinhoChangeLog(
    const std::vector<TLinhaChangeLog>& ALinhas, const TLinhaChangeLog& AAtual, int AFator)
{
    return Vizinho(ALinhas, AAtual, AFator, [](const TLinhaChangeLog&) { return true; });
}

std::vector<TLinhaScript> LeScripts(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao)
{
    TCatalogueQuery q(ASession, QStringLiteral("ODSScripts"), ASession.Dialect().ODSScripts);
    AbreDaVersao(q, AIdProjeto, AIdVersao);
    std::vector<TLinhaScript> linhas;
    // Open already fetched the first row, so Eof is tested before each row is read.
    for (; !q.Eof(); q.Next())
        linhas.push_back(LinhaScript(q));
    return linhas;
}

std::vector<TLinhaChangeLog> LeChangeLogs(
    TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao)
{
    TCatalogueQuery q(ASession, QStringLiteral("ODSChangeLogs"), ASession.Dialect().ODSChangeLogs);
    AbreDaVersao(q, AIdProjeto, AIdVersao);
    std::vector<TLinhaChangeLog> linhas;
    for (; !q.Eof(); q.Next())
        linhas.push_back(LinhaChangeLog(q));
    return linhas;
}

std::optional<TLinhaScript> LeScript(TCatalogueSession& ASession, const TIdentidade& ALinha)
{
    TCatalogueQuery q(ASession, QStringLiteral("ODSScripts"),
        Refresh(ASession.Dialect().ODSScripts, ASession.MaintenanceDialect().ChaveScript));
    AbreDaLinha(q, ALinha);
    // Eof right after Open means no row matched the identity.
    if (q.Eof())
        return std::nullopt;
    return LinhaScript(q);
}

std::optional<TLinhaChangeLog> LeChangeLog(TCatalogueSession& ASession, const TIdentidade& ALinha)
{
    TCatalogueQuery q(ASession, QStringLiteral("ODSChangeLogs"),
        Refresh(ASession.Dialect().ODSChangeLogs, ASession.MaintenanceDialect().ChaveChangeLog));
    AbreDaLinha(q, ALinha);
    if (q.Eof())
        return std::nullopt;
    return LinhaChangeLog(q);
}
