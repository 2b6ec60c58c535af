#pragma once
// Typed access to Liquibase 3.1 changelogs over a pugixml document.
//
// A wrapper is a view on one element node: it holds no values of its own. Reading an absent
// attribute or single child creates it (empty); repeated children are reached through list
// objects. Which wrapper type presents an element follows from the type of its parent (the
// parent "registers" its child tags), so the same element is always presented alike.
// Elements the program never calls are carried as plain nodes and serialised unchanged.
//
// Namespaces follow the XML rules through xmlns attributes: a single child created on read
// takes its parent's namespace; an element added to a list is in no namespace and, under a
// parent with a default namespace, carries the mark xmlns="".
#include "frame/UErros.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

// A node presented as a wrapper type it does not offer.
BRIMLOW_ERROR_KIND(EIntfCastError)
// A list index outside 0 .. count - 1.
BRIMLOW_ERROR_KIND(EListError)
// An integer accessor on a text that is not a decimal integer.
BRIMLOW_ERROR_KIND(EConvertError)
// A text that does not parse as XML.
BRIMLOW_ERROR_KIND(EXMLParseError)

// The Liquibase changelog namespace of the published 3.1 schema.
extern const QString TargetNamespace;

// One wrapper type: its interface name and the wrapper types of its registered child tags.
struct TXMLTypeInfo {
    QString Interface;
    std::unordered_map<std::string, const TXMLTypeInfo*> Children;
    const TXMLTypeInfo* ChildType(const char* ATag) const;
};

// A document: the pugixml tree plus the properties the program sets on it. Removed elements
// are parked in the same tree (outside the root) so that references to them stay valid.
class TXMLDocument {
public:
    QString Encoding;
    QString Version = QStringLiteral("1.0");
    // Serialise with every element on a line of its own, indented one step per level.
    bool NodeIndentation = false;

    pugi::xml_document& Doc() { return FDoc; }
    // The root element; null while the document is empty.
    pugi::xml_node Root() const { return FRoot; }
    pugi::xml_node CreateRoot(const QString& ATag, const QString& ANamespace);
    void Detach(pugi::xml_node ANode);

    // Sets encoding "UTF-8", version "1.0" and the indentation option.
    void SetGeneratorProperties();

private:
    friend std::shared_ptr<TXMLDocument> LoadXMLData(const QString& AXML);
    pugi::xml_document FDoc;
    pugi::xml_node FRoot;
    pugi::xml_node FDetached;
};
using TXMLDocumentPtr = std::shared_ptr<TXMLDocument>;

// How deep a parsed document may nest; far beyond any changeSet a person writes.
inline constexpr int C_MAX_NIVEIS_XML = 100;

// A new empty document (XML version "1.0", parser defaults).
TXMLDocumentPtr NewXMLDocument();
// Parses a text into a new document (parser defaults: blank-only text between elements is
// dropped, comments and processing instructions kept). Raises EXMLParseError, also for a
// document nested deeper than C_MAX_NIVEIS_XML.
TXMLDocumentPtr LoadXMLData(const QString& AXML);

class TXMLNodeList;

// The generic element wrapper (the document object model's node operations).
class TXMLNode {
public:
    TXMLNode() = default;
    TXMLNode(TXMLDocumentPtr ADocument, pugi::xml_node ANode, const TXMLTypeInfo* AType);

    bool IsNull() const { return !FNode; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(const TXMLNode& AOther) const { return FNode == AOther.FNode; }

    pugi::xml_node Node() const { return FNode; }
    const TXMLDocumentPtr& OwnerDocument() const { return FDocument; }
    // The wrapper type presenting this element; null for a plain node.
    const TXMLTypeInfo* TypeInfo() const { return FType; }

    QString NodeName() const;
    QString LocalName() const;
    QString NamespaceURI() const;
    // The element's own text (its first text child); "" when it has none.
    QString Text() const;
    void SetText(const QString& AText) const;
    // The element with its subtree, without an XML declaration.
    QString XML() const;

    bool HasAttribute(const QString& AName) const;
    // Reads an attribute, creating it empty (after the existing ones) when absent.
    QString GetAttribute(const QString& AName) const;
    // Writes an attribute; creates it after the existing ones when absent.
    void SetAttribute(const QString& AName, const QString& AValue) const;
    QStringList AttributeNames() const;
    // The element children, each presented through this element's registration.
    std::vector<TXMLNode> ChildElements() const;
    // Appends a copy of AChild (from any document) as the last child and returns the copy.
    // The copy keeps AChild's namespace: an element in no namespace under a parent with a
    // default namespace gets the mark xmlns="".
    TXMLNode AppendChildCopy(const TXMLNode& AChild) const;

    template <class I> bool Supports() const { return !IsNull() && FType == &I::Type(); }
    // Presents this element as I; raises EIntfCastError when its wrapper type is not I.
    template <class I> I As() const { return I(*this); }

protected:
    // The first child element with the tag, created as the last child when there is none.
    TXMLNode SingleChild(const char* ATag) const;
    QString TextChild(const char* ATag) const;
    void SetTextChild(const char* ATag, const QString& AValue) const;
    TXMLNodeList ListOf(const char* ATag) const;
    qint32 GetInt32(const char* AName) const;
    void SetInt32(const char* AName, qint32 AValue) const;
    qint64 GetInt64(const char* AName) const;
    void SetInt64(const char* AName, qint64 AValue) const;
    void CheckType(const TXMLTypeInfo& AExpected) const;

    TXMLDocumentPtr FDocument;
    mutable pugi::xml_node FNode;
    const TXMLTypeInfo* FType = nullptr;
};

// The children of one element with one tag, in document order.
class TXMLNodeList {
public:
    TXMLNodeList(TXMLDocumentPtr ADocument, pugi::xml_node AOwner, std::string ATag, const TXMLTypeInfo* AItemType);

    int GetCount() const;
    TXMLNode GetNode(int AIndex) const;
    // A new empty item as the last child of the owner.
    TXMLNode AddNode() const;
    // A new empty item at position AIndex of the list (AIndex = count appends).
    TXMLNode InsertNode(int AIndex) const;
    void Delete(int AIndex) const;
    // Removes the item; returns its former index, -1 when ANode is not an item.
    int Remove(const TXMLNode& ANode) const;
    void Clear() const;

    const TXMLTypeInfo* ItemType() const { return FItemType; }
    const std::string& Tag() const { return FTag; }

private:
    pugi::xml_node Item(int AIndex) const;
    TXMLNode Present(pugi::xml_node ANode) const { return TXMLNode(FDocument, ANode, FItemType); }
    pugi::xml_node NewItem(pugi::xml_node ABefore) const;

    TXMLDocumentPtr FDocument;
    mutable pugi::xml_node FOwner;
    std::string FTag;
    const TXMLTypeInfo* FItemType;
};

// A list whose items are presented as TItem.
template <class TItem> class TXMLList : public TXMLNodeList {
public:
    // Raises EIntfCastError when the list's items are not presented as TItem.
    explicit TXMLList(const TXMLNodeList& AList)
        : TXMLNodeList(AList)
    {
        if constexpr (!std::is_same_v<TItem, TXMLNode>)
            if (ItemType() != &TItem::Type())
                throw EIntfCastError(QStringLiteral("Interface não suportada: %1").arg(TItem::Type().Interface));
    }
    TItem Add() const { return TItem(AddNode()); }
    TItem Insert(int AIndex) const { return TItem(InsertNode(AIndex)); }
    TItem Get_Item(int AIndex) const { return TItem(GetNode(AIndex)); }
    TItem operator[](int AIndex) const { return Get_Item(AIndex); }
};

// ---------------------------------------------------------------------------------------
// Wrapper types the program calls.

#define BRIMLOW_XML_WRAPPER(Name, Base)                                                                                \
public:                                                                                                                \
    Name() = default;                                                                                                  \
    explicit Name(const TXMLNode& ANode)                                                                               \
        : Base(ANode)                                                                                                  \
    {                                                                                                                  \
        CheckType(Type());                                                                                             \
    }                                                                                                                  \
    static const TXMLTypeInfo& Type();

#define BRIMLOW_XML_ATTR(Item, Attr)                                                                                   \
    QString Get_##Item() const                                                                                         \
    {                                                                                                                  \
        return GetAttribute(QStringLiteral(Attr));                                                                     \
    }                                                                                                                  \
    void Set_##Item(const QString& AValue) const                                                                       \
    {                                                                                                                  \
        SetAttribute(QStringLiteral(Attr), AValue);                                                                    \
    }

#define BRIMLOW_XML_LIST(Item, Tag, ListType)                                                                          \
    ListType Get_##Item() const                                                                                        \
    {                                                                                                                  \
        return ListType(ListOf(Tag));                                                                                  \
    }

class IXMLAnd_;
class IXMLOr_;
class IXMLNot_;
class IXMLDbms;
class IXMLTableExists;
class IXMLColumnExists;
class IXMLSequenceExists;
class IXMLForeignKeyConstraintExists;
class IXMLIndexExists;
class IXMLPrimaryKeyExists;
class IXMLViewExists;
class IXMLTableIsEmpty;
class IXMLRowCount;
class IXMLSqlCheck;

using IXMLAnd_List = TXMLList<IXMLAnd_>;
using IXMLOr_List = TXMLList<IXMLOr_>;
using IXMLNot_List = TXMLList<IXMLNot_>;
using IXMLDbmsList = TXMLList<IXMLDbms>;
using IXMLRunningAsList = TXMLList<TXMLNode>;
using IXMLChangeSetExecutedList = TXMLList<TXMLNode>;
using IXMLTableExistsList = TXMLList<IXMLTableExists>;
using IXMLColumnExistsList = TXMLList<IXMLColumnExists>;
using IXMLSequenceExistsList = TXMLList<IXMLSequenceExists>;
using IXMLForeignKeyConstraintExistsList = TXMLList<IXMLForeignKeyConstraintExists>;
using IXMLIndexExistsList = TXMLList<IXMLIndexExists>;
using IXMLPrimaryKeyExistsList = TXMLList<IXMLPrimaryKeyExists>;
using IXMLViewExistsList = TXMLList<IXMLViewExists>;
using IXMLTableIsEmptyList = TXMLList<IXMLTableIsEmpty>;
using IXMLRowCountList = TXMLList<IXMLRowCount>;
using IXMLSqlCheckList = TXMLList<IXMLSqlCheck>;
using IXMLChangeLogPropertyDefinedList = TXMLList<TXMLNode>;
using IXMLExpectedQuotingStrategyList = TXMLList<TXMLNode>;
using IXMLCustomPreconditionList = TXMLList<TXMLNode>;

// The 19 condition lists shared by both preConditions elements and by and, or, not.
class TXMLPreConditionChildren : public TXMLNode {
public:
    TXMLPreConditionChildren() = default;
    explicit TXMLPreConditionChildren(const TXMLNode& ANode)
        : TXMLNode(ANode)
    {
    }
    BRIMLOW_XML_LIST(And_, "and", IXMLAnd_List)
    BRIMLOW_XML_LIST(Or_, "or", IXMLOr_List)
    BRIMLOW_XML_LIST(Not_, "not", IXMLNot_List)
    BRIMLOW_XML_LIST(Dbms, "dbms", IXMLDbmsList)
    BRIMLOW_XML_LIST(RunningAs, "runningAs", IXMLRunningAsList)
    BRIMLOW_XML_LIST(ChangeSetExecuted, "changeSetExecuted", IXMLChangeSetExecutedList)
    BRIMLOW_XML_LIST(TableExists, "tableExists", IXMLTableExistsList)
    BRIMLOW_XML_LIST(ColumnExists, "columnExists", IXMLColumnExistsList)
    BRIMLOW_XML_LIST(SequenceExists, "sequenceExists", IXMLSequenceExistsList)
    BRIMLOW_XML_LIST(ForeignKeyConstraintExists, "foreignKeyConstraintExists", IXMLForeignKeyConstraintExistsList)
    BRIMLOW_XML_LIST(IndexExists, "indexExists", IXMLIndexExistsList)
    BRIMLOW_XML_LIST(PrimaryKeyExists, "primaryKeyExists", IXMLPrimaryKeyExistsList)
    BRIMLOW_XML_LIST(ViewExists, "viewExists", IXMLViewExistsList)
    BRIMLOW_XML_LIST(TableIsEmpty, "tableIsEmpty", IXMLTableIsEmptyList)
    BRIMLOW_XML_LIST(RowCount, "rowCount", IXMLRowCountList)
    BRIMLOW_XML_LIST(SqlCheck, "sqlCheck", IXMLSqlCheckList)
    BRIMLOW_XML_LIST(ChangeLogPropertyDefined, "changeLogPropertyDefined", IXMLChangeLogPropertyDefinedList)
    BRIMLOW_XML_LIST(ExpectedQuotingStrategy, "expectedQuotingStrategy", IXMLExpectedQuotingStrategyList)
    BRIMLOW_XML_LIST(CustomPrecondition, "customPrecondition", IXMLCustomPreconditionList)
};

class TXMLPreConditionsAttributes : public TXMLPreConditionChildren {
public:
    TXMLPreConditionsAttributes() = default;
    explicit TXMLPreConditionsAttributes(const TXMLNode& ANode)
        : TXMLPreConditionChildren(ANode)
    {
    }
    BRIMLOW_XML_ATTR(OnFailMessage, "onFailMessage")
    BRIMLOW_XML_ATTR(OnErrorMessage, "onErrorMessage")
    BRIMLOW_XML_ATTR(OnFail, "onFail")
    BRIMLOW_XML_ATTR(OnError, "onError")
    BRIMLOW_XML_ATTR(OnSqlOutput, "onSqlOutput")
};

class IXMLDatabaseChangeLog_preConditions : public TXMLPreConditionsAttributes {
    BRIMLOW_XML_WRAPPER(IXMLDatabaseChangeLog_preConditions, TXMLPreConditionsAttributes)
};

class IXMLDatabaseChangeLog_changeSet_preConditions : public TXMLPreConditionsAttributes {
    BRIMLOW_XML_WRAPPER(IXMLDatabaseChangeLog_changeSet_preConditions, TXMLPreConditionsAttributes)
};

class IXMLAnd_ : public TXMLPreConditionChildren {
    BRIMLOW_XML_WRAPPER(IXMLAnd_, TXMLPreConditionChildren)
};

class IXMLOr_ : public TXMLPreConditionChildren {
    BRIMLOW_XML_WRAPPER(IXMLOr_, TXMLPreConditionChildren)
};

class IXMLNot_ : public TXMLPreConditionChildren {
    BRIMLOW_XML_WRAPPER(IXMLNot_, TXMLPreConditionChildren)
};

class IXMLDbms : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLDbms, TXMLNode)
    BRIMLOW_XML_ATTR(Type_, "type")
};

class IXMLTableExists : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLTableExists, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(TableName, "tableName")
};

class IXMLColumnExists : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLColumnExists, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(TableName, "tableName")
    BRIMLOW_XML_ATTR(ColumnName, "columnName")
};

class IXMLSequenceExists : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLSequenceExists, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(SequenceName, "sequenceName")
};

class IXMLForeignKeyConstraintExists : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLForeignKeyConstraintExists, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(ForeignKeyTableName, "foreignKeyTableName")
    BRIMLOW_XML_ATTR(ForeignKeyName, "foreignKeyName")
};

class IXMLPrimaryKeyExists : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLPrimaryKeyExists, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(PrimaryKeyName, "primaryKeyName")
    BRIMLOW_XML_ATTR(TableName, "tableName")
};

class IXMLIndexExists : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLIndexExists, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(IndexName, "indexName")
    BRIMLOW_XML_ATTR(TableName, "tableName")
    BRIMLOW_XML_ATTR(ColumnNames, "columnNames")
};

class IXMLViewExists : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLViewExists, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(ViewName, "viewName")
};

class IXMLTableIsEmpty : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLTableIsEmpty, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(TableName, "tableName")
};

class IXMLRowCount : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLRowCount, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(TableName, "tableName")
    // Raises EConvertError when the text is not a decimal integer (the empty text included).
    qint32 Get_ExpectedRows() const { return GetInt32("expectedRows"); }
    void Set_ExpectedRows(qint32 AValue) const { SetInt32("expectedRows", AValue); }
};

// The element's text (TXMLNode::Text) is the SQL query.
class IXMLSqlCheck : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLSqlCheck, TXMLNode)
    BRIMLOW_XML_ATTR(ExpectedResult, "expectedResult")
};

class IXMLSqlFile : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLSqlFile, TXMLNode)
    BRIMLOW_XML_ATTR(Path, "path")
    BRIMLOW_XML_ATTR(StripComments, "stripComments")
    BRIMLOW_XML_ATTR(SplitStatements, "splitStatements")
    BRIMLOW_XML_ATTR(Encoding, "encoding")
    BRIMLOW_XML_ATTR(EndDelimiter, "endDelimiter")
    BRIMLOW_XML_ATTR(RelativeToChangelogFile, "relativeToChangelogFile")
    BRIMLOW_XML_ATTR(Dbms, "dbms")
};

class IXMLDatabaseChangeLog_include : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLDatabaseChangeLog_include, TXMLNode)
    BRIMLOW_XML_ATTR(File_, "file")
    BRIMLOW_XML_ATTR(RelativeToChangelogFile, "relativeToChangelogFile")
};

class IXMLAddAutoIncrement : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLAddAutoIncrement, TXMLNode)
    BRIMLOW_XML_ATTR(CatalogName, "catalogName")
    BRIMLOW_XML_ATTR(SchemaName, "schemaName")
    BRIMLOW_XML_ATTR(TableName, "tableName")
    BRIMLOW_XML_ATTR(ColumnName, "columnName")
    BRIMLOW_XML_ATTR(ColumnDataType, "columnDataType")
    qint64 Get_StartWith() const { return GetInt64("startWith"); }
    void Set_StartWith(qint64 AValue) const { SetInt64("startWith", AValue); }
    qint64 Get_IncrementBy() const { return GetInt64("incrementBy"); }
    void Set_IncrementBy(qint64 AValue) const { SetInt64("incrementBy", AValue); }
};

using IXMLSqlFileList = TXMLList<IXMLSqlFile>;
using IXMLAddAutoIncrementList = TXMLList<IXMLAddAutoIncrement>;

// The change kinds of a changeSet other than sqlFile and addAutoIncrement (tag, accessor name).
// clang-format off
#define BRIMLOW_XML_CHANGE_KINDS(X)                         \
    X("createTable", CreateTable)                           \
    X("dropTable", DropTable)                               \
    X("createView", CreateView)                             \
    X("renameView", RenameView)                             \
    X("dropView", DropView)                                 \
    X("insert", Insert)                                     \
    X("addColumn", AddColumn)                               \
    X("sql", Sql)                                           \
    X("createProcedure", CreateProcedure)                   \
    X("dropProcedure", DropProcedure)                       \
    X("renameTable", RenameTable)                           \
    X("renameColumn", RenameColumn)                         \
    X("dropColumn", DropColumn)                             \
    X("mergeColumns", MergeColumns)                         \
    X("modifyDataType", ModifyDataType)                     \
    X("createSequence", CreateSequence)                     \
    X("alterSequence", AlterSequence)                       \
    X("dropSequence", DropSequence)                         \
    X("createIndex", CreateIndex)                           \
    X("dropIndex", DropIndex)                               \
    X("addNotNullConstraint", AddNotNullConstraint)         \
    X("dropNotNullConstraint", DropNotNullConstraint)       \
    X("addForeignKeyConstraint", AddForeignKeyConstraint)   \
    X("dropForeignKeyConstraint", DropForeignKeyConstraint) \
    X("dropAllForeignKeyConstraints", DropAllForeignKeyConstraints)\
    X("addPrimaryKey", AddPrimaryKey)                       \
    X("dropPrimaryKey", DropPrimaryKey)                     \
    X("addLookupTable", AddLookupTable)                     \
    X("addDefaultValue", AddDefaultValue)                   \
    X("dropDefaultValue", DropDefaultValue)                 \
    X("addUniqueConstraint", AddUniqueConstraint)           \
    X("dropUniqueConstraint", DropUniqueConstraint)         \
    X("customChange", CustomChange)                         \
    X("update", Update)                                     \
    X("delete", Delete)                                     \
    X("loadData", LoadData)                                 \
    X("loadUpdateData", LoadUpdateData)                     \
    X("executeCommand", ExecuteCommand)                     \
    X("stop", Stop)
// clang-format on

class IXMLDatabaseChangeLog_changeSet : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLDatabaseChangeLog_changeSet, TXMLNode)
    BRIMLOW_XML_ATTR(Id, "id")
    BRIMLOW_XML_ATTR(Author, "author")
    BRIMLOW_XML_ATTR(Context, "context")
    BRIMLOW_XML_ATTR(Dbms, "dbms")
    BRIMLOW_XML_ATTR(RunOnChange, "runOnChange")
    BRIMLOW_XML_ATTR(RunAlways, "runAlways")
    BRIMLOW_XML_ATTR(FailOnError, "failOnError")
    BRIMLOW_XML_ATTR(OnValidationFail, "onValidationFail")
    BRIMLOW_XML_ATTR(RunInTransaction, "runInTransaction")
    BRIMLOW_XML_ATTR(LogicalFilePath, "logicalFilePath")
    BRIMLOW_XML_ATTR(ObjectQuotingStrategy, "objectQuotingStrategy")

    BRIMLOW_XML_LIST(ValidCheckSum, "validCheckSum", TXMLList<TXMLNode>)
    IXMLDatabaseChangeLog_changeSet_preConditions Get_PreConditions() const
    {
        return IXMLDatabaseChangeLog_changeSet_preConditions(SingleChild("preConditions"));
    }
    TXMLNode Get_TagDatabase() const { return SingleChild("tagDatabase"); }
    QString Get_Comment() const { return TextChild("comment"); }
    void Set_Comment(const QString& AValue) const { SetTextChild("comment", AValue); }
    TXMLNode Get_Rollback() const { return SingleChild("rollback"); }
    BRIMLOW_XML_LIST(ModifySql, "modifySql", TXMLList<TXMLNode>)

#define BRIMLOW_XML_CHANGE_LIST(Tag, Item) BRIMLOW_XML_LIST(Item, Tag, TXMLList<TXMLNode>)
    BRIMLOW_XML_CHANGE_KINDS(BRIMLOW_XML_CHANGE_LIST)
#undef BRIMLOW_XML_CHANGE_LIST
    IXMLSqlFileList Get_SqlFile() const
    {
        return IXMLSqlFileList(ListOf("sqlFile"));
    }
    IXMLAddAutoIncrementList Get_AddAutoIncrement() const
    {
        return IXMLAddAutoIncrementList(ListOf("addAutoIncrement"));
    }
};

using IXMLDatabaseChangeLog_changeSetList = TXMLList<IXMLDatabaseChangeLog_changeSet>;
using IXMLDatabaseChangeLog_includeList = TXMLList<IXMLDatabaseChangeLog_include>;

class IXMLDatabaseChangeLog : public TXMLNode {
    BRIMLOW_XML_WRAPPER(IXMLDatabaseChangeLog, TXMLNode)
    BRIMLOW_XML_ATTR(LogicalFilePath, "logicalFilePath")
    BRIMLOW_XML_ATTR(ObjectQuotingStrategy, "objectQuotingStrategy")
    IXMLDatabaseChangeLog_preConditions Get_PreConditions() const
    {
        return IXMLDatabaseChangeLog_preConditions(SingleChild("preConditions"));
    }
    BRIMLOW_XML_LIST(Property_, "property", TXMLList<TXMLNode>)
    BRIMLOW_XML_LIST(ChangeSet, "changeSet", IXMLDatabaseChangeLog_changeSetList)
    BRIMLOW_XML_LIST(Include, "include", IXMLDatabaseChangeLog_includeList)
    BRIMLOW_XML_LIST(IncludeAll, "includeAll", TXMLList<TXMLNode>)
};

// A new document whose root is a databaseChangeLog in the Liquibase namespace.
IXMLDatabaseChangeLog NewdatabaseChangeLog();

// The root of ADocument presented as I, created with ATag in ANamespace when the document is
// empty.
TXMLNode BindRoot(
    const TXMLDocumentPtr& ADocument, const QString& ATag, const TXMLTypeInfo& AType, const QString& ANamespace);
template <class I>
I GetDocBinding(const TXMLDocumentPtr& ADocument, const QString& ATag, const QString& ANamespace = {})
{
    return I(BindRoot(ADocument, ATag, I::Type(), ANamespace));
}
