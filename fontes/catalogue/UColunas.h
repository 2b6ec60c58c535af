#pragma once
// The names under which the catalogue's statements give their columns (a column's own name
// or the alias a statement gives it) and take their parameters, for the layers above that read
// rows: one place, so that a renamed column is one change here and a misspelt name does not
// compile.
#include <QString>

namespace Coluna {
inline const QString ATENDIMENTO = QStringLiteral("ATENDIMENTO");
inline const QString CCLIECHGL = QStringLiteral("CCLIECHGL");
inline const QString CCMESCHGL = QStringLiteral("CCMESCHGL");
inline const QString CCOMECHGL = QStringLiteral("CCOMECHGL");
inline const QString CDESCBLOC = QStringLiteral("CDESCBLOC");
inline const QString CIDBLOC = QStringLiteral("CIDBLOC");
inline const QString CIDDPVERS = QStringLiteral("CIDDPVERS");
inline const QString CIDPROJ = QStringLiteral("CIDPROJ");
inline const QString CIDTIPS = QStringLiteral("CIDTIPS");
inline const QString CIDVERS = QStringLiteral("CIDVERS");
inline const QString CLOGIUSUA = QStringLiteral("CLOGIUSUA");
inline const QString CMODUCHGL = QStringLiteral("CMODUCHGL");
inline const QString CSCRISCRI = QStringLiteral("CSCRISCRI");
inline const QString CSITUPROJ = QStringLiteral("CSITUPROJ");
inline const QString CSITUVERS = QStringLiteral("CSITUVERS");
inline const QString CTIPOCHGL = QStringLiteral("CTIPOCHGL");
inline const QString DDATASCRI = QStringLiteral("DDATASCRI");
inline const QString ID = QStringLiteral("ID");
inline const QString IdBloco = QStringLiteral("IdBloco");
inline const QString IdTipo = QStringLiteral("IdTipo");
inline const QString JAVA = QStringLiteral("JAVA");
inline const QString LIQUIBASE_CHANGESET_XML = QStringLiteral("LIQUIBASE_CHANGESET_XML");
inline const QString NORDECHGL = QStringLiteral("NORDECHGL");
inline const QString NORDESCRI = QStringLiteral("NORDESCRI");
inline const QString PACKS = QStringLiteral("PACKS");
inline const QString PROCS = QStringLiteral("PROCS");
inline const QString REPO_INFO = QStringLiteral("REPO_INFO");
inline const QString SCRIPTS = QStringLiteral("SCRIPTS");
inline const QString TAREFA = QStringLiteral("TAREFA");
inline const QString TRIGS = QStringLiteral("TRIGS");
inline const QString TipoCHGL = QStringLiteral("TipoCHGL");
inline const QString VIEWS = QStringLiteral("VIEWS");
inline const QString VIEWSMODELOS = QStringLiteral("VIEWSMODELOS");
} // namespace Coluna
