#include "client/app/MainLibraries.h"

#include "client/shellmain/GameLinkLibrary.h"
#include "client/app/ReplayLibrary.h"
#include "platform/dunmere/DunmereLibrary.h"
#include "platform/mpq/MpqLibrary.h"

namespace korvath {
namespace {

class PlatformMpq final : public MpqApi {
public:
    bool MpqInitialize() override { return platform::Mpq().MpqInitialize(); }
    bool SFMpqDestroy() override { return platform::Mpq().SFMpqDestroy(); }
    QString LastError() const override { return platform::Mpq().LastError(); }
};

}  // namespace

MpqApi& ProcessMpq() {
    static PlatformMpq mpq;
    return mpq;
}

MainLibraries MainLibraries::Process(PingResultCallback pingResult) {
    MainLibraries libraries;
    libraries.gameLink = &Tessin();
    libraries.mpq = &ProcessMpq();
    libraries.replay = &Quillbay();
    libraries.pingResult = pingResult;
    libraries.udpClose = [](QString* why) {
        platform::DunmereLibrary& dunmere = platform::Dunmere();
        if (dunmere.UDP_Close() != platform::DunmereLibrary::kUnavailable) return true;
        if (why) *why = dunmere.LastError();
        return false;
    };
    return libraries;
}

}  // namespace korvath
