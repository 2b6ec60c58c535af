#pragma once
// The stored changeSet of a script (SCRSCRI.LIQUIBASE_CHANGESET_XML): the kinds of
// precondition node, the editable views of the conditions, the helper that reaches the child
// lists of an operator, and the operations that create, load, edit and save the changeSet.
// Nothing here depends on a window: the changeset editor shows and edits these objects.
#include "catalogue/UManutencao.h"
#include "liquibase/dbchangelog31.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class TCatalogueSession;

enum TPreConditionKind {
    pcRoot,
    pcAnd,
    pcOr,
    pcNot,
    pcTableExists,
    pcColumnExists,
    pcSequenceExists,
    pcForeignKeyConstraintExists,
    pcPrimaryKeyExists,
    pcIndexExists,
    pcViewExists,
    pcTableIsEmpty,
    pcRowCount,
    pcSqlCheck,
};

// The editable view of one condition element: its attributes as Q_PROPERTYs, in order.
class TPersistentViewBagBase : public QObject {
    Q_OBJECT
public:
    // Takes ANode as the view's element; fails with "nao eh um <interface>" when ANode is
    // not of the view's kind.
    virtual void SetNode(const TXMLNode& ANode) = 0;
    virtual TXMLNode Node() const = 0;
    // Name="value" for every property in declaration order, joined by ", ".
    QString ToString() const;
};

template <class I> class TPersistentViewBag : public TPersistentViewBagBase {
public:
    explicit TPersistentViewBag(const TXMLNode& ANode) { Assign(ANode); }
    void SetNode(const TXMLNode& ANode) override { Assign(ANode); }
    TXMLNode Node() const override { return FNode; }

protected:
    I FNode;

private:
    void Assign(const TXMLNode& ANode)
    {
        if (!ANode.Supports<I>())
            throw EBrimlowError(QStringLiteral("nao eh um ") + I::Type().Interface);
        FNode = I(ANode);
    }
};

// Leading and trailing blanks and control characters removed.
QString TrimBlanks(const QString& AText);

#define BRIMLOW_VIEW_TEXT(Prop, Write)                                                                                 \
    QString Prop() const                                                                                               \
    {                                                                                                                  \
        return FNode.Get_##Prop();                                                                                     \
    }                                                                                                                  \
    void Set##Prop(const QString& AValue)                                                                              \
    {                                                                                                                  \
        FNode.Set_##Prop(Write(AValue));                                                                               \
    }

#define BRIMLOW_VIEW_CONSTRUCTOR(Name, I)                                                                              \
public:                                                                                                                \
    explicit Name(const TXMLNode& ANode)                                                                               \
        : TPersistentViewBag<I>(ANode)                                                                                 \
    {                                                                                                                  \
    }

class TXMLTableExists_ViewBag : public TPersistentViewBag<IXMLTableExists> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLTableExists_ViewBag, IXMLTableExists)
    BRIMLOW_VIEW_TEXT(SchemaName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(TableName, TrimBlanks)
};

class TXMLColumnExists_ViewBag : public TPersistentViewBag<IXMLColumnExists> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(QString ColumnName READ ColumnName WRITE SetColumnName)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLColumnExists_ViewBag, IXMLColumnExists)
    BRIMLOW_VIEW_TEXT(SchemaName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(TableName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(ColumnName, TrimBlanks)
};

class TXMLSequenceExists_ViewBag : public TPersistentViewBag<IXMLSequenceExists> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString SequenceName READ SequenceName WRITE SetSequenceName)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLSequenceExists_ViewBag, IXMLSequenceExists)
    BRIMLOW_VIEW_TEXT(SchemaName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(SequenceName, TrimBlanks)
};

class TXMLForeignKeyConstraintExists_ViewBag : public TPersistentViewBag<IXMLForeignKeyConstraintExists> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString ForeignKeyTableName READ ForeignKeyTableName WRITE SetForeignKeyTableName)
    Q_PROPERTY(QString ForeignKeyName READ ForeignKeyName WRITE SetForeignKeyName)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLForeignKeyConstraintExists_ViewBag, IXMLForeignKeyConstraintExists)
    BRIMLOW_VIEW_TEXT(SchemaName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(ForeignKeyTableName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(ForeignKeyName, TrimBlanks)
};

class TXMLPrimaryKeyExists_ViewBag : public TPersistentViewBag<IXMLPrimaryKeyExists> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString PrimaryKeyName READ PrimaryKeyName WRITE SetPrimaryKeyName)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLPrimaryKeyExists_ViewBag, IXMLPrimaryKeyExists)
    BRIMLOW_VIEW_TEXT(SchemaName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(PrimaryKeyName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(TableName, TrimBlanks)
};

class TXMLIndexExists_ViewBag : public TPersistentViewBag<IXMLIndexExists> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(QString ColumnNames READ ColumnNames WRITE SetColumnNames)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLIndexExists_ViewBag, IXMLIndexExists)
    BRIMLOW_VIEW_TEXT(SchemaName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(IndexName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(TableName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(ColumnNames, TrimBlanks)
};

class TXMLViewExists_ViewBag : public TPersistentViewBag<IXMLViewExists> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString ViewName READ ViewName WRITE SetViewName)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLViewExists_ViewBag, IXMLViewExists)
    BRIMLOW_VIEW_TEXT(SchemaName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(ViewName, TrimBlanks)
};

class TXMLTableIsEmpty_ViewBag : public TPersistentViewBag<IXMLTableIsEmpty> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLTableIsEmpty_ViewBag, IXMLTableIsEmpty)
    BRIMLOW_VIEW_TEXT(SchemaName, TrimBlanks)
    BRIMLOW_VIEW_TEXT(TableName, TrimBlanks)
};

// Written as given: QString's identity stands where the other views trim.
inline const QString& AsGiven(const QString& AText)
{
    return AText;
}

class TXMLRowCount_ViewBag : public TPersistentViewBag<IXMLRowCount> {
    Q_OBJECT
    Q_PROPERTY(QString SchemaName READ SchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(int ExpectedRows READ ExpectedRows WRITE SetExpectedRows)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLRowCount_ViewBag, IXMLRowCount)
    BRIMLOW_VIEW_TEXT(SchemaName, AsGiven)
    BRIMLOW_VIEW_TEXT(TableName, AsGiven)
    // 0 when the attribute is empty or absent; raises EConvertError on other non-numbers.
    int ExpectedRows() const;
    void SetExpectedRows(int AValue);
};

class TXMLSqlCheck_ViewBag : public TPersistentViewBag<IXMLSqlCheck> {
    Q_OBJECT
    Q_PROPERTY(QString ExpectedResult READ ExpectedResult WRITE SetExpectedResult)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    BRIMLOW_VIEW_CONSTRUCTOR(TXMLSqlCheck_ViewBag, IXMLSqlCheck)
    BRIMLOW_VIEW_TEXT(ExpectedResult, AsGiven)
    QString Text() const { return FNode.Text(); }
    void SetText(const QString& AValue) { FNode.SetText(AValue); }
};

#undef BRIMLOW_VIEW_TEXT
#undef BRIMLOW_VIEW_CONSTRUCTOR

// TGenHelper<> answers questions about kinds; TGenHelper<T> reaches the child lists of an
// operator (T: the list type expected, or TXMLNode for Add and Remove).
template <class T = void> struct TGenHelper;

template <> struct TGenHelper<void> {
    static bool GetKindIsOperator(TPreConditionKind AKind) { return AKind < pcTableExists; }
    static bool GetKindIsRoot(TPreConditionKind AKind) { return AKind == pcRoot; }
    static int GetKindImageIndex(TPreConditionKind AKind);
    // Fails with "INTERFACE NÃO LOCALIZADA!!" for an element of no known kind.
    static TPreConditionKind GetKindFromINode(const TXMLNode& ANode);
    // A new view for a condition element; null for an operator.
    static std::unique_ptr<TPersistentViewBagBase> CreateViewBagForINode(const TXMLNode& ANode);
    // The view of kind AKind over ANode (null for the logical kinds); a node of another kind
    // fails with the view's "nao eh um IXML..." error.
    static std::unique_ptr<TPersistentViewBagBase> CreateViewBag(TPreConditionKind AKind, const TXMLNode& ANode);
};

// The list of AKind children under AOwner; none when AOwner is not an operator or AKind is
// pcRoot.
std::optional<TXMLNodeList> PreConditionList(const TXMLNode& AOwner, TPreConditionKind AKind);

template <class T> struct TGenHelper {
    static std::optional<T> Get(const TXMLNode& AOwner, TPreConditionKind AKind)
    {
        const std::optional<TXMLNodeList> list = PreConditionList(AOwner, AKind);
        if (!list)
            return std::nullopt;
        return T(*list);
    }
    // Appends a new empty child of AKind to AOwner.
    static std::optional<T> Add(const TXMLNode& AOwner, TPreConditionKind AKind)
    {
        const std::optional<TXMLNodeList> list = PreConditionList(AOwner, AKind);
        if (!list)
            return std::nullopt;
        return T(list->AddNode());
    }
    static void Remove(const TXMLNode& AOwner, const TXMLNode& AChild)
    {
        if (const std::optional<TXMLNodeList> list = PreConditionList(AOwner, TGenHelper<>::GetKindFromINode(AChild)))
            list->Remove(AChild);
    }
};

// The payload of one node of the editor's precondition tree.
class TPreConditionDTO {
public:
    explicit TPreConditionDTO(const TXMLNode& ANode);
    TXMLNode Node;
    TPreConditionKind Kind;
    bool IsOperator;
    bool IsRoot;
    std::unique_ptr<TPersistentViewBagBase> viewBag;
};

// The script row whose changeSet is edited (the editor's dataset row).
struct TChangeSetScriptRow {
    QString CIDPROJ;
    QString CIDVERS;
    qint64 CIDBLOC = 0;
    qint64 NORDESCRI = 0;
    QString CLOGIUSUA;
    // Null while the script has no changeSet of its own.
    QVariant LIQUIBASE_CHANGESET_XML;
    // The row the changeSet is saved into.
    TIdentidade Linha {};
};

// The seven values the editor shows in its fields. A check box without a state is nullopt.
struct TChangeSetFields {
    QString editDbms;
    QString editAuthor;
    QString editContext;
    std::optional<bool> ckRunAllways;
    std::optional<bool> ckFailOnError;
    QString editFailMessage;
    QString cmbOnFail;
};

// The edited changeSet of one script and the operations on it.
class TArtefatoChangeSetModel {
public:
    explicit TArtefatoChangeSetModel(TChangeSetScriptRow& AScriptRow);

    // Replaces the held changeSet by the default one.
    void CreateEmptyChangeSet();
    // Replaces the held changeSet by AXML parsed; on a parse error (EXMLParseError) the held
    // changeSet stays.
    void LoadFromXML(const QString& AXML);
    // The row's stored changeSet, or the default one when the row has none.
    void LoadFromDataSet();
    void GetFieldsFromChangeSet();
    void SetFieldsToChangeSet();
    // Writes the fields into the changeSet and its text into the catalogue row, on the
    // condition that the row still holds the changeSet read (LIQUIBASE_CHANGESET_XML), and
    // then into the row; when the catalogue row changed or is gone, nothing is written.
    TResultadoGravacao SaveToDataSet(TCatalogueSession& ASession);

    const IXMLDatabaseChangeLog_changeSet& changeSet() const { return FChangeSet; }
    const TChangeSetScriptRow& ScriptRow() const { return FODSScripts; }
    TChangeSetFields Fields;
    // Called whenever the held changeSet is replaced, before the fields are loaded (the
    // editor rebuilds its tree there).
    std::function<void()> OnChangeSetReplaced;

private:
    void Replace(const IXMLDatabaseChangeLog_changeSet& AChangeSet);
    TChangeSetScriptRow& FODSScripts;
    IXMLDatabaseChangeLog_changeSet FChangeSet;
};

// "true"/"false" in any case, or a number (true unless 0); ADefault for anything else.
bool ReadBoolean(const QString& AText, bool ADefault);
