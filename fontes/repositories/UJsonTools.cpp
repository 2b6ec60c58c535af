/*
 * Reads JSON leniently and writes an object back in its written order. Every lookup goes through
 * MemberName, exact name first and then any case; JsonPath walks dotted steps with it, and the
 * typed readers raise EJsonError through ConversionError. TJsonOrderedObject keeps its QJsonObject
 * beside the key order that TopLevelKeys scans from the raw text, and ToCompactJson follows that
 * order.
 */
#include "repositories/UJsonTools.h"

#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QJsonObject> ParseJsonObject(const QByteArray& ABody)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(ABody, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

namespace {

// Returns the stored spelling so that value() finds the member; among keys differing only in case,
// the first one met while iterating wins.
std::optional<QString> MemberName(const QJsonObject& AObject, QStringView AName)
{
    if (AObject.contains(AName))
        return AName.toString();
    for (auto it = AObject.begin(); it != AObject.end(); ++it)
        if (it.key().compare(AName, Qt::CaseInsensitive) == 0)
            return it.key();
    return std::nullopt;
}

QString KindName(const QJsonValue& AValue)
{
    switch (AValue.type()) {
    case QJsonValue::Undefined: return QStringLiteral("ausente");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Object: return QStringLiteral("um objeto");
    case QJsonValue::Array: return QStringLiteral("uma lista");
    default: return QStringLiteral("de outro tipo");
    }
}

[[noreturn]] void ConversionError(const QString& APath, const QJsonValue& AValue, const QString& ATarget)
{
    throw EJsonError(QStringLiteral("JSON: o membro \"%1\" é %2 e não pode ser lido como %3.")
                         .arg(APath, KindName(AValue), ATarget));
}

// The keys of the outermost object in the order they are written.
QStringList TopLevelKeys(const QByteArray& AText)
{
    QStringList keys;
    int depth = 0;
    bool expectKey = false;
    // A string at depth 1 right after '{' or ',' is a key; other strings are skipped whole, so
    // brackets or commas inside them never move the depth. In {"a":{"b":1},"c":[2]} the keys are a
    // and c.
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (c == '"') {
            const qsizetype start = i;
            for (++i; i < AText.size() && AText[i] != '"'; ++i)
                if (AText[i] == '\\')
                    ++i;
            if (depth == 1 && expectKey) {
                // Parsing the quoted text inside brackets decodes its escapes into the key as
                // QJsonObject stores it.
                const QJsonDocument key = QJsonDocument::fromJson('[' + AText.mid(start, i - start + 1) + ']');
                keys << key.array().at(0).toString();
                expectKey = false;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
            expectKey = depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
    }
    // A key written twice keeps its first place.
    keys.removeDuplicates();
    return keys;
}

QByteArray CompactValue(const QJsonValue& AValue)
{
    // Writing the value inside an array and dropping the brackets gives any kind of value.
    const QByteArray text = QJsonDocument(QJsonArray {AValue}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

} // namespace

QJsonValue JsonMember(const QJsonObject& AObject, QStringView AName)
{
    const std::optional<QString> name = MemberName(AObject, AName);
    return name ? AObject.value(*name) : QJsonValue(QJsonValue::Undefined);
}

QJsonValue JsonPath(const QJsonObject& AObject, const QString& APath)
{
    QJsonValue value = AObject;
    // A step that meets a non-object gives undefined; for "target.hash" on {"Target":{"HASH":"x"}}
    // the result is "x".
    for (const QStringView step : QStringView(APath).split(QLatin1Char('.'))) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = JsonMember(value.toObject(), step);
    }
    return value;
}

bool JsonHas(const QJsonObject& AObject, QStringView AName)
{
    // A member set to null counts as present; only an absent one is undefined.
    return !JsonMember(AObject, AName).isUndefined();
}

QString JsonText(const QJsonObject& AObject, const QString& APath)
{
    const QJsonValue value = JsonPath(AObject, APath);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    ConversionError(APath, value, QStringLiteral("texto"));
}

qint64 JsonInteger(const QJsonObject& AObject, const QString& APath)
{
    const QJsonValue value = JsonPath(AObject, APath);
    if (value.isDouble())
        return value.toInteger();
    if (value.isString()) {
        bool ok = false;
        // Surrounding spaces are allowed, so " 12 " gives 12; "12.5" fails the conversion and
        // raises below.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    ConversionError(APath, value, QStringLiteral("número inteiro"));
}

QJsonArray JsonList(const QJsonObject& AObject, const QString& APath)
{
    const QJsonValue value = JsonPath(AObject, APath);
    if (!value.isArray())
        ConversionError(APath, value, QStringLiteral("lista"));
    return value.toArray();
}

TJsonOrderedObject TJsonOrderedObject::Parse(const QByteArray& AText)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(AText, &error);
    if (error.error != QJsonParseError::NoError)
        throw EJsonError(QStringLiteral("JSON inválido (posição %1): %2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        throw EJsonError(QStringLiteral("JSON inválido: o texto não é um objeto."));
    TJsonOrderedObject result;
    result.FObject = document.object();
    // The order comes from the raw text, since QJsonObject does not keep it.
    result.FOrder = TopLevelKeys(AText);
    return result;
}

void TJsonOrderedObject::SetMember(const QString& AName, const QJsonValue& AValue)
{
    const std::optional<QString> name = MemberName(FObject, AName);
    // Only a name absent in every case is appended, so FOrder holds each member once and an
    // existing member keeps its spelling.
    if (!name)
        FOrder << AName;
    FObject.insert(name.value_or(AName), AValue);
}

QByteArray TJsonOrderedObject::ToCompactJson() const
{
    QByteArray text = "{";
    for (const QString& key : FOrder) {
        // Anything past the opening brace means a member precedes this one.
        if (text.size() > 1)
            text += ',';
        text += CompactValue(key) + ':' + CompactValue(FObject.value(key));
    }
    return text + '}';
}
