// The client's patch archive ("war3files/124e.mpq", which update packages
// fill) copied into War3's patch archive at a War3 start. The input is the
// client's archive; War3's is a fresh one each time. Whatever the archive
// states, the update ends with both archives closed.
#include "client/game/start/PatchArchive.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/mpq/MpqLibrary.h"
#include "testkit/war3/HandMadeMpq.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray war3Archive = testkit::HandMadeMpq({{"Units\\UnitData.slk", "ID;unit\n"}});
    const QString scratch = fuzz::FreshScratchFolder();
    const QString source = scratch + QStringLiteral("/war3files/124e.mpq");
    if (!fuzz::WriteFileBytes(scratch + QStringLiteral("/w3/War3Patch.mpq"), war3Archive) ||
        !fuzz::WriteFileBytes(source, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) {
        std::abort();
    }
    platform::MpqLibrary mpq;
    mpq.MpqInitialize();
    korvath::War3VerChange(scratch + QStringLiteral("/w3/War3.exe"), source, mpq, scratch + QStringLiteral("/war3swap.json"));
    if (mpq.OpenCount() != 0) std::abort();
    return 0;
}
