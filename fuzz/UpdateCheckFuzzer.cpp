// The updater's version reply and its check of the catalogue list, both from
// the update service: the reply's offer (patch sources, their count and the
// list's MD5) and "gamelist.xml" with its game count, per-game MD5s and
// sources. The input is the reply, a zero byte, then the list. Requests stay
// unsent (no event loop runs) and the patch transfer gets a fake socket; no
// file may appear outside the program folder, and the run keeps its entries in
// the list's order, one per game position.
#include "fuzz/common/FuzzSupport.h"
#include "launch/core/RandomSource.h"
#include "launch/core/UpdateConfig.h"
#include "launch/core/UpdateState.h"
#include "launch/core/Updater.h"
#include "launch/core/UpdaterServices.h"
#include "platform/net/FakeSocketControl.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"
#include "testkit/update/SilentUpdaterShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Always the first choice, so that a run depends on its input alone.
class FirstChoice final : public launcher::RandomSource {
public:
    void Seed() override {}
    double Next() override { return 0; }
};

launcher::UpdaterServices Services() {
    launcher::UpdaterServices services;
    services.random = std::make_shared<FirstChoice>();
    services.startProgram = [](const QString&, const QStringList&) { return false; };
    services.openUrl = [](const QUrl&) { return false; };
    services.bringWindowToFront = [](const QString&) { return false; };
    services.sockets = [](int protocol) { return std::make_unique<platform::FakeSocketControl>(protocol); };
    return services;
}

// Entries below `scratch` outside the program folder (and the folder itself).
QStringList Strays(const QString& scratch, const QString& program) {
    QStringList strays;
    QDirIterator it(scratch, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != program && !path.startsWith(program + QLatin1Char('/'))) strays << path;
    }
    return strays;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    static int argc = 1;
    static char name[] = "fuzz_update_check";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString scratch = fuzz::FreshScratchFolder();
    const QString program = scratch + QStringLiteral("/program");
    QDir().mkpath(program);
    platform::SetProgramFolder(program);
    launcher::UpdateRun() = {};

    const auto [reply, list] = fuzz::SplitAtNul(data, size);
    if (list && !fuzz::WriteFileBytes(program + QStringLiteral("/gamelist.xml"), *list)) std::abort();

    testkit::SilentShell shell;
    launcher::UpdateConfig config;
    // A closed port on loopback: nothing leaves the machine.
    config.webHost = QStringLiteral("127.0.0.1:9");
    launcher::Updater updater(shell, config, Services());
    updater.ResetMirrorTable();
    updater.ParseVersionReply(platform::FromGbk(reply));
    // The list check as it runs once the list has arrived.
    if (!updater.Ended()) updater.CheckGameFiles();
    updater.Close();

    const QStringList strays = Strays(scratch, program);
    if (!strays.isEmpty()) {
        std::fprintf(stderr, "written outside the program folder: %s\n", qPrintable(strays.join(u' ')));
        std::abort();
    }
    for (int i = 0; i < launcher::UpdateRun().GameXmlCount(); ++i) {
        const int game = launcher::UpdateRun().GameXmlEntries[i].GameNo;
        if (game < 1 || (i > 0 && game <= launcher::UpdateRun().GameXmlEntries[i - 1].GameNo)) {
            std::fprintf(stderr, "entry %d holds game %d, out of order\n", i, game);
            std::abort();
        }
    }
    return 0;
}
