/*
 * Maps each precondition kind to its binding interface and picture, builds the editable view for a
 * condition element, reaches an operator's child lists by kind, and carries a script's changeSet
 * between its stored XML text, the bound XML tree and the editor's seven fields. Loading goes
 * through Replace, which stores the tree, calls OnChangeSetReplaced and then copies the tree's
 * values into Fields. Saving runs the other way: Fields are written into the tree before the
 * tree's XML goes to the catalogue. A kind's position in TPreConditionKind is its index in the
 * kinds table, so the enumeration and the table must keep the same order.
 */
#include "liquibase/UArtefatoChangeSetXML.h"

#include "catalogue/UCatalogo.h"

#include <QMetaProperty>
#include <array>

namespace {

// Type returns the binding's type information, and GetKindFromINode compares the address of that
// information with a node's TypeInfo.
struct TKindInfo {
    const TXMLTypeInfo& (*Type)();
    int ImageIndex;
};

// Per kind, in enumeration order: the binding interface and the editor's picture.
const std::array<TKindInfo, pcSqlCheck + 1>& Kinds()
{
    // Built on first use. The size pcSqlCheck + 1 ties the table to the enumeration, so a kind
    // added after pcSqlCheck needs both a new size and a new row. Several kinds share a picture:
    // the foreign key, primary key and index checks all use 7.
    static const std::array<TKindInfo, pcSqlCheck + 1> kinds = {{
        {&IXMLDatabaseChangeLog_changeSet_preConditions::Type, 0},
        {&IXMLAnd_::Type, 1},
        {&IXMLOr_::Type, 2},
        {&IXMLNot_::Type, 3},
        {&IXMLTableExists::Type, 4},
        {&IXMLColumnExists::Type, 5},
        {&IXMLSequenceExists::Type, 6},
        {&IXMLForeignKeyConstraintExists::Type, 7},
        {&IXMLPrimaryKeyExists::Type, 7},
        {&IXMLIndexExists::Type, 7},
        {&IXMLViewExists::Type, 4},
        {&IXMLTableIsEmpty::Type, 8},
        {&IXMLRowCount::Type, 9},
        {&IXMLSqlCheck::Type, 10},
    }};
    return kinds;
}

// The shared child lists of an operator element; none for any other element.
std::optional<TXMLPreConditionChildren> OperatorOf(const TXMLNode& AOwner)
{
    // Only the root preConditions element and the three logical elements hold child lists. A
    // condition element such as tableExists yields nullopt, and then PreConditionList, Get, Add
    // and Remove do nothing.
    if (AOwner.Supports<IXMLDatabaseChangeLog_changeSet_preConditions>() || AOwner.Supports<IXMLAnd_>()
        || AOwner.Supports<IXMLOr_>() || AOwner.Supports<IXMLNot_>())
        return TXMLPreConditionChildren(AOwner);
    return std::nullopt;
}

} // namespace

QString TrimBlanks(const QString& AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    // Any code unit at or below U+0020 counts as blank, so tabs, line breaks and other control
    // characters are removed too: "\t a \n" becomes "a". An all-blank text stops the first loop at
    // last and yields an empty string.
    while (first < last && AText[first].unicode() <= ' ')
        ++first;
    while (last > first && AText[last - 1].unicode() <= ' ')
        --last;
    return AText.mid(first, last - first);
}

QString TPersistentViewBagBase::ToString() const
{
    QStringList pieces;
    const QMetaObject* meta = metaObject();
    // Starts past QObject's own properties, so only the view's declared Q_PROPERTYs appear, in
    // declaration order; a table view gives SchemaName="S", TableName="T".
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        pieces << QStringLiteral("%1=\"%2\"").arg(QString::fromLatin1(property.name()), property.read(this).toString());
    }
    return pieces.join(QStringLiteral(", "));
}

int TXMLRowCount_ViewBag::ExpectedRows() const
{
    const QString text = FNode.GetAttribute(QStringLiteral("expectedRows"));
    // An empty or absent expectedRows reads as 0 without reaching the typed getter, so a fresh
    // rowCount element shows 0.
    if (text.isEmpty())
        return 0;
    return FNode.Get_ExpectedRows();
}

void TXMLRowCount_ViewBag::SetExpectedRows(int AValue)
{
    FNode.Set_ExpectedRows(AValue);
}

// ---------------------------------------------------------------------------------------

int TGenHelper<void>::GetKindImageIndex(TPreConditionKind AKind)
{
    // at() throws std::out_of_range for a value outside the enumeration instead of reading past
    // the table.
    return Kinds().at(static_cast<size_t>(AKind)).ImageIndex;
}

TPreConditionKind TGenHelper<void>::GetKindFromINode(const TXMLNode& ANode)
{
    // Matches on the identity of the type information, not on the element name. A node without
    // TypeInfo matches no kind and reaches the error.
    for (size_t kind = 0; kind < Kinds().size(); ++kind)
        if (ANode.TypeInfo() && ANode.TypeInfo() == &Kinds()[kind].Type())
            return static_cast<TPreConditionKind>(kind);
    throw EBrimlowError(QStringLiteral("INTERFACE NÃO LOCALIZADA!!"));
}

std::unique_ptr<TPersistentViewBagBase> TGenHelper<void>::CreateViewBagForINode(const TXMLNode& ANode)
{
    return CreateViewBag(GetKindFromINode(ANode), ANode);
}

std::unique_ptr<TPersistentViewBagBase> TGenHelper<void>::CreateViewBag(TPreConditionKind AKind, const TXMLNode& ANode)
{
    // The root and logical kinds have no attributes to edit, so they get no view.
    switch (AKind) {
    case pcRoot:
    case pcAnd:
    case pcOr:
    case pcNot: return nullptr;
    case pcTableExists: return std::make_unique<TXMLTableExists_ViewBag>(ANode);
    case pcColumnExists: return std::make_unique<TXMLColumnExists_ViewBag>(ANode);
    case pcSequenceExists: return std::make_unique<TXMLSequenceExists_ViewBag>(ANode);
    case pcForeignKeyConstraintExists: return std::make_unique<TXMLForeignKeyConstraintExists_ViewBag>(ANode);
    case pcPrimaryKeyExists: return std::make_unique<TXMLPrimaryKeyExists_ViewBag>(ANode);
    case pcIndexExists: return std::make_unique<TXMLIndexExists_ViewBag>(ANode);
    case pcViewExists: return std::make_unique<TXMLViewExists_ViewBag>(ANode);
    case pcTableIsEmpty: return std::make_unique<TXMLTableIsEmpty_ViewBag>(ANode);
    case pcRowCount: return std::make_unique<TXMLRowCount_ViewBag>(ANode);
    case pcSqlCheck: return std::make_unique<TXMLSqlCheck_ViewBag>(ANode);
    }
    // Reached only for a value outside the enumeration.
    return nullptr;
}

std::optional<TXMLNodeList> PreConditionList(const TXMLNode& AOwner, TPreConditionKind AKind)
{
    // The owner is checked before the kind, so a non-operator owner gives nullopt for every kind.
    const std::optional<TXMLPreConditionChildren> owner = OperatorOf(AOwner);
    if (!owner)
        return std::nullopt;
    switch (AKind) {
    case pcRoot: return std::nullopt;
    case pcAnd: return owner->Get_And_();
    case pcOr: return owner->Get_Or_();
    case pcNot: return owner->Get_Not_();
    case pcTableExists: return owner->Get_TableExists();
    case pcColumnExists: return owner->Get_ColumnExists();
    case pcSequenceExists: return owner->Get_SequenceExists();
    case pcForeignKeyConstraintExists: return owner->Get_ForeignKeyConstraintExists();
    case pcPrimaryKeyExists: return owner->Get_PrimaryKeyExists();
    case pcIndexExists: return owner->Get_IndexExists();
    case pcViewExists: return owner->Get_ViewExists();
    case pcTableIsEmpty: return owner->Get_TableIsEmpty();
    case pcRowCount: return owner->Get_RowCount();
    case pcSqlCheck: return owner->Get_SqlCheck();
    }
    return std::nullopt;
}

// Members are initialised in declaration order, so Kind is set before IsOperator and IsRoot read
// it. An unknown node throws from GetKindFromINode before any view is made.
TPreConditionDTO::TPreConditionDTO(const TXMLNode& ANode)
    : Node(ANode)
    , Kind(TGenHelper<>::GetKindFromINode(ANode))
    , IsOperator(TGenHelper<>::GetKindIsOperator(Kind))
    , IsRoot(TGenHelper<>::GetKindIsRoot(Kind))
    , viewBag(TGenHelper<>::CreateViewBagForINode(ANode))
{
}

// ---------------------------------------------------------------------------------------

bool ReadBoolean(const QString& AText, bool ADefault)
{
    // Trimmed first, so " TRUE " reads as true. A number counts as true unless it is zero, so "2"
    // gives true and "0.0" gives false. Anything else, such as "yes" or "", gives ADefault.
    const QString text = AText.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber ? number != 0 : ADefault;
}

// Keeps a reference to the row, so the row must outlive the model; SaveToDataSet updates the row's
// stored text through it.
TArtefatoChangeSetModel::TArtefatoChangeSetModel(TChangeSetScriptRow& AScriptRow)
    : FODSScripts(AScriptRow)
{
}

void TArtefatoChangeSetModel::Replace(const IXMLDatabaseChangeLog_changeSet& AChangeSet)
{
    // The tree is stored before the callback runs, so a handler that reads changeSet() sees the
    // new tree, while Fields still holds the old values until GetFieldsFromChangeSet below.
    FChangeSet = AChangeSet;
    if (OnChangeSetReplaced)
        OnChangeSetReplaced();
    GetFieldsFromChangeSet();
}

void TArtefatoChangeSetModel::CreateEmptyChangeSet()
{
    // A new document whose root is the changeSet, filled with defaults: the author comes from the
    // row's user, and the %_VERSAO_% macro stays in the context and check text. There is one
    // sqlCheck expecting 0, and with onFail MARK_RAN a failed check marks the changeSet as run
    // instead of stopping the update.
    const TXMLDocumentPtr document = NewXMLDocument();
    document->SetGeneratorProperties();
    const auto changeSet = GetDocBinding<IXMLDatabaseChangeLog_changeSet>(document, QStringLiteral("changeSet"));
    changeSet.Set_Dbms(QStringLiteral("oracle"));
    changeSet.Set_Author(FODSScripts.CLOGIUSUA);
    changeSet.Set_Context(QStringLiteral("release, %_VERSAO_%"));
    changeSet.Set_RunAlways(QStringLiteral("false"));
    changeSet.Set_FailOnError(QStringLiteral("true"));
    const IXMLDatabaseChangeLog_changeSet_preConditions preConditions = changeSet.Get_PreConditions();
    preConditions.Set_OnFailMessage(QStringLiteral("Version ya foi ejecutada en la base!"));
    preConditions.Set_OnFail(QStringLiteral("MARK_RAN"));
    const IXMLSqlCheck check = preConditions.Get_SqlCheck().Add();
    check.Set_ExpectedResult(QStringLiteral("0"));
    check.SetText(QStringLiteral("SELECT FVERSAO_EXECUTADA('%_VERSAO_%') FROM DUAL"));
    Replace(changeSet);
}

void TArtefatoChangeSetModel::LoadFromXML(const QString& AXML)
{
    // The text is parsed before Replace is called, so a failed parse leaves the held tree, the
    // callback and Fields untouched.
    Replace(GetDocBinding<IXMLDatabaseChangeLog_changeSet>(LoadXMLData(AXML), QStringLiteral("changeSet")));
}

void TArtefatoChangeSetModel::LoadFromDataSet()
{
    // A null column, not an empty string, marks a script without a changeSet; an empty non-null
    // text still goes to the parser.
    if (FODSScripts.LIQUIBASE_CHANGESET_XML.isNull())
        CreateEmptyChangeSet();
    else
        LoadFromXML(FODSScripts.LIQUIBASE_CHANGESET_XML.toString());
}

void TArtefatoChangeSetModel::GetFieldsFromChangeSet()
{
    Fields.editDbms = FChangeSet.Get_Dbms();
    Fields.editAuthor = FChangeSet.Get_Author();
    Fields.editContext = FChangeSet.Get_Context();
    // These defaults match the ones SetFieldsToChangeSet uses for an unset box.
    Fields.ckRunAllways = ReadBoolean(FChangeSet.Get_RunAlways(), false);
    Fields.ckFailOnError = ReadBoolean(FChangeSet.Get_FailOnError(), true);
    const IXMLDatabaseChangeLog_changeSet_preConditions preConditions = FChangeSet.Get_PreConditions();
    Fields.editFailMessage = preConditions.Get_OnFailMessage();
    Fields.cmbOnFail = preConditions.Get_OnFail();
}

void TArtefatoChangeSetModel::SetFieldsToChangeSet()
{
    const auto booleanText = [](bool AValue) { return AValue ? QStringLiteral("true") : QStringLiteral("false"); };
    FChangeSet.Set_Dbms(Fields.editDbms);
    FChangeSet.Set_Author(Fields.editAuthor);
    FChangeSet.Set_Context(Fields.editContext);
    // An unset check box (nullopt) is written with the same default that GetFieldsFromChangeSet
    // gives an unreadable flag, so loading and saving keeps runAlways false and failOnError true.
    FChangeSet.Set_RunAlways(booleanText(Fields.ckRunAllways.value_or(false)));
    FChangeSet.Set_FailOnError(booleanText(Fields.ckFailOnError.value_or(true)));
    const IXMLDatabaseChangeLog_changeSet_preConditions preConditions = FChangeSet.Get_PreConditions();
    preConditions.Set_OnFailMessage(Fields.editFailMessage);
    preConditions.Set_OnFail(Fields.cmbOnFail);
}

TResultadoGravacao TArtefatoChangeSetModel::SaveToDataSet(TCatalogueSession& ASession)
{
    // The fields go into the tree first, so the sent text carries the editor's current values. The
    // row's stored text is the one last read, and the catalogue compares against it. The row is
    // updated only on Gravado, so a refused save can be retried against the same base.
    SetFieldsToChangeSet();
    const QString text = FChangeSet.XML();
    const TResultadoGravacao resultado
        = TManutencaoArtefatos(ASession, FODSScripts.CIDPROJ, FODSScripts.CIDVERS)
              .GravaChangeSet(FODSScripts.Linha, FODSScripts.LIQUIBASE_CHANGESET_XML, text);
    if (resultado == TResultadoGravacao::Gravado)
        FODSScripts.LIQUIBASE_CHANGESET_XML = text;
    return resultado;
}
