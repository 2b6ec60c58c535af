#pragma once
// Reading JSON answers and descriptors the way the repository code needs it: member names
// matched without regard to case, a missing member read as null, and a null (or a value of
// the wrong kind) read as text or number raising EJsonError.
#include "frame/UErros.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// A JSON text that cannot be read, or a value that cannot be converted.
BRIMLOW_ERROR_KIND(EJsonError)

// The object a body holds; empty when the body is empty, not JSON, or not an object.
std::optional<QJsonObject> ParseJsonObject(const QByteArray& ABody);

// The member named AName ignoring case (an exact match first); undefined when absent.
QJsonValue JsonMember(const QJsonObject& AObject, QStringView AName);
// The value at a dotted path ("target.hash"), each step ignoring case; undefined when a step
// is missing or is not an object.
QJsonValue JsonPath(const QJsonObject& AObject, const QString& APath);
// True when the member exists (ignoring case).
bool JsonHas(const QJsonObject& AObject, QStringView AName);

// Text of the value at APath; a number becomes its decimal text. Raises EJsonError for a
// missing or null value, an object or an array.
QString JsonText(const QJsonObject& AObject, const QString& APath);
// Integer of the value at APath; a text must hold an integer. Raises EJsonError otherwise.
qint64 JsonInteger(const QJsonObject& AObject, const QString& APath);

// The array at APath. Raises EJsonError when the value is missing or not an array.
QJsonArray JsonList(const QJsonObject& AObject, const QString& APath);

// A JSON object that keeps the order of its members, for texts written back into logs.
class TJsonOrderedObject {
public:
    // Parses AText; raises EJsonError with the parser's message when it is not a JSON object.
    static TJsonOrderedObject Parse(const QByteArray& AText);

    const QJsonObject& Object() const { return FObject; }
    // Sets a member ignoring case: an existing member keeps its name and place, a new one
    // goes last.
    void SetMember(const QString& AName, const QJsonValue& AValue);
    // Compact JSON text, members in their original order.
    QByteArray ToCompactJson() const;

private:
    QJsonObject FObject;
    QStringList FOrder;
};
