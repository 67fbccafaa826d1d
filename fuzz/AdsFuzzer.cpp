// The advertisement file "files\ad.xml" that the web host supplies, read by
// the main window's load into the advertisement table; and the prize file,
// read beside it. The input is the advertisement file, or the advertisement
// file, a zero byte and the prize file.
#include "client/catalog/Advertisements.h"
#include "client/catalog/Prizes.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/paths/ProgramPaths.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::FreshScratchFolder();
    platform::SetProgramFolder(folder);
    korvath::AdList() = {};
    korvath::prizeList() = {};

    const auto [ads, prizes] = fuzz::SplitAtNul(data, size);
    fuzz::WriteFileBytes(folder + QStringLiteral("/files/ad.xml"), ads);
    if (prizes) fuzz::WriteFileBytes(folder + QStringLiteral("/files/prize.xml"), *prizes);

    korvath::Init_Prize();
    korvath::Init_Ads();
    return 0;
}
