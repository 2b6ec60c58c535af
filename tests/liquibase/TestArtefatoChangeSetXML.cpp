// The changeset model: kinds, views, the operator helper and the edit operations.
#include "LiquibaseTestSupport.h"
#include "liquibase/UArtefatoChangeSetXML.h"

#include "catalogue/UArtefatosLinhas.h"
#include "support/TestSupport.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Wraps the given markup in changeSet and preConditions, parses it, binds the changeSet and
// returns its preConditions. Each test therefore gets a root operator over its own freshly parsed
// document.
IXMLDatabaseChangeLog_changeSet_preConditions RootOf(const QString& APreConditionsContent)
{
    return GetDocBinding<IXMLDatabaseChangeLog_changeSet>(
        LoadXMLData(u"<changeSet><preConditions>"_s + APreConditionsContent + u"</preConditions></changeSet>"_s),
        u"changeSet"_s)
        .Get_PreConditions();
}

// Starts at QObject's own property count, so only properties that the view classes add are listed,
// base first and then in declaration order. Comparing the result with TKindCase::Properties checks
// both which properties exist and their order.
QStringList PropertyNames(const QObject& AObject)
{
    QStringList names;
    const QMetaObject* meta = AObject.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    return names;
}

// One row per kind that the helper can add: the tag it creates, the expected image index, the view
// class, that view's properties in order, and the message a view of this kind gives for an element
// of another kind.
struct TKindCase {
    const char* Tag;
    TPreConditionKind Kind;
    int ImageIndex;
    const char* View; // class name of the view, "" for an operator
    QStringList Properties;
    const char* WrongKindMessage;
};

// The operators (and, or, not) have an empty view, no properties and no message. Image indices
// repeat: 7 is shared by the three key and index checks, and 4 by tableExists and viewExists.
const TKindCase KindCases[] = {
    {"and", pcAnd, 1, "", {}, ""},
    {"or", pcOr, 2, "", {}, ""},
    {"not", pcNot, 3, "", {}, ""},
    {"tableExists", pcTableExists, 4, "TXMLTableExists_ViewBag", {"SchemaName", "TableName"},
        "nao eh um IXMLTableExists"},
    {"columnExists", pcColumnExists, 5, "TXMLColumnExists_ViewBag", {"SchemaName", "TableName", "ColumnName"},
        "nao eh um IXMLColumnExists"},
    {"sequenceExists", pcSequenceExists, 6, "TXMLSequenceExists_ViewBag", {"SchemaName", "SequenceName"},
        "nao eh um IXMLSequenceExists"},
    {"foreignKeyConstraintExists", pcForeignKeyConstraintExists, 7, "TXMLForeignKeyConstraintExists_ViewBag",
        {"SchemaName", "ForeignKeyTableName", "ForeignKeyName"}, "nao eh um IXMLForeignKeyConstraintExists"},
    {"primaryKeyExists", pcPrimaryKeyExists, 7, "TXMLPrimaryKeyExists_ViewBag",
        {"SchemaName", "PrimaryKeyName", "TableName"}, "nao eh um IXMLPrimaryKeyExists"},
    {"indexExists", pcIndexExists, 7, "TXMLIndexExists_ViewBag",
        {"SchemaName", "IndexName", "TableName", "ColumnNames"}, "nao eh um IXMLIndexExists"},
    {"viewExists", pcViewExists, 4, "TXMLViewExists_ViewBag", {"SchemaName", "ViewName"}, "nao eh um IXMLViewExists"},
    {"tableIsEmpty", pcTableIsEmpty, 8, "TXMLTableIsEmpty_ViewBag", {"SchemaName", "TableName"},
        "nao eh um IXMLTableIsEmpty"},
    {"rowCount", pcRowCount, 9, "TXMLRowCount_ViewBag", {"SchemaName", "TableName", "ExpectedRows"},
        "nao eh um IXMLRowCount"},
    {"sqlCheck", pcSqlCheck, 10, "TXMLSqlCheck_ViewBag", {"ExpectedResult", "Text"}, "nao eh um IXMLSqlCheck"},
};

// Returns the message of a thrown EBrimlowError, or "(no error)" when the action returns normally.
// Both an expected refusal and a missing one therefore become text comparisons. Other exception
// types propagate and fail the test.
QString MessageOf(const std::function<void()>& AAction)
{
    try {
        AAction();
    } catch (const EBrimlowError& e) {
        return e.Message();
    }
    return u"(no error)"_s;
}

} // namespace

// The bare root reports kind pcRoot, is both operator and root, has no view and uses image 0.
// Every table kind is then added under that same root and checked through the payload built from
// the new node.
TEST(ChangeSetModel, EveryKindHasItsFlagsPictureAndView)
{
    const IXMLDatabaseChangeLog_changeSet_preConditions root = RootOf({});
    const TPreConditionDTO rootPayload(root);
    EXPECT_EQ(rootPayload.Kind, pcRoot);
    EXPECT_TRUE(rootPayload.IsOperator);
    EXPECT_TRUE(rootPayload.IsRoot);
    EXPECT_EQ(rootPayload.viewBag, nullptr);
    EXPECT_EQ(TGenHelper<>::GetKindImageIndex(pcRoot), 0);

    for (const TKindCase& c : KindCases) {
        SCOPED_TRACE(c.Tag);
        const std::optional<TXMLNode> node = TGenHelper<TXMLNode>::Add(root, c.Kind);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->NodeName(), QString::fromLatin1(c.Tag));
        const TPreConditionDTO payload(*node);
        EXPECT_EQ(payload.Kind, c.Kind);
        EXPECT_FALSE(payload.IsRoot);
        // A kind counts as an operator exactly when its table row names no view class.
        EXPECT_EQ(payload.IsOperator, QByteArray(c.View).isEmpty());
        EXPECT_EQ(TGenHelper<>::GetKindImageIndex(c.Kind), c.ImageIndex);
        if (payload.IsOperator) {
            EXPECT_EQ(payload.viewBag, nullptr);
            continue;
        }
        ASSERT_NE(payload.viewBag, nullptr);
        EXPECT_STREQ(payload.viewBag->metaObject()->className(), c.View);
        EXPECT_EQ(PropertyNames(*payload.viewBag), c.Properties);
        // The view must report the very node it was built from.
        EXPECT_EQ(payload.viewBag->Node(), *node);
    }
}

TEST(ChangeSetModel, ElementsOutsideTheModelHaveNoKind)
{
    // dbms, runningAs and customPrecondition are precondition elements that have no kind in the
    // model, so asking for their kind throws.
    const IXMLDatabaseChangeLog_changeSet_preConditions root
        = RootOf(u"<dbms type=\"oracle\"/><runningAs username=\"X\"/><customPrecondition className=\"C\"/>"_s);
    for (const TXMLNode& child : root.ChildElements())
        EXPECT_EQ(MessageOf([&] { TGenHelper<>::GetKindFromINode(child); }), u"INTERFACE NÃO LOCALIZADA!!"_s)
            << child.NodeName().toStdString();
    // The changelog-level preConditions is not the changeSet's interface, so building a view for
    // it is refused with the same message.
    const TXMLNode changeLogPreConditions = NewdatabaseChangeLog().Get_PreConditions();
    EXPECT_EQ(MessageOf([&] { TGenHelper<>::CreateViewBagForINode(changeLogPreConditions); }),
        u"INTERFACE NÃO LOCALIZADA!!"_s);
}

TEST(ChangeSetModel, AViewOnAnElementOfAnotherKindIsRefusedWithItsInterfaceName)
{
    const IXMLDatabaseChangeLog_changeSet_preConditions root = RootOf(u"<sqlCheck/><tableExists/>"_s);
    const TXMLNode sqlCheck = root.Get_SqlCheck()[0];
    const TXMLNode tableExists = root.Get_TableExists()[0];
    for (const TKindCase& c : KindCases) {
        if (QByteArray(c.View).isEmpty())
            continue;
        SCOPED_TRACE(c.Tag);
        // Each view gets an element of a different kind. That is sqlCheck for every view except
        // the sqlCheck view, which gets tableExists instead.
        const TXMLNode other = c.Kind == pcSqlCheck ? tableExists : sqlCheck;
        EXPECT_EQ(
            MessageOf([&] { TGenHelper<>::CreateViewBag(c.Kind, other); }), QString::fromLatin1(c.WrongKindMessage));
        // The preConditions root itself is refused as well, with the kind's own message.
        EXPECT_EQ(
            MessageOf([&] { TGenHelper<>::CreateViewBag(c.Kind, root); }), QString::fromLatin1(c.WrongKindMessage));
    }
    TXMLTableExists_ViewBag view(tableExists);
    EXPECT_EQ(MessageOf([&] { view.SetNode(sqlCheck); }), u"nao eh um IXMLTableExists"_s);
    // SetNode checks the element before replacing anything, so a refused node leaves the view
    // where it was.
    EXPECT_EQ(view.Node(), tableExists) << "a refused node leaves the view as it was";
}

TEST(ChangeSetModel, SummaryListsEveryPropertyInOrderAndReadingCreatesTheAttributes)
{
    const IXMLDatabaseChangeLog_changeSet_preConditions root = RootOf({});
    TXMLTableExists_ViewBag table(*TGenHelper<TXMLNode>::Add(root, pcTableExists));
    table.SetTableName(u"CLIENTES"_s);
    // ToString lists every property as Name="value" in declaration order, including the empty
    // SchemaName.
    EXPECT_EQ(table.ToString(), u"SchemaName=\"\", TableName=\"CLIENTES\""_s);

    const TXMLNode rowCountNode = *TGenHelper<TXMLNode>::Add(root, pcRowCount);
    const std::unique_ptr<TPersistentViewBagBase> rowCount = TGenHelper<>::CreateViewBagForINode(rowCountNode);
    EXPECT_EQ(rowCount->ToString(), u"SchemaName=\"\", TableName=\"\", ExpectedRows=\"0\""_s);
    // Reading through ToString added all three rowCount attributes as empty text, while
    // ExpectedRows reads an empty value as 0.
    EXPECT_EQ(rowCountNode.XML(), u"<rowCount schemaName=\"\" tableName=\"\" expectedRows=\"\"/>"_s);

    const std::unique_ptr<TPersistentViewBagBase> check
        = TGenHelper<>::CreateViewBagForINode(*TGenHelper<TXMLNode>::Add(root, pcSqlCheck));
    ASSERT_TRUE(check->setProperty("Text", u"SELECT 1 FROM DUAL"_s));
    ASSERT_TRUE(check->setProperty("ExpectedResult", u" 1 "_s));
    EXPECT_EQ(check->ToString(), u"ExpectedResult=\" 1 \", Text=\"SELECT 1 FROM DUAL\""_s);
    // The sqlCheck view keeps ExpectedResult untrimmed, so " 1 " stays as it is. Its Text goes
    // into the element's text content rather than into an attribute.
    EXPECT_EQ(check->Node().XML(), u"<sqlCheck expectedResult=\" 1 \">SELECT 1 FROM DUAL</sqlCheck>"_s);
}

TEST(ChangeSetModel, NamesAreTrimmedExceptInRowCount)
{
    const IXMLDatabaseChangeLog_changeSet_preConditions root = RootOf({});
    for (const TKindCase& c : KindCases) {
        // sqlCheck is skipped because its values are not trimmed, as the previous test shows.
        if (QByteArray(c.View).isEmpty() || c.Kind == pcSqlCheck)
            continue;
        SCOPED_TRACE(c.Tag);
        const std::unique_ptr<TPersistentViewBagBase> view
            = TGenHelper<>::CreateViewBagForINode(*TGenHelper<TXMLNode>::Add(root, c.Kind));
        for (const QString& property : c.Properties) {
            // ExpectedRows is numeric, so it cannot take the test text.
            if (property == u"ExpectedRows"_s)
                continue;
            ASSERT_TRUE(view->setProperty(property.toLatin1().constData(), u" \t NOME\x01 "_s));
            // Every name property of the other views trims " \t NOME\x01 " to "NOME", dropping the
            // tab and the \x01 along with the spaces. rowCount returns the text unchanged.
            EXPECT_EQ(view->property(property.toLatin1().constData()).toString(),
                c.Kind == pcRowCount ? u" \t NOME\x01 "_s : u"NOME"_s)
                << property.toStdString();
        }
    }
}

TEST(ChangeSetModel, ExpectedRowsReadsEmptyAsZeroAndRefusesOtherText)
{
    const IXMLDatabaseChangeLog_changeSet_preConditions root
        = RootOf(u"<rowCount expectedRows=\"12\"/><rowCount expectedRows=\"doze\"/>"_s);
    TXMLRowCount_ViewBag first(root.Get_RowCount()[0]);
    EXPECT_EQ(first.ExpectedRows(), 12);
    // A negative count is accepted and written back as its decimal text "-3".
    first.SetExpectedRows(-3);
    EXPECT_EQ(root.Get_RowCount()[0].GetAttribute(u"expectedRows"_s), u"-3"_s);
    const TXMLRowCount_ViewBag second(root.Get_RowCount()[1]);
    // Non-numeric text throws EConvertError when read, rather than reading as 0.
    EXPECT_THROW(second.ExpectedRows(), EConvertError);
}

TEST(ChangeSetModel, HelperReachesTheListsOfOperatorsOnly)
{
    const IXMLDatabaseChangeLog_changeSet_preConditions root
        = RootOf(u"<or><sqlCheck>A</sqlCheck></or><sqlCheck>B</sqlCheck>"_s);
    const IXMLOr_ orNode = root.Get_Or_()[0];

    // Get returns a child list only when asked on an operator or on the root, and only for the
    // given kind.
    const std::optional<IXMLSqlCheckList> checks = TGenHelper<IXMLSqlCheckList>::Get(orNode, pcSqlCheck);
    ASSERT_TRUE(checks);
    EXPECT_EQ(checks->GetCount(), 1);
    EXPECT_EQ((*checks)[0].Text(), u"A"_s);
    // The root's list holds only its direct sqlCheck (B), not the A nested inside or.
    EXPECT_EQ(TGenHelper<IXMLSqlCheckList>::Get(root, pcSqlCheck)->GetCount(), 1);
    // A condition node, the pcRoot kind and Add under a condition all give nullopt.
    EXPECT_FALSE(TGenHelper<IXMLSqlCheckList>::Get(root.Get_SqlCheck()[0], pcSqlCheck)) << "a condition is no operator";
    EXPECT_FALSE(TGenHelper<IXMLAnd_List>::Get(root, pcRoot));
    EXPECT_FALSE(TGenHelper<TXMLNode>::Add(root.Get_SqlCheck()[0], pcAnd));
    // Asking for a list type that does not match the kind throws EIntfCastError instead of
    // returning nullopt.
    EXPECT_THROW(TGenHelper<IXMLTableExistsList>::Get(root, pcSqlCheck), EIntfCastError);

    const TXMLNode added = *TGenHelper<TXMLNode>::Add(orNode, pcNot);
    EXPECT_TRUE(added.Supports<IXMLNot_>());
    EXPECT_EQ(orNode.XML(), u"<or><sqlCheck>A</sqlCheck><not/></or>"_s);
    // Remove detaches the node only from the given owner, so the root's own sqlCheck survives.
    TGenHelper<TXMLNode>::Remove(orNode, (*checks)[0]);
    TGenHelper<TXMLNode>::Remove(orNode, added);
    EXPECT_EQ(orNode.XML(), u"<or/>"_s);
    EXPECT_EQ(root.Get_SqlCheck().GetCount(), 1) << "only the owner's child goes";
}

TEST(ChangeSetModel, BooleanTexts)
{
    const struct {
        const char* Text;
        bool Default;
        bool Expected;
    } cases[] = {{"true", false, true}, {"TRUE", false, true}, {"False", true, false}, {"1", false, true},
        {"-2", false, true}, {"0", true, false}, {"", true, true}, {"", false, false}, {"sim", true, true},
        {"sim", false, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadBoolean(QString::fromLatin1(c.Text), c.Default), c.Expected) << c.Text << " " << c.Default;
}

// ---------------------------------------------------------------------------------------

class ChangeSetEditing : public ::testing::Test {
protected:
    // The last field is a null QVariant, so no changeSet is stored. The model reads this row on
    // each load and writes it on save, so tests edit row before calling LoadFromDataSet and read
    // it back afterwards.
    TChangeSetScriptRow row {u"PRJ"_s, u"1.0.1"_s, 2, 3, u"MARIA"_s, QVariant()};
    TArtefatoChangeSetModel model {row};
};

TEST_F(ChangeSetEditing, ScriptWithoutChangeSetOpensTheDefault)
{
    int replaced = 0;
    model.OnChangeSetReplaced = [&] { ++replaced; };
    // With nothing stored, loading builds the default changeSet, takes the author from the row's
    // fifth field and fires OnChangeSetReplaced exactly once.
    model.LoadFromDataSet();
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(model.changeSet().XML(),
        u"<changeSet dbms=\"oracle\" author=\"MARIA\" context=\"release, %_VERSAO_%\" runAlways=\"false\" "
        "failOnError=\"true\">\n"
        "  <preConditions onFailMessage=\"Version ya foi ejecutada en la base!\" onFail=\"MARK_RAN\">\n"
        "    <sqlCheck expectedResult=\"0\">SELECT FVERSAO_EXECUTADA('%_VERSAO_%') FROM DUAL</sqlCheck>\n"
        "  </preConditions>\n"
        "</changeSet>"_s);
    EXPECT_EQ(model.Fields.editAuthor, u"MARIA"_s);
    EXPECT_EQ(model.Fields.editContext, u"release, %_VERSAO_%"_s);
    EXPECT_EQ(model.Fields.ckRunAllways, false);
    EXPECT_EQ(model.Fields.ckFailOnError, true);
    EXPECT_EQ(model.Fields.cmbOnFail, u"MARK_RAN"_s);
}

TEST_F(ChangeSetEditing, StoredValuesAreReadAndAllSevenWrittenBack)
{
    // The stored XML carries id and createTable, which the model does not edit. The check below
    // shows that both survive a save.
    row.LIQUIBASE_CHANGESET_XML = u"<changeSet author=\"ANA\" runAlways=\"1\" id=\"velho\">"
                                  "<preConditions onFailMessage=\"m\"><tableExists tableName=\"T\"/></preConditions>"
                                  "<createTable tableName=\"X\"/></changeSet>"_s;
    model.LoadFromDataSet();
    EXPECT_EQ(model.Fields.ckRunAllways, true);
    EXPECT_EQ(model.Fields.ckFailOnError, true);
    // The stored runAlways="1" reads true and the absent failOnError reads true, while the absent
    // onFail and dbms read as empty.
    EXPECT_EQ(model.Fields.cmbOnFail, QString());
    EXPECT_EQ(model.Fields.editDbms, QString());
    // A reset field is still written: failOnError comes out "true", and dbms, context and onFail
    // are added as empty attributes.
    model.Fields.ckFailOnError.reset();
    model.SetFieldsToChangeSet();
    // runAlways is rewritten from "1" to "true", and new attributes are appended after the
    // existing ones.
    EXPECT_EQ(model.changeSet().XML(),
        u"<changeSet author=\"ANA\" runAlways=\"true\" id=\"velho\" dbms=\"\" context=\"\" failOnError=\"true\">"
        "<preConditions onFailMessage=\"m\" onFail=\"\"><tableExists tableName=\"T\"/></preConditions>"
        "<createTable tableName=\"X\"/></changeSet>"_s);
}

TEST_F(ChangeSetEditing, TextThatDoesNotParseLeavesTheHeldChangeSet)
{
    model.LoadFromXML(u"<changeSet author=\"A\"/>"_s);
    const IXMLDatabaseChangeLog_changeSet held = model.changeSet();
    row.LIQUIBASE_CHANGESET_XML = u"<changeSet author="_s;
    // The parse error is thrown before anything is replaced, so the earlier changeSet and the
    // fields loaded from it stay in place.
    EXPECT_THROW(model.LoadFromDataSet(), EXMLParseError);
    EXPECT_EQ(model.changeSet(), held);
    EXPECT_EQ(model.Fields.editAuthor, u"A"_s);
}

TEST_F(ChangeSetEditing, SaveWritesTheRowAndTheCatalogue)
{
    TTestCatalogue catalogue;
    catalogue.AddProject(u"PRJ"_s);
    catalogue.AddVersion(u"PRJ"_s, u"1.0.1"_s);
    catalogue.AddScript(u"PRJ"_s, u"1.0.1"_s, 2, 1, 3, u"UPDATE X SET Y = 1"_s);
    catalogue.AddScript(u"PRJ"_s, u"1.0.1"_s, 2, 1, 4, u"UPDATE X SET Y = 2"_s);
    // Linha takes the identity of the first script that LeScripts returns, so the save must reach
    // that script's catalogue row and only that one.
    row.Linha = LeScripts(catalogue.Session(), u"PRJ"_s, u"1.0.1"_s).front().Identidade();

    model.LoadFromDataSet();
    model.Fields.editContext = u"release, hotfix"_s;
    model.Fields.ckRunAllways = true;
    EXPECT_EQ(model.SaveToDataSet(catalogue.Session()), TResultadoGravacao::Gravado);

    const QString saved = row.LIQUIBASE_CHANGESET_XML.toString();
    EXPECT_TRUE(saved.contains(u"context=\"release, hotfix\" runAlways=\"true\""_s)) << saved.toStdString();
    TCatalogueQuery query(catalogue.Session(), u"Scripts"_s,
        u"SELECT NORDESCRI, LIQUIBASE_CHANGESET_XML FROM SCRSCRI ORDER BY NORDESCRI"_s);
    query.Open();
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.FieldAsString(u"LIQUIBASE_CHANGESET_XML"_s), saved);
    query.Next();
    ASSERT_FALSE(query.Eof());
    // The script with NORDESCRI 4 keeps its NULL value.
    EXPECT_TRUE(query.Field(u"LIQUIBASE_CHANGESET_XML"_s).isNull()) << "other scripts keep theirs";

    TChangeSetScriptRow reread = row;
    // A new model over a copy of the row reads the edited context and runAlways back from the
    // saved text alone.
    TArtefatoChangeSetModel again(reread);
    again.LoadFromDataSet();
    EXPECT_EQ(again.Fields.editContext, u"release, hotfix"_s);
    EXPECT_EQ(again.Fields.ckRunAllways, true);
}
