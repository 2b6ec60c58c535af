// The changelog binding: accessor patterns, list order, namespaces, serialisation.
#include "LiquibaseTestSupport.h"
#include "liquibase/dbchangelog31.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

IXMLDatabaseChangeLog_changeSet StoredChangeSet(const QString& AXML)
{
    return GetDocBinding<IXMLDatabaseChangeLog_changeSet>(LoadXMLData(AXML), u"changeSet"_s);
}

int CountOf(const QString& AText, const QString& APiece)
{
    return static_cast<int>(AText.count(APiece));
}

} // namespace

// Reading a missing child has a side effect: Get_Comment returns an empty string and appends an
// empty comment element. The later Set_Comment then writes its text into that element instead of
// adding a second one.
TEST(DbChangeLog31, ReadingCommentCreatesItOnceAndWritingFillsThatElement)
{
    const IXMLDatabaseChangeLog_changeSet changeSet = NewdatabaseChangeLog().Get_ChangeSet().Add();
    // Creating preConditions first makes the comment created by the read land after it. This shows
    // that reads append at the end of the children: two children, comment last.
    changeSet.Get_PreConditions().Set_OnFail(u"MARK_RAN"_s);
    EXPECT_EQ(changeSet.Get_Comment(), QString());
    const std::vector<TXMLNode> children = changeSet.ChildElements();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.back().NodeName(), u"comment"_s);

    changeSet.Set_Comment(u"primeiro"_s);
    EXPECT_EQ(changeSet.Get_Comment(), u"primeiro"_s);
    // Exactly one opening tag, so the setter reused the element the earlier read created.
    EXPECT_EQ(CountOf(changeSet.XML(), u"<comment"_s), 1);
    EXPECT_TRUE(changeSet.XML().contains(u"<comment>primeiro</comment>"_s));
}

// Reading an absent attribute creates it with an empty value, as schemaName="" shows. Setting an
// empty string likewise writes the attribute instead of removing it.
TEST(DbChangeLog31, AbsentAttributeReadIsWrittenEmptyAndEmptyTextKeepsTheAttribute)
{
    const IXMLDatabaseChangeLog_changeSet changeSet = StoredChangeSet(u"<changeSet id=\"1\" author=\"a\"/>"_s);
    const IXMLTableExists table = changeSet.Get_PreConditions().Get_TableExists().Add();
    EXPECT_EQ(table.Get_SchemaName(), QString());
    EXPECT_EQ(table.XML(), u"<tableExists schemaName=\"\"/>"_s);

    const IXMLSqlFile sqlFile = changeSet.Get_SqlFile().Add();
    sqlFile.Set_EndDelimiter(QString());
    EXPECT_EQ(sqlFile.XML(), u"<sqlFile endDelimiter=\"\"/>"_s);
}

// Attribute order is fixed when each attribute is first created, whether by a setter or a getter:
// dbms, author, context, id. Setting dbms a second time changes its value in place, from oracle to
// mssql, without moving it to the end.
TEST(DbChangeLog31, AttributesKeepTheOrderOfFirstCreation)
{
    const IXMLDatabaseChangeLog_changeSet changeSet = StoredChangeSet(u"<changeSet/>"_s);
    changeSet.Set_Dbms(u"oracle"_s);
    changeSet.Set_Author(u"eu"_s);
    // The result is dropped. The call is made only because a read creates context, which puts it
    // third in the order.
    changeSet.Get_Context();
    changeSet.Set_Dbms(u"mssql"_s);
    changeSet.Set_Id(u"7"_s);
    EXPECT_EQ(changeSet.AttributeNames(), QStringList({u"dbms"_s, u"author"_s, u"context"_s, u"id"_s}));
    EXPECT_EQ(changeSet.Get_Dbms(), u"mssql"_s);
}

// Add appends after every existing child whatever its tag, so the order of creation becomes the
// document order. Each list then counts and indexes only the elements of its own tag.
TEST(DbChangeLog31, AddedItemsGoLastAndListsSeeOnlyTheirOwnTag)
{
    const IXMLDatabaseChangeLog_changeSet changeSet = StoredChangeSet(u"<changeSet/>"_s);
    changeSet.Set_Comment(u"c"_s);
    changeSet.Get_PreConditions();
    changeSet.Get_SqlFile().Add().Set_Path(u"a.pdc"_s);
    std::vector<TXMLNode> children = changeSet.ChildElements();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].NodeName(), u"comment"_s);
    EXPECT_EQ(children[1].NodeName(), u"preConditions"_s);
    EXPECT_EQ(children[2].NodeName(), u"sqlFile"_s);

    const IXMLAnd_ conditions = changeSet.Get_PreConditions().Get_And_().Add();
    conditions.Get_TableExists().Add().Set_TableName(u"T1"_s);
    conditions.Get_SqlCheck().Add().SetText(u"S1"_s);
    conditions.Get_TableExists().Add().Set_TableName(u"T2"_s);
    // Insert(0) puts the new sqlCheck just before the list's item 0 (S1) in the shared sibling
    // order, not at the front of all children. The result is T1, S0, S1, T2, and each list still
    // holds two items.
    conditions.Get_SqlCheck().Insert(0).SetText(u"S0"_s);
    EXPECT_EQ(conditions.Get_TableExists().GetCount(), 2);
    EXPECT_EQ(conditions.Get_SqlCheck().GetCount(), 2);
    EXPECT_EQ(conditions.Get_SqlCheck()[0].Text(), u"S0"_s);
    EXPECT_EQ(conditions.Get_TableExists()[1].Get_TableName(), u"T2"_s);
    QStringList order;
    for (const TXMLNode& child : conditions.ChildElements())
        order << child.NodeName() + u':' + (child.Text().isEmpty() ? child.GetAttribute(u"tableName"_s) : child.Text());
    EXPECT_EQ(order, QStringList({u"tableExists:T1"_s, u"sqlCheck:S0"_s, u"sqlCheck:S1"_s, u"tableExists:T2"_s}));
}

// Remove returns the index the element had, and -1 once it is gone. A removed element leaves the
// document, but its reference stays usable. Clear empties only the sqlCheck list and leaves the
// tableExists sibling in place.
TEST(DbChangeLog31, DeleteRemoveAndClearTakeItemsOutOfTheDocument)
{
    const IXMLDatabaseChangeLog_changeSet_preConditions root
        = StoredChangeSet(u"<changeSet><preConditions><sqlCheck>A</sqlCheck><tableExists tableName=\"T\"/>"
                          "<sqlCheck>B</sqlCheck><sqlCheck>C</sqlCheck></preConditions></changeSet>"_s)
              .Get_PreConditions();
    const IXMLSqlCheckList checks = root.Get_SqlCheck();
    const IXMLSqlCheck b = checks[1];
    // The list is [A, B, C], so B sits at index 1.
    EXPECT_EQ(checks.Remove(b), 1);
    EXPECT_EQ(checks.Remove(b), -1);
    EXPECT_EQ(b.Text(), u"B"_s) << "a removed element stays readable through its reference";
    // After the removal the list is [A, C], so index 0 is A, and only C remains as a sqlCheck.
    checks.Delete(0);
    EXPECT_EQ(root.XML(), u"<preConditions><tableExists tableName=\"T\"/><sqlCheck>C</sqlCheck></preConditions>"_s);
    checks.Clear();
    EXPECT_EQ(checks.GetCount(), 0);
    EXPECT_EQ(root.Get_TableExists().GetCount(), 1);
}

// With one item, Get_Item and Delete accept only index 0, so -1, 1 and 5 all throw EListError.
// Insert accepts 0 up to the count, so Insert(1) appends a bare sqlFile and Insert(2) throws.
TEST(DbChangeLog31, IndexOutsideTheListFails)
{
    const IXMLSqlFileList files = StoredChangeSet(u"<changeSet><sqlFile path=\"a\"/></changeSet>"_s).Get_SqlFile();
    for (const int index : {-1, 1, 5}) {
        EXPECT_THROW(files.Get_Item(index), EListError) << index;
        EXPECT_THROW(files.Delete(index), EListError) << index;
    }
    EXPECT_THROW(files.Insert(2), EListError);
    EXPECT_EQ(files.Insert(1).XML(), u"<sqlFile/>"_s);
}

// The root's preConditions inherits the target namespace and needs no xmlns. dbms and changeSet
// are in no namespace, and since their parent is in the target namespace each is marked xmlns="".
TEST(DbChangeLog31, NamespacesOfRootReadChildrenAndListItems)
{
    const IXMLDatabaseChangeLog changeLog = NewdatabaseChangeLog();
    EXPECT_EQ(changeLog.NamespaceURI(), TargetNamespace);

    const IXMLDatabaseChangeLog_preConditions preConditions = changeLog.Get_PreConditions();
    EXPECT_EQ(preConditions.NamespaceURI(), TargetNamespace);
    EXPECT_FALSE(preConditions.HasAttribute(u"xmlns"_s));

    const IXMLDbms dbms = preConditions.Get_Dbms().Add();
    dbms.Set_Type_(u"oracle"_s);
    EXPECT_EQ(dbms.NamespaceURI(), QString());
    EXPECT_EQ(dbms.XML(), u"<dbms xmlns=\"\" type=\"oracle\"/>"_s);

    // Below an element in no namespace nothing needs marking.
    const IXMLDatabaseChangeLog_changeSet changeSet = changeLog.Get_ChangeSet().Add();
    // The sqlCheck's ancestor changeSet is already in no namespace, so the mark is not repeated
    // below it.
    const IXMLSqlCheck check = changeSet.Get_PreConditions().Get_SqlCheck().Add();
    EXPECT_EQ(check.NamespaceURI(), QString());
    EXPECT_FALSE(check.HasAttribute(u"xmlns"_s));

    EXPECT_EQ(changeLog.XML(),
        u"<databaseChangeLog xmlns=\"http://www.liquibase.org/xml/ns/dbchangelog\">"
        "<preConditions><dbms xmlns=\"\" type=\"oracle\"/></preConditions>"
        "<changeSet xmlns=\"\"><preConditions><sqlCheck/></preConditions></changeSet></databaseChangeLog>"_s);
}

// A changeSet parsed on its own has no namespace and no xmlns. Copying it under the changelog
// keeps it in no namespace by adding xmlns="". The copy keeps its changeSet binding and is counted
// in the changelog's changeSet list.
TEST(DbChangeLog31, StandaloneChangeSetIsInNoNamespaceAndGetsTheMarkWhenCopiedUnderTheChangelog)
{
    const IXMLDatabaseChangeLog_changeSet stored
        = StoredChangeSet(u"<changeSet id=\"x\"><comment>c</comment></changeSet>"_s);
    EXPECT_EQ(stored.NamespaceURI(), QString());
    EXPECT_FALSE(stored.XML().contains(u"xmlns"_s));

    const IXMLDatabaseChangeLog changeLog = NewdatabaseChangeLog();
    const TXMLNode copy = changeLog.AppendChildCopy(stored);
    ASSERT_TRUE(copy.Supports<IXMLDatabaseChangeLog_changeSet>());
    EXPECT_EQ(copy.NamespaceURI(), QString());
    EXPECT_EQ(copy.XML(), u"<changeSet xmlns=\"\" id=\"x\"><comment>c</comment></changeSet>"_s);
    EXPECT_EQ(changeLog.Get_ChangeSet().GetCount(), 1);

    // A changeSet already in the changelog namespace needs no mark.
    const TXMLNode qualified = changeLog.AppendChildCopy(
        StoredChangeSet(u"<changeSet xmlns=\"http://www.liquibase.org/xml/ns/dbchangelog\" id=\"y\"/>"_s));
    // A changeSet already qualified with the changelog namespace keeps that namespace when copied,
    // and no mark is added.
    EXPECT_EQ(qualified.NamespaceURI(), TargetNamespace);
}

// An element's binding comes from the registration of the element that holds it, so the same tag
// maps to different types under different parents.
TEST(DbChangeLog31, ElementsArePresentedByTheirParentsRegistration)
{
    const IXMLDatabaseChangeLog_changeSet changeSet = StoredChangeSet(
        u"<changeSet><preConditions><not><or><rowCount expectedRows=\"3\"/></or></not></preConditions></changeSet>"_s);
    const IXMLDatabaseChangeLog_changeSet_preConditions root = changeSet.Get_PreConditions();
    const IXMLRowCount rowCount = root.Get_Not_()[0].Get_Or_()[0].Get_RowCount()[0];
    // expectedRows is read as an integer, and a negative value is written back as plain decimal
    // text.
    EXPECT_EQ(rowCount.Get_ExpectedRows(), 3);
    rowCount.Set_ExpectedRows(-42);
    EXPECT_EQ(rowCount.GetAttribute(u"expectedRows"_s), u"-42"_s);

    const TXMLNode node = root.Get_Not_()[0];
    EXPECT_TRUE(node.Supports<IXMLNot_>());
    EXPECT_FALSE(node.Supports<IXMLAnd_>());
    // Casting to a type the node does not support throws instead of returning an empty binding.
    EXPECT_THROW(node.As<IXMLAnd_>(), EIntfCastError);
    // A list keeps its item type, so rewrapping a sqlCheck list as a tableExists list throws.
    EXPECT_THROW(IXMLTableExistsList(TXMLNodeList(root.Get_SqlCheck())), EIntfCastError);
    // The changelog's own preconditions are a different type from a changeSet's.
    EXPECT_FALSE(NewdatabaseChangeLog().Get_PreConditions().Supports<IXMLDatabaseChangeLog_changeSet_preConditions>());
}

// 9000000000 is above the 32-bit range, so it round-trips only through a 64-bit accessor. The
// attributes appear in the order they were set. Text that is not a decimal integer, such as 1.5,
// makes the getter throw EConvertError.
TEST(DbChangeLog31, SixtyFourBitIntegersAreWrittenAsDecimalText)
{
    const IXMLAddAutoIncrement column = StoredChangeSet(u"<changeSet/>"_s).Get_AddAutoIncrement().Add();
    column.Set_StartWith(9000000000LL);
    column.Set_IncrementBy(-5);
    EXPECT_EQ(column.XML(), u"<addAutoIncrement startWith=\"9000000000\" incrementBy=\"-5\"/>"_s);
    EXPECT_EQ(column.Get_StartWith(), 9000000000LL);
    column.SetAttribute(u"incrementBy"_s, u"1.5"_s);
    EXPECT_THROW(column.Get_IncrementBy(), EConvertError);
}

// Three refusals: text that is not digits, a missing attribute, and 99999999999, a value too large
// for the accessor's integer type.
TEST(DbChangeLog31, IntegerAccessorRefusesTextsThatAreNotDecimalIntegers)
{
    const IXMLRowCountList counts
        = StoredChangeSet(u"<changeSet><preConditions><rowCount expectedRows=\"dez\"/><rowCount/>"
                          "<rowCount expectedRows=\"99999999999\"/></preConditions></changeSet>"_s)
              .Get_PreConditions()
              .Get_RowCount();
    // GetCount is 3, one for each rowCount above.
    for (int i = 0; i < counts.GetCount(); ++i)
        EXPECT_THROW(counts[i].Get_ExpectedRows(), EConvertError) << i;
}

// XML comments, CDATA, a processing instruction, entity escapes and elements no accessor touches
// all come back byte for byte. Printing a reparse of that output gives the same text again.
TEST(DbChangeLog31, ContentOfKindsTheProgramNeverCallsSurvivesParseAndSerialise)
{
    const QString stored = u"<changeSet id=\"1\" author=\"a\" runOnChange=\"true\">"
                           "<validCheckSum>7:abc</validCheckSum>"
                           "<!-- nota: <não> & \"aspas\" -->"
                           "<createTable tableName=\"T\" remarks=\"x &amp; y\">"
                           "<column name=\"ID\" type=\"NUMBER(10)\" autoIncrement=\"true\" startWith=\"5\">"
                           "<constraints primaryKey=\"true\" nullable=\"false\"/></column></createTable>"
                           "<sql splitStatements=\"false\"><comment>c</comment>UPDATE T SET A = 1 WHERE B &lt; 2</sql>"
                           "<sql><![CDATA[SELECT '<x>' FROM DUAL]]></sql>"
                           "<?custom instrucao?>"
                           "<rollback><dropTable tableName=\"T\"/></rollback>"
                           "<modifySql dbms=\"oracle\"><append value=\" TABLESPACE X\"/></modifySql>"
                           "</changeSet>"_s;
    const IXMLDatabaseChangeLog_changeSet changeSet = StoredChangeSet(stored);
    const QString once = changeSet.XML();
    EXPECT_EQ(once, stored);
    EXPECT_EQ(StoredChangeSet(once).XML(), stored);

    // Indenting adds blank text between elements only, never inside texts.
    changeSet.OwnerDocument()->SetGeneratorProperties();
    EXPECT_EQ(StoredChangeSet(changeSet.XML()).XML(), stored);
}

// With indentation on, each level adds two spaces, lines end in LF, empty elements get a space
// before "/>", and no line break follows the root's end tag.
TEST(DbChangeLog31, IndentationOptionPutsEveryElementOnALineOfItsOwn)
{
    const IXMLDatabaseChangeLog changeLog = NewdatabaseChangeLog();
    changeLog.OwnerDocument()->SetGeneratorProperties();
    const IXMLDatabaseChangeLog_changeSet changeSet = changeLog.Get_ChangeSet().Add();
    changeSet.Set_Comment(u"texto"_s);
    changeSet.Get_SqlFile().Add().Set_Path(u"a.pdc"_s);
    EXPECT_EQ(changeLog.XML(),
        u"<databaseChangeLog xmlns=\"http://www.liquibase.org/xml/ns/dbchangelog\">\n"
        "  <changeSet xmlns=\"\">\n"
        "    <comment>texto</comment>\n"
        "    <sqlFile path=\"a.pdc\" />\n"
        "  </changeSet>\n"
        "</databaseChangeLog>"_s);
}

// An unclosed element, plain text, an empty string and mismatched tags each throw.
TEST(DbChangeLog31, TextThatIsNotXmlFailsToParse)
{
    for (const QString& text : {u"<changeSet>"_s, u"não é xml"_s, QString(), u"<a></b>"_s})
        EXPECT_THROW(LoadXMLData(text), EXMLParseError) << text.toStdString();
}

TEST(DbChangeLog31, AParseErrorNamesItsLineAndColumnInCharacters)
{
    const struct {
        QString Text;
        QString Where;
    } cases[] = {
        {u"<a></b>"_s, u"(linha 1, coluna 6)"_s},
        {u"<a>\n  <b>\n</a>"_s, u"(linha 3, coluna 3)"_s},
        {u"<a t=\"ção\">\r\n<b x=1/></a>"_s, u"(linha 2, coluna 6)"_s},
    };
    for (const auto& c : cases) {
        try {
            LoadXMLData(c.Text);
            // This is reached only if LoadXMLData did not throw.
            ADD_FAILURE() << c.Text.toStdString();
        } catch (const EXMLParseError& e) {
            EXPECT_TRUE(e.Message().endsWith(c.Where)) << e.Message().toStdString();
        }
    }
}
