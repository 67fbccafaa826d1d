// The client's start: the time from starting its process to the login window
// shown, and the resident memory then, with the sample catalogue and with a generated one of
// 200 games x 500 rooms, beside a bare application that shows one empty
// window. Each measurement runs in a fresh process (this program started
// again with "--child <kind> <program folder>"), so no run inherits another's
// caches or memory. Goal: the login window within 0.5 s with the sample
// catalogue and within 1.5 s with the large one. Every child must show its
// window and name its memory. The short run starts each once, the large
// catalogue cut to 3 games of 20 rooms.
#include "bench/BenchRatio.h"
#include "client/app/Main.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/frmLogin.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

namespace {

int Games() { return benchratio::ShortRun() ? 3 : 200; }
int Rooms() { return benchratio::ShortRun() ? 20 : 500; }

// Resident memory of this process in KiB.
long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool Shown(QWidget* window) {
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// One measurement: prints "<KiB>" as soon as the window is shown, and ends.
int Child(int argc, char** argv, const char* kind, const QString& folder) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QWidget* shown = nullptr;
    QWidget bare;
    if (std::strcmp(kind, "bare") == 0) {
        bare.resize(396, 310);
        bare.show();
        shown = &bare;
    } else {
        platform::SetProgramFolder(folder);
        platform::SetUserDataFolder(folder + QStringLiteral("/user"));
        korvath::SetProgramEndHook([] {});
        korvath::SetSystemMessageBoxHandler([](const korvath::SystemBox& box) {
            std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        });
        korvath::Main({QStringLiteral("launch")});
        shown = korvath::LoginWindow();
    }
    while (!Shown(shown)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("%ld\n", ResidentKiB());
    std::fflush(stdout);
    korvath::ReleaseStartup();
    return 0;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

// A program folder as the build stages it, without its programs.
void CopyProgramFolder(const QString& to) {
    const QString staged = QStringLiteral(KORVATH_PROGRAM_DIR);
    QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(staged).relativeFilePath(file);
        // Programs, and what a run in place may have left: a user configuration
        // and downloaded files.
        if (QFileInfo(file).isExecutable() || relative.endsWith(QLatin1String(".so")) ||
            relative == QLatin1String("userconfig.xml") || relative.startsWith(QLatin1String("files/")))
            continue;
        QDir().mkpath(QFileInfo(to + QLatin1Char('/') + relative).path());
        QFile::copy(file, to + QLatin1Char('/') + relative);
    }
}

// A game file of 500 top rooms with two sub-rooms each and one map group.
QByteArray GeneratedGameFile() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<root>\r\n"
                     "<ip n=\"1\"><ip1>127.0.0.1</ip1></ip>\r\n<mgroop count=\"1\"><mg id=\"1\" num=\"1\">"
                     "<map0 mna=\"DotA_Allstars_6.83d.w3x\" msi=\"7914582\" mid=\"1001\" cmd=\"-ap\"/></mg></mgroop>\r\n"
                     "<num n=\"" + QByteArray::number(Rooms()) + "\"/>\r\n";
    int sub = 10000;
    for (int r = 1; r <= Rooms(); ++r) {
        const QByteArray name = platform::ToGbk(QString::fromUtf8("对战房间%1").arg(r));
        xml += "<r" + QByteArray::number(r) + " id=\"" + QByteArray::number(r) + "\" na=\"" + name +
               "\" num=\"200\" ct=\"" + QByteArray::number(1 + r % 3) + "\" ip=\"1\" show=\"1\" n=\"2\" mapid=\"1\">";
        for (int s = 1; s <= 2; ++s)
            xml += "<r" + QByteArray::number(s) + " id=\"" + QByteArray::number(++sub) + "\" na=\"" + name +
                   "\" num=\"100\" ct=\"1\" ip=\"1\" show=\"1\" mapid=\"1\" jip=\"\"/>";
        xml += "</r" + QByteArray::number(r) + ">\r\n";
    }
    return xml + "</root>\r\n";
}

struct Folders {
    QTemporaryDir sample;
    QTemporaryDir generated;

    Folders() {
        CopyProgramFolder(sample.path());
        CopyProgramFolder(generated.path());
        QByteArray list = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<root>\r\n<game n=\"" +
                          QByteArray::number(Games()) + "\"/>\r\n";
        const QByteArray game = GeneratedGameFile();
        for (int k = 1; k <= Games(); ++k) {
            const QByteArray id = QByteArray::number(k);
            list += "<g" + id + " id=\"" + id + "\" n=\"game" + id + "\" ex=\"" +
                    (k == 1 ? QByteArray("War3.exe") : "game" + id + ".exe") + "\"/>\r\n";
            WriteFile(generated.filePath(QStringLiteral("g%1/%1.xml").arg(k)), game);
        }
        WriteFile(generated.filePath(QStringLiteral("gamelist.xml")), list + "</root>\r\n");
    }
};

Folders& TheFolders() {
    static Folders folders;
    return folders;
}

QString Self;

void RunChild(benchmark::State& state, const char* kind, const QString& folder) {
    long kib = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing answers these: the start goes on without the platform.
        environment.insert(QStringLiteral("KORVATH_WEB_HOST"), QStringLiteral("127.0.0.1:9"));
        environment.insert(QStringLiteral("KORVATH_SERVER_LINES"), QStringLiteral("127.0.0.1,127.0.0.1,127.0.0.1"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        child.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        child.start(Self, {QStringLiteral("--child"), QString::fromLatin1(kind), folder});
        // The child writes its line once the window is shown: from the start
        // to that line is the process's start, its libraries' loading and ours.
        const bool printed = child.waitForReadyRead(120000);
        const qint64 elapsed = timer.nsecsElapsed();
        if (!printed || !child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the child run failed");
            return;
        }
        bool ok = false;
        kib = child.readAllStandardOutput().trimmed().toLong(&ok);
        if (!ok) {
            state.SkipWithError("the child printed no figure");
            return;
        }
        state.SetIterationTime(static_cast<double>(elapsed) / 1e9);
    }
    state.counters["rss_MiB"] = static_cast<double>(kib) / 1024.0;
}

void BM_BareWindowShown(benchmark::State& state) { RunChild(state, "bare", QString()); }
void BM_LoginWindowShown_SampleCatalogue(benchmark::State& state) {
    RunChild(state, "client", TheFolders().sample.path());
}
void BM_LoginWindowShown_LargeCatalogue(benchmark::State& state) {
    RunChild(state, "client", TheFolders().generated.path());
}


}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv, argv[2], argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    benchratio::TakeShortRun(argc, argv);
    QCoreApplication app(argc, argv);
    Self = QCoreApplication::applicationFilePath();
    const std::string large = "BM_LoginWindowShown_" + std::to_string(Games()) + "GamesX" + std::to_string(Rooms()) + "Rooms";
    for (const auto& [name, run, times] :
         {std::tuple{std::string("BM_BareWindowShown"), &BM_BareWindowShown, 5},
          std::tuple{std::string("BM_LoginWindowShown_SampleCatalogue"), &BM_LoginWindowShown_SampleCatalogue, 5},
          std::tuple{large, &BM_LoginWindowShown_LargeCatalogue, 3}}) {
        benchmark::RegisterBenchmark(name.c_str(), run)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(benchratio::ShortRun() ? 1 : times);
    }
    return benchratio::RunAndCompare(
        argc, argv, {},
        {{"exec to login window, sample catalogue", "BM_LoginWindowShown_SampleCatalogue", 500, true},
         {"exec to login window, " + std::to_string(Games()) + " games x " + std::to_string(Rooms()) + " rooms", large,
          1500, true}});
}
