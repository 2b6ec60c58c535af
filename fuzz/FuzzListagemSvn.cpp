// libFuzzer target for the Subversion folder listing reader: any page must be read without a
// fault, and every name it gives must be a plain file name (it becomes a path in the output
// folder).
#include "repositories/UArtefatosRepository.h"
#include "repositories/UArtefatosRepositorySVN.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    for (const QString& target : ListingTargets(page))
        if (!IsSafeFileName(target) || !page.contains(target))
            std::abort();
    return 0;
}
