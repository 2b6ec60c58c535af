/*
 * Copies every catalogue table from one session into another. AbreDestinoCopia opens or creates
 * the destination: a file is logged onto if it exists and created if not, while a PostgreSQL
 * database is created, or logged onto when creation raises ECatalogueError. CopiaCatalogo refuses
 * a destination whose non-reference tables hold rows. It then, in one transaction, empties the
 * reference tables and copies each table through the destination's load. It returns each table's
 * row count.
 */
#include "catalogue/UCopiaCatalogo.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UConexaoPostgres.h"
#include "catalogue/UCursor.h"
#include "frame/UErros.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// One table to copy: its columns are read from the source and loaded into the destination in this
// same order.
struct TTabela {
    QString Nome;
    QStringList Colunas;
    // Rows of reference only: the destination holds them from its creation.
    bool Referencia = false;
};

// In the order their keys need: referenced tables first.
const TTabela Tabelas[] = {
    {"SCRBLOC", {"CIDBLOC", "CDESCBLOC"}, true},
    {"SCRTIPS", {"CIDTIPS", "CDESCTIPS"}, true},
    {"SCRPROJ", {"CIDPROJ", "CDESCPROJ", "CSITUPROJ"}},
    {"SCRVERS", {"CIDVERS", "CIDPROJ", "CIDDPVERS", "DDTESVERS", "DDTFEVERS", "CSITUVERS", "DDTABVERS"}},
    {"SCRURLP",
        {"CIDPROJ", "CTRUNURLP", "CPACKURLP", "CPROCURLP", "CTRIGURLP", "CVIEWURLP", "CVWMDURLP", "CSCRIURLP",
            "CJAVAURLP"}},
    {"SCRURLV",
        {"CIDVERS", "CIDPROJ", "CTRUNURLV", "CPACKURLV", "CPROCURLV", "CTRIGURLV", "CVIEWURLV", "CVWMDURLV",
            "CSCRIURLV", "CJAVAURLV"}},
    {"SCRSCRI",
        {"CIDVERS", "CIDPROJ", "CIDBLOC", "CIDTIPS", "NORDESCRI", "DDATASCRI", "CLOGIUSUA", "CSCRISCRI", "CSITUSCRI",
            "ATENDIMENTO", "TAREFA", "LIQUIBASE_CHANGESET_XML"}},
    {"SCRCHGL",
        {"CIDVERS", "CIDPROJ", "NORDECHGL", "CTIPOCHGL", "DDATACHGL", "CLOGIUSUA", "CMODUCHGL", "CCLIECHGL",
            "CSITUCHGL", "ATENDIMENTO", "TAREFA", "CCOMECHGL", "CCMESCHGL"}},
};

// The table and column names are the program's own; no outside text reaches these statements.
QString SqlLeTabela(const TTabela& ATabela)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(ATabela.Colunas.join(QStringLiteral(", ")), ATabela.Nome);
}

qint64 ContaLinhas(TCatalogueSession& ASession, const TTabela& ATabela)
{
    // The alias lets the count be read by field name.
    TCatalogueQuery query(ASession, ATabela.Nome, QStringLiteral("SELECT COUNT(*) LINHAS FROM %1").arg(ATabela.Nome));
    query.Open();
    return query.FieldAsInteger(QStringLiteral("LINHAS"));
}

qint64 CopiaTabela(TCatalogueSession& AOrigem, TCatalogueSession& ADestino, const TTabela& ATabela)
{
    const std::unique_ptr<TCargaCatalogo> carga = ADestino.Load(ATabela.Nome, ATabela.Colunas);
    TCatalogueQuery linhas(AOrigem, ATabela.Nome, SqlLeTabela(ATabela));
    qint64 total = 0;
    // Reused for every row: position i holds column i, matching the column list the load's INSERT
    // was built from.
    QVariantList valores(ATabela.Colunas.size());
    for (linhas.Open(); !linhas.Eof(); linhas.Next()) {
        for (qsizetype i = 0; i < ATabela.Colunas.size(); ++i)
            valores[i] = linhas.Field(ATabela.Colunas[i]);
        carga->Linha(valores);
        ++total;
    }
    carga->Fim();
    return total;
}

} // namespace

void AbreDestinoCopia(TCatalogueSession& ADestino)
{
    if (!EhUriPostgres(ADestino.LogonDatabase)) {
        // The name as given and the file it resolves to (".sqlite" added to a name without
        // extension): a folder or a device is no catalogue to write into.
        for (const QString& caminho : {ADestino.LogonDatabase.trimmed(), ADestino.CatalogueFile()})
            if (const QFileInfo info(caminho); info.exists() && !info.isFile())
                throw ECatalogueError(QStringLiteral("O destino %1 não é um arquivo comum (uma pasta, um "
                                                     "dispositivo...); nada foi copiado.")
                                          .arg(caminho));
        // CatalogueFile can differ from the name given, for example when an extension is added, so
        // existence is checked on the resolved file.
        if (QFileInfo::exists(ADestino.CatalogueFile()))
            ADestino.LogOn();
        else
            ADestino.CriaCatalogo();
        return;
    }
    try {
        ADestino.CriaCatalogo();
    } catch (const ECatalogueError&) {
        // A database that already holds the tables: the copy takes it if it is empty.
        ADestino.LogOn();
    }
}

QList<TTabelaCopiada> CopiaCatalogo(TCatalogueSession& AOrigem, TCatalogueSession& ADestino)
{
    // Reference tables are left out of this check because a newly created destination already
    // holds their rows.
    for (const TTabela& tabela : Tabelas)
        if (!tabela.Referencia && ContaLinhas(ADestino, tabela) > 0)
            throw ECatalogueError(
                QStringLiteral("O catálogo de destino %1 não está vazio (a tabela %2 tem linhas); nada foi copiado.")
                    .arg(ADestino.NomeCatalogo(), tabela.Nome));
    QList<TTabelaCopiada> copiadas;
    ADestino.InTransaction([&] {
        // Only reference tables are emptied here, in reverse order, so the source's reference rows
        // replace the ones the destination was created with; every other table was found empty
        // above.
        for (auto it = std::rbegin(Tabelas); it != std::rend(Tabelas); ++it)
            if (it->Referencia)
                ADestino.Execute(QStringLiteral("DELETE FROM %1").arg(it->Nome));
        // The tables are copied in the listed order, with referenced tables first, so each row's
        // keys already exist in the destination when it arrives.
        for (const TTabela& tabela : Tabelas)
            copiadas.append({tabela.Nome, CopiaTabela(AOrigem, ADestino, tabela)});
    });
    // The names and row counts are returned in copy order.
    return copiadas;
}
