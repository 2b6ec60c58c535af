/*
 * Implements an XML binding over pugixml for the Liquibase 3.1 changelog. TXMLDocument owns a pugi
 * document and its root. TXMLNode pairs a node with its shared document and a TXMLTypeInfo, and
 * the type info decides which wrapper type each child tag gets. TXMLNodeList presents the children
 * with one local tag as an indexed list. A registry built once on first use maps tags to types,
 * and each interface's Type() returns its entry. Reading accessors create a missing attribute or
 * child, so reading can change the document, and deleted items are moved under a "detached"
 * element.
 */
#include "liquibase/dbchangelog31.h"

#include <cstring>
#include <deque>

const QString TargetNamespace = QStringLiteral("http://www.liquibase.org/xml/ns/dbchangelog");

namespace {

// Decodes the UTF-8 text that pugixml returns.
QString FromUtf8(const char* AText)
{
    return QString::fromUtf8(AText);
}

// QString::toStdString yields UTF-8, the encoding the parser and printer use in this file.
std::string ToUtf8(const QString& AText)
{
    return AText.toStdString();
}

// Every wrapper type and the child tags each registers.
struct TRegistry {
    // Types taken by address in Register and in Type(). The registry lives as the static in
    // Registry(), so these addresses stay the same for the whole run.
    TXMLTypeInfo DatabaseChangeLog {QStringLiteral("IXMLDatabaseChangeLog"), {}};
    TXMLTypeInfo ChangeLogPreConditions {QStringLiteral("IXMLDatabaseChangeLog_preConditions"), {}};
    TXMLTypeInfo ChangeSetPreConditions {QStringLiteral("IXMLDatabaseChangeLog_changeSet_preConditions"), {}};
    TXMLTypeInfo And_ {QStringLiteral("IXMLAnd_"), {}};
    TXMLTypeInfo Or_ {QStringLiteral("IXMLOr_"), {}};
    TXMLTypeInfo Not_ {QStringLiteral("IXMLNot_"), {}};
    TXMLTypeInfo Dbms {QStringLiteral("IXMLDbms"), {}};
    TXMLTypeInfo TableExists {QStringLiteral("IXMLTableExists"), {}};
    TXMLTypeInfo ColumnExists {QStringLiteral("IXMLColumnExists"), {}};
    TXMLTypeInfo SequenceExists {QStringLiteral("IXMLSequenceExists"), {}};
    TXMLTypeInfo ForeignKeyConstraintExists {QStringLiteral("IXMLForeignKeyConstraintExists"), {}};
    TXMLTypeInfo IndexExists {QStringLiteral("IXMLIndexExists"), {}};
    TXMLTypeInfo PrimaryKeyExists {QStringLiteral("IXMLPrimaryKeyExists"), {}};
    TXMLTypeInfo ViewExists {QStringLiteral("IXMLViewExists"), {}};
    TXMLTypeInfo TableIsEmpty {QStringLiteral("IXMLTableIsEmpty"), {}};
    TXMLTypeInfo RowCount {QStringLiteral("IXMLRowCount"), {}};
    TXMLTypeInfo SqlCheck {QStringLiteral("IXMLSqlCheck"), {}};
    TXMLTypeInfo ChangeSet {QStringLiteral("IXMLDatabaseChangeLog_changeSet"), {}};
    TXMLTypeInfo SqlFile {QStringLiteral("IXMLSqlFile"), {}};
    TXMLTypeInfo Include {QStringLiteral("IXMLDatabaseChangeLog_include"), {}};
    TXMLTypeInfo AddAutoIncrement {QStringLiteral("IXMLAddAutoIncrement"), {}};
    // Types of the elements the program never calls: registered so that each element is
    // presented alike, without accessors of their own.
    std::deque<TXMLTypeInfo> Other;

    // Makes a generic type named "IXML" plus the tag with its first letter upper-cased:
    // "createTable" gives "IXMLCreateTable". Each call adds a new entry, and the deque keeps
    // earlier entries at their addresses, so pointers already registered stay valid.
    const TXMLTypeInfo* OtherType(const char* ATag)
    {
        QString name = FromUtf8(ATag);
        name[0] = name[0].toUpper();
        Other.push_back({QStringLiteral("IXML") + name, {}});
        return &Other.back();
    }

    // emplace leaves an existing entry for the same tag unchanged, so the first registration of a
    // tag wins.
    void Register(TXMLTypeInfo& AParent, const char* ATag, const TXMLTypeInfo* AChild)
    {
        AParent.Children.emplace(ATag, AChild);
    }

    // The same condition tags go under every precondition container and every logical operator.
    // The five shared types are passed in, so each of those tags has one type across all owners
    // instead of one per owner.
    void RegisterConditions(TXMLTypeInfo& AParent, const TXMLTypeInfo* ARunningAs, const TXMLTypeInfo* AExecuted,
        const TXMLTypeInfo* APropertyDefined, const TXMLTypeInfo* AQuoting, const TXMLTypeInfo* ACustom)
    {
        Register(AParent, "and", &And_);
        Register(AParent, "or", &Or_);
        Register(AParent, "not", &Not_);
        Register(AParent, "dbms", &Dbms);
        Register(AParent, "runningAs", ARunningAs);
        Register(AParent, "changeSetExecuted", AExecuted);
        Register(AParent, "tableExists", &TableExists);
        Register(AParent, "columnExists", &ColumnExists);
        Register(AParent, "sequenceExists", &SequenceExists);
        Register(AParent, "foreignKeyConstraintExists", &ForeignKeyConstraintExists);
        Register(AParent, "indexExists", &IndexExists);
        Register(AParent, "primaryKeyExists", &PrimaryKeyExists);
        Register(AParent, "viewExists", &ViewExists);
        Register(AParent, "tableIsEmpty", &TableIsEmpty);
        Register(AParent, "rowCount", &RowCount);
        Register(AParent, "sqlCheck", &SqlCheck);
        Register(AParent, "changeLogPropertyDefined", APropertyDefined);
        Register(AParent, "expectedQuotingStrategy", AQuoting);
        Register(AParent, "customPrecondition", ACustom);
    }

    TRegistry()
    {
        // Made once here and shared by the five owners below.
        const TXMLTypeInfo* runningAs = OtherType("runningAs");
        const TXMLTypeInfo* executed = OtherType("changeSetExecuted");
        const TXMLTypeInfo* propertyDefined = OtherType("changeLogPropertyDefined");
        const TXMLTypeInfo* quoting = OtherType("expectedQuotingStrategy");
        const TXMLTypeInfo* custom = OtherType("customPrecondition");
        // and/or/not register the condition set themselves, which is what lets conditions nest to
        // any depth: <and><not><tableExists/></not></and>.
        for (TXMLTypeInfo* owner : {&ChangeLogPreConditions, &ChangeSetPreConditions, &And_, &Or_, &Not_})
            RegisterConditions(*owner, runningAs, executed, propertyDefined, quoting, custom);

        Register(DatabaseChangeLog, "preConditions", &ChangeLogPreConditions);
        Register(DatabaseChangeLog, "property", OtherType("property"));
        Register(DatabaseChangeLog, "changeSet", &ChangeSet);
        Register(DatabaseChangeLog, "include", &Include);
        Register(DatabaseChangeLog, "includeAll", OtherType("includeAll"));

        Register(ChangeSet, "validCheckSum", OtherType("validCheckSum"));
        Register(ChangeSet, "preConditions", &ChangeSetPreConditions);
        Register(ChangeSet, "tagDatabase", OtherType("tagDatabase"));
        // Each change tag gets its own generic type.
        for (const char* tag : {"createTable", "dropTable", "createView", "renameView", "dropView", "insert",
                 "addColumn", "sql", "createProcedure", "dropProcedure", "renameTable", "renameColumn", "dropColumn",
                 "mergeColumns", "modifyDataType", "createSequence", "alterSequence", "dropSequence", "createIndex",
                 "dropIndex", "addNotNullConstraint", "dropNotNullConstraint", "addForeignKeyConstraint",
                 "dropForeignKeyConstraint", "dropAllForeignKeyConstraints", "addPrimaryKey", "dropPrimaryKey",
                 "addLookupTable", "addDefaultValue", "dropDefaultValue", "addUniqueConstraint", "dropUniqueConstraint",
                 "customChange", "update", "delete", "loadData", "loadUpdateData", "executeCommand", "stop"})
            Register(ChangeSet, tag, OtherType(tag));
        Register(ChangeSet, "sqlFile", &SqlFile);
        Register(ChangeSet, "addAutoIncrement", &AddAutoIncrement);
        Register(ChangeSet, "rollback", OtherType("rollback"));
        Register(ChangeSet, "modifySql", OtherType("modifySql"));
    }
};

// Built on the first call, and local-static initialisation is thread-safe. Every Type() and every
// registration goes through it.
TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

bool IsElement(pugi::xml_node ANode)
{
    return ANode.type() == pugi::node_element;
}

// Compares only the local name, after any prefix: "x:changeSet" matches "changeSet". The namespace
// is not compared, and a node that is not an element never matches.
bool HasTag(pugi::xml_node ANode, const char* ATag)
{
    if (!IsElement(ANode))
        return false;
    const char* name = ANode.name();
    const char* colon = std::strchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, ATag) == 0;
}

// The namespace in scope for an element: the nearest xmlns declaration for its prefix.
QString NamespaceOf(pugi::xml_node ANode)
{
    // An unprefixed name looks for "xmlns"; prefix "p" looks for "xmlns:p".
    const std::string name = ANode.name();
    const size_t colon = name.find(':');
    const std::string declaration = colon == std::string::npos ? "xmlns" : "xmlns:" + name.substr(0, colon);
    // Walks up through ancestors and stops at the document node, which is not an element. It gives
    // an empty result when nothing is declared.
    for (pugi::xml_node node = ANode; node && IsElement(node); node = node.parent())
        if (const pugi::xml_attribute attribute = node.attribute(declaration.c_str()))
            return FromUtf8(attribute.value());
    return {};
}

// Gives a new element the namespace ANamespace, declaring it when its scope says otherwise.
void PlaceInNamespace(pugi::xml_node AElement, const QString& ANamespace)
{
    // Nothing is added when the scope already gives the wanted namespace, which keeps inherited
    // declarations from being repeated.
    if (NamespaceOf(AElement) == ANamespace)
        return;
    pugi::xml_attribute declaration = AElement.attribute("xmlns");
    // Prepended, so the declaration prints as the element's first attribute.
    if (!declaration)
        declaration = AElement.prepend_attribute("xmlns");
    declaration.set_value(ToUtf8(ANamespace).c_str());
}

// Collects printed XML into a std::string for XML().
struct TStringWriter : pugi::xml_writer {
    std::string Text;
    void write(const void* AData, size_t ASize) override { Text.append(static_cast<const char*>(AData), ASize); }
};

} // namespace

// ---------------------------------------------------------------------------------------

const TXMLTypeInfo* TXMLTypeInfo::ChildType(const char* ATag) const
{
    // Looked up by the tag exactly as written; an unregistered tag gives null, and the child is
    // then untyped.
    const auto it = Children.find(ATag);
    return it == Children.end() ? nullptr : it->second;
}

pugi::xml_node TXMLDocument::CreateRoot(const QString& ATag, const QString& ANamespace)
{
    // Prepended, so the root comes before any element added to the document later, such as the
    // detached one.
    FRoot = FDoc.prepend_child(ToUtf8(ATag).c_str());
    PlaceInNamespace(FRoot, ANamespace);
    return FRoot;
}

void TXMLDocument::Detach(pugi::xml_node ANode)
{
    // Created on first use as a second top-level element of the document; everything deleted ends
    // up under it.
    if (!FDetached)
        FDetached = FDoc.append_child("detached");
    FDetached.append_move(ANode);
}

void TXMLDocument::SetGeneratorProperties()
{
    Encoding = QStringLiteral("UTF-8");
    Version = QStringLiteral("1.0");
    NodeIndentation = true;
}

TXMLDocumentPtr NewXMLDocument()
{
    return std::make_shared<TXMLDocument>();
}

// Comments and processing instructions are parsed too, so they are kept in the document.
TXMLDocumentPtr LoadXMLData(const QString& AXML)
{
    TXMLDocumentPtr document = NewXMLDocument();
    const QByteArray bytes = AXML.toUtf8();
    const pugi::xml_parse_result result
        = document->FDoc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
            pugi::parse_default | pugi::parse_comments | pugi::parse_pi, pugi::encoding_utf8);
    if (!result) {
        // Line and column (in characters) of the byte where the parser stopped.
        const QByteArray before = bytes.left(static_cast<qsizetype>(result.offset));
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        throw EXMLParseError(QStringLiteral("%1 (linha %2, coluna %3)")
                                 .arg(FromUtf8(result.description()))
                                 .arg(before.count('\n') + 1)
                                 .arg(QString::fromUtf8(before.mid(lineStart)).size() + 1));
    }
    // Everything that walks a document follows its nesting: a deeper one is refused here.
    struct TProfundidade : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node&) override
        {
            // Stops the walk at the first node whose depth reaches C_MAX_NIVEIS_XML and remembers
            // that it did.
            Excede = depth() >= C_MAX_NIVEIS_XML;
            return !Excede;
        }
        bool Excede = false;
    } profundidade;
    document->FDoc.traverse(profundidade);
    if (profundidade.Excede)
        throw EXMLParseError(QStringLiteral("documento aninhado além de %1 níveis").arg(C_MAX_NIVEIS_XML));
    // FRoot is the first element of the parsed text, or null when there is none.
    document->FRoot = document->FDoc.document_element();
    return document;
}

// Starts from an empty document, so the binding below has no root to reuse.
IXMLDatabaseChangeLog NewdatabaseChangeLog()
{
    const TXMLDocumentPtr document = NewXMLDocument();
    return GetDocBinding<IXMLDatabaseChangeLog>(document, QStringLiteral("databaseChangeLog"), TargetNamespace);
}

// An existing root is used whatever its tag; a root is created only when the document has none.
TXMLNode BindRoot(
    const TXMLDocumentPtr& ADocument, const QString& ATag, const TXMLTypeInfo& AType, const QString& ANamespace)
{
    pugi::xml_node root = ADocument->Root();
    if (!root)
        root = ADocument->CreateRoot(ATag, ANamespace);
    return TXMLNode(ADocument, root, &AType);
}

// ---------------------------------------------------------------------------------------

TXMLNode::TXMLNode(TXMLDocumentPtr ADocument, pugi::xml_node ANode, const TXMLTypeInfo* AType)
    : FDocument(std::move(ADocument))
    , FNode(ANode)
    , FType(AType)
{
}

// Types compare by address: a node matches only the registry's own entry for that interface.
void TXMLNode::CheckType(const TXMLTypeInfo& AExpected) const
{
    if (FType != &AExpected)
        throw EIntfCastError(QStringLiteral("Interface não suportada: %1").arg(AExpected.Interface));
}

QString TXMLNode::NodeName() const
{
    return FromUtf8(FNode.name());
}

// With no colon, indexOf gives -1 and mid(0) returns the whole name.
QString TXMLNode::LocalName() const
{
    const QString name = NodeName();
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

QString TXMLNode::NamespaceURI() const
{
    return NamespaceOf(FNode);
}

// Empty when the node has no text child.
QString TXMLNode::Text() const
{
    return FromUtf8(FNode.text().get());
}

void TXMLNode::SetText(const QString& AText) const
{
    FNode.text().set(ToUtf8(AText).c_str());
}

// Indents only when the document asks for it, and drops the trailing newline pugixml adds.
QString TXMLNode::XML() const
{
    TStringWriter writer;
    const unsigned flags = FDocument && FDocument->NodeIndentation ? pugi::format_indent : pugi::format_raw;
    FNode.print(writer, "  ", flags, pugi::encoding_utf8);
    if (!writer.Text.empty() && writer.Text.back() == '\n')
        writer.Text.pop_back();
    return QString::fromStdString(writer.Text);
}

bool TXMLNode::HasAttribute(const QString& AName) const
{
    return static_cast<bool>(FNode.attribute(ToUtf8(AName).c_str()));
}

// A missing attribute is created empty before it is read, so reading changes the document.
// HasAttribute tests without creating one.
QString TXMLNode::GetAttribute(const QString& AName) const
{
    const std::string name = ToUtf8(AName);
    pugi::xml_attribute attribute = FNode.attribute(name.c_str());
    if (!attribute)
        attribute = FNode.append_attribute(name.c_str());
    return FromUtf8(attribute.value());
}

void TXMLNode::SetAttribute(const QString& AName, const QString& AValue) const
{
    const std::string name = ToUtf8(AName);
    pugi::xml_attribute attribute = FNode.attribute(name.c_str());
    if (!attribute)
        attribute = FNode.append_attribute(name.c_str());
    attribute.set_value(ToUtf8(AValue).c_str());
}

QStringList TXMLNode::AttributeNames() const
{
    QStringList names;
    for (const pugi::xml_attribute attribute : FNode.attributes())
        names << FromUtf8(attribute.name());
    return names;
}

// Each element child is typed through this node's registry entry; it is untyped when this node has
// no type or the tag is unregistered.
std::vector<TXMLNode> TXMLNode::ChildElements() const
{
    std::vector<TXMLNode> children;
    for (const pugi::xml_node child : FNode.children())
        if (IsElement(child))
            children.emplace_back(FDocument, child, FType ? FType->ChildType(child.name()) : nullptr);
    return children;
}

TXMLNode TXMLNode::AppendChildCopy(const TXMLNode& AChild) const
{
    // The source's namespace is taken before the copy, because under its new parent the copy may
    // inherit a different default namespace; PlaceInNamespace then declares it where needed.
    const QString childNamespace = AChild.NamespaceURI();
    const pugi::xml_node copy = FNode.append_copy(AChild.Node());
    PlaceInNamespace(copy, childNamespace);
    return TXMLNode(FDocument, copy, FType ? FType->ChildType(copy.name()) : nullptr);
}

// Returns the first child with this local name, appending an unprefixed one when none exists.
// TextChild therefore adds an empty element when it reads a missing tag.
TXMLNode TXMLNode::SingleChild(const char* ATag) const
{
    pugi::xml_node child;
    for (const pugi::xml_node node : FNode.children())
        if (HasTag(node, ATag)) {
            child = node;
            break;
        }
    if (!child)
        child = FNode.append_child(ATag);
    return TXMLNode(FDocument, child, FType ? FType->ChildType(ATag) : nullptr);
}

QString TXMLNode::TextChild(const char* ATag) const
{
    return SingleChild(ATag).Text();
}

void TXMLNode::SetTextChild(const char* ATag, const QString& AValue) const
{
    SingleChild(ATag).SetText(AValue);
}

TXMLNodeList TXMLNode::ListOf(const char* ATag) const
{
    // The list reads its owner's children live, so counts and indexes follow every later change to
    // them.
    return TXMLNodeList(FDocument, FNode, ATag, FType ? FType->ChildType(ATag) : nullptr);
}

// Surrounding spaces are trimmed: " 12 " gives 12. A missing attribute is created empty and then
// fails conversion with EConvertError.
qint32 TXMLNode::GetInt32(const char* AName) const
{
    const QString text = GetAttribute(FromUtf8(AName));
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return value;
}

void TXMLNode::SetInt32(const char* AName, qint32 AValue) const
{
    SetAttribute(FromUtf8(AName), QString::number(AValue));
}

qint64 TXMLNode::GetInt64(const char* AName) const
{
    const QString text = GetAttribute(FromUtf8(AName));
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return value;
}

void TXMLNode::SetInt64(const char* AName, qint64 AValue) const
{
    SetAttribute(FromUtf8(AName), QString::number(AValue));
}

// ---------------------------------------------------------------------------------------

TXMLNodeList::TXMLNodeList(
    TXMLDocumentPtr ADocument, pugi::xml_node AOwner, std::string ATag, const TXMLTypeInfo* AItemType)
    : FDocument(std::move(ADocument))
    , FOwner(AOwner)
    , FTag(std::move(ATag))
    , FItemType(AItemType)
{
}

// Counts only elements whose local name is the list's tag, so other children do not shift the
// indexes.
int TXMLNodeList::GetCount() const
{
    int count = 0;
    for (const pugi::xml_node node : FOwner.children())
        if (HasTag(node, FTag.c_str()))
            ++count;
    return count;
}

// index++ counts only matching children. Index 1 is the second matching child, even when other
// tags sit between the two. A negative index or one past the end throws EListError.
pugi::xml_node TXMLNodeList::Item(int AIndex) const
{
    int index = 0;
    if (AIndex >= 0)
        for (const pugi::xml_node node : FOwner.children())
            if (HasTag(node, FTag.c_str()) && index++ == AIndex)
                return node;
    throw EListError(QStringLiteral("Índice de lista fora dos limites (%1)").arg(AIndex));
}

TXMLNode TXMLNodeList::GetNode(int AIndex) const
{
    return Present(Item(AIndex));
}

pugi::xml_node TXMLNodeList::NewItem(pugi::xml_node ABefore) const
{
    const pugi::xml_node item
        = ABefore ? FOwner.insert_child_before(FTag.c_str(), ABefore) : FOwner.append_child(FTag.c_str());
    // The new item gets no namespace: if its scope declares a default one, it receives xmlns="".
    PlaceInNamespace(item, QString());
    return item;
}

TXMLNode TXMLNodeList::AddNode() const
{
    return Present(NewItem({}));
}

// An index equal to the count appends. Any other index inserts before the item that is there now;
// an out-of-range index throws from Item.
TXMLNode TXMLNodeList::InsertNode(int AIndex) const
{
    if (AIndex == GetCount())
        return AddNode();
    return Present(NewItem(Item(AIndex)));
}

// The item is moved under the detached element, not destroyed.
void TXMLNodeList::Delete(int AIndex) const
{
    FDocument->Detach(Item(AIndex));
}

// Returns the node's index among the same-tag children before moving it, or -1 when it is not one
// of them.
int TXMLNodeList::Remove(const TXMLNode& ANode) const
{
    int index = 0;
    for (const pugi::xml_node node : FOwner.children())
        if (HasTag(node, FTag.c_str())) {
            if (node == ANode.Node()) {
                FDocument->Detach(node);
                return index;
            }
            ++index;
        }
    return -1;
}

void TXMLNodeList::Clear() const
{
    // The count is read once; deleting index 0 that many times empties the list, because each
    // deletion shifts the rest down.
    for (int count = GetCount(); count > 0; --count)
        Delete(0);
}

// ---------------------------------------------------------------------------------------

#define BRIMLOW_XML_TYPE(Name, Member)                                                                                 \
    const TXMLTypeInfo& Name::Type()                                                                                   \
    {                                                                                                                  \
        return Registry().Member;                                                                                      \
    }

// Each interface's Type() returns its registry member, which is the address CheckType and the
// child lookups compare against.
BRIMLOW_XML_TYPE(IXMLDatabaseChangeLog, DatabaseChangeLog)
BRIMLOW_XML_TYPE(IXMLDatabaseChangeLog_preConditions, ChangeLogPreConditions)
BRIMLOW_XML_TYPE(IXMLDatabaseChangeLog_changeSet_preConditions, ChangeSetPreConditions)
BRIMLOW_XML_TYPE(IXMLAnd_, And_)
BRIMLOW_XML_TYPE(IXMLOr_, Or_)
BRIMLOW_XML_TYPE(IXMLNot_, Not_)
BRIMLOW_XML_TYPE(IXMLDbms, Dbms)
BRIMLOW_XML_TYPE(IXMLTableExists, TableExists)
BRIMLOW_XML_TYPE(IXMLColumnExists, ColumnExists)
BRIMLOW_XML_TYPE(IXMLSequenceExists, SequenceExists)
BRIMLOW_XML_TYPE(IXMLForeignKeyConstraintExists, ForeignKeyConstraintExists)
BRIMLOW_XML_TYPE(IXMLIndexExists, IndexExists)
BRIMLOW_XML_TYPE(IXMLPrimaryKeyExists, PrimaryKeyExists)
BRIMLOW_XML_TYPE(IXMLViewExists, ViewExists)
BRIMLOW_XML_TYPE(IXMLTableIsEmpty, TableIsEmpty)
BRIMLOW_XML_TYPE(IXMLRowCount, RowCount)
BRIMLOW_XML_TYPE(IXMLSqlCheck, SqlCheck)
BRIMLOW_XML_TYPE(IXMLDatabaseChangeLog_changeSet, ChangeSet)
BRIMLOW_XML_TYPE(IXMLSqlFile, SqlFile)
BRIMLOW_XML_TYPE(IXMLDatabaseChangeLog_include, Include)
BRIMLOW_XML_TYPE(IXMLAddAutoIncrement, AddAutoIncrement)
