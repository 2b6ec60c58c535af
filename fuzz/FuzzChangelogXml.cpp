// libFuzzer target for the changelog XML binding, fed the way a stored changeSet is: parsed,
// bound as a changeSet, walked through its typed children, copied into a new changelog and
// written out. Any text must come through, or be refused with an error of the program's own
// kinds, without a fault.
#include "liquibase/dbchangelog31.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void Percorre(const TXMLNode& ANode)
{
    (void)ANode.NodeName();
    (void)ANode.NamespaceURI();
    (void)ANode.Text();
    for (const QString& name : ANode.AttributeNames())
        (void)ANode.GetAttribute(name);
    for (const TXMLNode& child : ANode.ChildElements())
        Percorre(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    try {
        const TXMLDocumentPtr document = LoadXMLData(text);
        const auto changeSet = GetDocBinding<IXMLDatabaseChangeLog_changeSet>(document, QStringLiteral("changeSet"));
        (void)changeSet.Get_Id();
        (void)changeSet.Get_Comment();
        Percorre(changeSet);
        const IXMLDatabaseChangeLog changeLog = NewdatabaseChangeLog();
        const TXMLNode copy = changeLog.AppendChildCopy(changeSet);
        Percorre(copy);
        (void)changeLog.XML();
    } catch (const EBrimlowError&) {
        // Not XML, or not a changeSet the binding can present: refused with a message.
    }
    return 0;
}
