#include "catalogue/UArtefatosLinhas.h"

#include "catalogue/UCatalogo.h"

namespace {

void AbreDaVersao(TCatalogueQuery& AQuery, const QString& AIdProjeto, const QString& AIdVersao)
{
    AQuery.SetVariable(QStringLiteral("CIDPROJ"), AIdProjeto);
    AQuery.SetVariable(QStringLiteral("CIDVERS"), AIdVersao);
    AQuery.Open();
}

} // namespace

std::vector<TLinhaScript> LeScripts(TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao)
{
    TCatalogueQuery q(ASession, QStringLiteral("ODSScripts"), ASession.Dialect().ODSScripts);
    AbreDaVersao(q, AIdProjeto, AIdVersao);
    std::vector<TLinhaScript> linhas;
    for (; !q.Eof(); q.Next()) {
        TLinhaScript& l = linhas.emplace_back();
        l.RowId = q.FieldAsInteger(QStringLiteral("ROWID"));
        l.Id = q.FieldAsString(QStringLiteral("ID"));
        l.CIDVERS = q.FieldAsString(QStringLiteral("CIDVERS"));
        l.CIDPROJ = q.FieldAsString(QStringLiteral("CIDPROJ"));
        l.Bloco = static_cast<int>(q.FieldAsInteger(QStringLiteral("CIDBLOC")));
        l.Tipo = static_cast<int>(q.FieldAsInteger(QStringLiteral("CIDTIPS")));
        l.Ordem = static_cast<int>(q.FieldAsInteger(QStringLiteral("NORDESCRI")));
        l.Data = q.FieldAsString(QStringLiteral("DDATASCRI"));
        l.Usuario = q.FieldAsString(QStringLiteral("CLOGIUSUA"));
        l.Script = q.FieldAsString(QStringLiteral("CSCRISCRI"));
        l.Situacao = q.FieldAsString(QStringLiteral("CSITUSCRI"));
        l.Atendimento = q.Field(QStringLiteral("ATENDIMENTO"));
        l.Tarefa = q.Field(QStringLiteral("TAREFA"));
        l.Liquibase = q.Field(QStringLiteral("LIQUIBASE_CHANGESET_XML"));
        l.TipoScript = q.FieldAsString(QStringLiteral("TipoScript"));
    }
    return linhas;
}

std::vector<TLinhaChangeLog> LeChangeLogs(
    TCatalogueSession& ASession, const QString& AIdProjeto, const QString& AIdVersao)
{
    TCatalogueQuery q(ASession, QStringLiteral("ODSChangeLogs"), ASession.Dialect().ODSChangeLogs);
    AbreDaVersao(q, AIdProjeto, AIdVersao);
    std::vector<TLinhaChangeLog> linhas;
    for (; !q.Eof(); q.Next()) {
        TLinhaChangeLog& l = linhas.emplace_back();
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
    }
    return linhas;
}
