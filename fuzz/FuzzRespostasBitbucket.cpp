// libFuzzer target for the readers of Bitbucket answers and of the repository descriptor: any
// body must be read, or refused with EJsonError, without a fault.
#include "repositories/UArtefatosRepositoryGIT.h"
#include "repositories/UJsonTools.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

template <class F> void Le(F ALeitura)
{
    try {
        ALeitura();
    } catch (const EJsonError&) {
        // A member missing or of the wrong kind: the reader's own refusal.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    if (const std::optional<QJsonObject> document = ParseJsonObject(body)) {
        Le([&] { ReadErrorMessage(*document); });
        Le([&] { ReadBranchInfo(*document); });
        Le([&] { ReadBranchList(*document); });
        Le([&] {
            for (const TBitbucketFolderPage::TFile& file : ReadFolderPage(*document).Files)
                if (file.Name.contains(u'/') || file.Name.contains(u'\\'))
                    std::abort();
        });
    }
    Le([&] {
        TJsonOrderedObject descriptor = TJsonOrderedObject::Parse(body);
        descriptor.SetMember(QStringLiteral("BRANCH"), QStringLiteral("TODAS"));
        // What is written back must read again as the same object.
        if (TJsonOrderedObject::Parse(descriptor.ToCompactJson()).Object() != descriptor.Object())
            std::abort();
    });
    return 0;
}
