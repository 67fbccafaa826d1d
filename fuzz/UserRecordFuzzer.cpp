// The server's user refresh and statistics fields (messages 11 and 12) and a
// finished head-picture key: read into MyInfo and the cache without touching
// anything outside their fields and folder. Input: fields separated by
// line feeds, the first also taken as the key.
#include "client/shellmain/HeadPictures.h"
#include "client/app/LoginReply.h"
#include "client/shellmain/ShellMainState.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/paths/ProgramPaths.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    static int argc = 1;
    static char name[] = "fuzz_user_record";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    platform::SetProgramFolder(fuzz::FreshScratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList fields = text.split(QLatin1Char('\n'));
    korvath::ShellMain().MyInfo = {};
    korvath::RecMsg_11(fields);
    korvath::RecMsg_12(fields);
    const korvath::UserInfo& me = korvath::ShellMain().MyInfo;
    if (me.playerinfo.level < 0 || me.statTotal.winRate < 0 || me.statTotal.winRate > 1) {
        std::fprintf(stderr, "a level below 0 or a rate outside 0..1\n");
        std::abort();
    }
    korvath::ShowDownloadedHeadPic(fields.front());
    return 0;
}
