// Reading answers and descriptors: names without regard to case, conversions, member order.
#include "repositories/UJsonTools.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared document with mixed-case names, a null, a number, a boolean, an array, and a size written
// as the string "42".
const QJsonObject C_DOC = *ParseJsonObject(
    R"({"Name":"main","target":{"HASH":"ab12","date":null,"size":558,"flag":true,"list":[1]},"size":"42"})");

TEST(JsonTools, MembersAndPathsMatchWithoutRegardToCase)
{
    EXPECT_EQ(JsonText(C_DOC, u"name"_s), u"main"_s);
    EXPECT_EQ(JsonText(C_DOC, u"TARGET.hash"_s), u"ab12"_s);
    EXPECT_TRUE(JsonHas(C_DOC, u"NAME"));
    EXPECT_FALSE(JsonHas(C_DOC, u"next"));
    // A path that passes through a string member gives undefined rather than throwing.
    EXPECT_TRUE(JsonPath(C_DOC, u"name.hash"_s).isUndefined());
    // An exact match wins over one that differs in case.
    EXPECT_EQ(JsonText(*ParseJsonObject(R"({"type":"a","Type":"b"})"), u"Type"_s), u"b"_s);
}

TEST(JsonTools, ConversionsOfTextAndNumbers)
{
    // Numbers and booleans read as text become their written form, and JsonInteger accepts the
    // numeric string "42" as well as the number 558.
    EXPECT_EQ(JsonText(C_DOC, u"target.size"_s), u"558"_s);
    EXPECT_EQ(JsonText(C_DOC, u"target.flag"_s), u"true"_s);
    EXPECT_EQ(JsonInteger(C_DOC, u"target.size"_s), 558);
    EXPECT_EQ(JsonInteger(C_DOC, u"size"_s), 42);
    // Null, missing, object and array values all throw when read as text. JsonInteger throws on
    // non-numeric text, null and missing values.
    for (const QString& path : {u"target.date"_s, u"target.missing"_s, u"target"_s, u"target.list"_s})
        EXPECT_THROW(JsonText(C_DOC, path), EJsonError) << path.toStdString();
    for (const QString& path : {u"name"_s, u"target.date"_s, u"target.missing"_s})
        EXPECT_THROW(JsonInteger(C_DOC, path), EJsonError) << path.toStdString();
    EXPECT_EQ(JsonList(C_DOC, u"target.list"_s).size(), 1);
    // A missing member read as a list throws rather than giving an empty list.
    EXPECT_THROW(JsonList(C_DOC, u"values"_s), EJsonError);
}

TEST(JsonTools, OnlyObjectsAreAnswers)
{
    // Only a complete JSON object counts. An empty body, plain text, HTML, an array, a truncated
    // object and a bare string all give no value, while surrounding whitespace is accepted.
    for (const QByteArray& body : {QByteArray(), QByteArray("Unauthorized"), QByteArray("<html></html>"),
             QByteArray("[1,2]"), QByteArray("{\"a\":"), QByteArray("\"text\"")})
        EXPECT_FALSE(ParseJsonObject(body).has_value()) << body.toStdString();
    EXPECT_TRUE(ParseJsonObject(" {\"a\":1}\n").has_value());
}

TEST(JsonTools, OrderedObjectKeepsTheWrittenOrderOfItsMembers)
{
    struct TCase {
        QByteArray Text;
        QString Set;
        QString Expected;
    };
    // The cases cover CRLF and spaces dropped from the compact output, a member that differs in
    // case replaced under its own name ("Branch"), quotes, commas and braces inside strings, and a
    // missing member appended at the end.
    const TCase cases[] = {
        {"{\"GIT\": \"a, b\", \r\n \"project\": \"p\", \r\n \"branch\": \"develop\" \r\n}", u"branch"_s,
            uR"({"GIT":"a, b","project":"p","branch":"X"})"_s},
        {R"({"z":1,"Branch":"d","a":{"b":2,"c":[3,{"k":4}]}})", u"branch"_s,
            uR"({"z":1,"Branch":"X","a":{"b":2,"c":[3,{"k":4}]}})"_s},
        {R"({"q\"uo,te":"x}","y":"{"})", u"branch"_s, uR"({"q\"uo,te":"x}","y":"{","branch":"X"})"_s},
        {R"({})", u"branch"_s, uR"({"branch":"X"})"_s},
    };
    for (const TCase& c : cases) {
        TJsonOrderedObject object = TJsonOrderedObject::Parse(c.Text);
        object.SetMember(c.Set, u"X"_s);
        EXPECT_EQ(QString::fromUtf8(object.ToCompactJson()), c.Expected) << c.Text.toStdString();
    }
    // A truncated object and a top-level array are both refused with EJsonError.
    EXPECT_THROW(TJsonOrderedObject::Parse("{\"a\": 1,"), EJsonError);
    EXPECT_THROW(TJsonOrderedObject::Parse("[1]"), EJsonError);
}

} // namespace
