// korvath-war3: the stand-in War3. It records how it was started, takes the
// game module's side of the game link (libTessin.so beside the module the
// launch named), shows a window titled "Warcraft III", and, when asked,
// searches and joins a LAN game as War3 does. SIGTERM ends it.
//
// Environment: KORVATH_GAME_MODULE (set by the launch library);
// KORVATH_WAR3_SEND: messages to send to the client once linked, entries
// "type,value,text" separated by "|"; KORVATH_WAR3_SEND_ON_USR1: messages
// in the same form sent each time SIGUSR1 arrives (a key the player presses
// in the game); KORVATH_WAR3_SEARCH: a LAN host's UDP port to search and join.
// KORVATH_LOG, as for the client: Qt's own notes go to the client's log.
#include "client/support/ErrorLog.h"
#include "client/support/QtMessageLog.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/registry/FileRegistry.h"
#include "platform/tessin/TessinExports.h"
#include "platform/text/Gbk.h"
#include "platform/window/DisplaySetup.h"
#include "testkit/war3/StandInWar3.h"
#include "testkit/war3/War3StartRecord.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <csignal>
#include <dlfcn.h>
#include <unistd.h>

#include <memory>

namespace {

struct TessinCalls {
    int32_t (*setProType)(int32_t) = nullptr;
    int32_t (*create)(int32_t (*)()) = nullptr;
    int32_t (*write)(int32_t, int32_t, int32_t, const char*, int32_t) = nullptr;
    int32_t (*read)(TessinModuleHead*, char*, int32_t) = nullptr;
};

// The game link of the module: libTessin.so from the module's folder.
bool LoadTessin(const QString& module, TessinCalls& calls, QString& error) {
    const QString path = QFileInfo(module).absolutePath() + QStringLiteral("/libTessin.so");
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    calls.setProType = reinterpret_cast<decltype(calls.setProType)>(dlsym(library, "Tessin_SetProType"));
    calls.create = reinterpret_cast<decltype(calls.create)>(dlsym(library, "Tessin_CreateMsgProThread"));
    calls.write = reinterpret_cast<decltype(calls.write)>(dlsym(library, "Tessin_WriteData"));
    calls.read = reinterpret_cast<decltype(calls.read)>(dlsym(library, "Tessin_ReadModuleData"));
    if (calls.setProType && calls.create && calls.write && calls.read) return true;
    error = QStringLiteral("\"%1\" lacks a Tessin_ function").arg(path);
    return false;
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

volatile std::sig_atomic_t usr1Arrived = 0;

void OnUsr1(int) { usr1Arrived = 1; }

// Sends the messages of one environment variable to the client.
void SendEntries(const TessinCalls& tessin, const char* variable) {
    for (const QString& entry : qEnvironmentVariable(variable).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() < 2) continue;
        // The game link carries the ANSI code page's text, as the game module writes it.
        const QByteArray text = platform::ToGbk(parts.mid(2).join(QLatin1Char(',')));
        tessin.write(parts[0].toInt(), parts[1].toInt(), 0, text.constData(), 0);
    }
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char* argv[]) {
    // The client starts this program on its own terminal: Qt's notes (a
    // missing runtime folder, its modules') go to the client's log as the
    // client's own do, only a critical one to the terminal.
    korvath::InstallQtMessageLog();
    const QString log = qEnvironmentVariable("KORVATH_LOG");
    korvath::SetLogFileEnabled(!log.isEmpty() && log != QStringLiteral("0"));
    korvath::OpenLog();
    platform::PrepareDisplay();
    QApplication app(argc, argv);
    const QString module = qEnvironmentVariable("KORVATH_GAME_MODULE");

    QJsonObject record;
    record.insert(QStringLiteral("pid"), static_cast<qint64>(getpid()));
    QJsonArray arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    record.insert(QStringLiteral("arguments"), arguments);
    record.insert(QStringLiteral("folder"), QDir::currentPath());
    record.insert(QStringLiteral("module"), module);
    record.insert(QStringLiteral("program"), QCoreApplication::applicationFilePath());
    record.insert(QStringLiteral("roomConfig"), Hex(FileBytes(platform::UserDataFolder() + QStringLiteral("/RoomConfig.dat"))));
    platform::FileRegistry registry(platform::UserDataFolder() + QStringLiteral("/registry.json"));
    const auto userlocal = registry.QueryValue(QStringLiteral("Software\\Blizzard Entertainment\\Warcraft III\\String"),
                                               QStringLiteral("userlocal"));
    record.insert(QStringLiteral("userlocal"), Hex(userlocal ? userlocal->data : QByteArray()));
    record.insert(QStringLiteral("messages"), QJsonArray());

    TessinCalls tessin;
    QString error;
    const bool linked = !module.isEmpty() && LoadTessin(module, tessin, error);
    if (!linked) record.insert(QStringLiteral("linkError"), module.isEmpty() ? QStringLiteral("no game module") : error);
    testkit::WriteWar3StartRecord(record);

    QLabel window(QStringLiteral("Warcraft III"));
    window.setWindowTitle(QStringLiteral("Warcraft III"));
    window.resize(400, 300);
    window.show();

    QTimer pump;
    if (linked) {
        tessin.setProType(1);
        tessin.create(nullptr);
        SendEntries(tessin, "KORVATH_WAR3_SEND");
        std::signal(SIGUSR1, OnUsr1);
        QObject::connect(&pump, &QTimer::timeout, [&] {
            if (usr1Arrived) {
                usr1Arrived = 0;
                SendEntries(tessin, "KORVATH_WAR3_SEND_ON_USR1");
            }
            TessinModuleHead head{};
            char text[4097];
            bool changed = false;
            QJsonArray messages = record.value(QStringLiteral("messages")).toArray();
            while (tessin.read(&head, text, sizeof(text)) > 0) {
                messages.append(QJsonObject{{QStringLiteral("type"), head.type},
                                            {QStringLiteral("a"), head.a},
                                            {QStringLiteral("b"), head.b},
                                            {QStringLiteral("text"), Hex(QByteArray(text))}});
                changed = true;
            }
            if (!changed) return;
            record.insert(QStringLiteral("messages"), messages);
            testkit::WriteWar3StartRecord(record);
        });
        pump.start(20);
    }

    std::unique_ptr<testkit::StandInWar3> lan;
    QTimer search;
    bool portNumber = false;
    const uint hostPort = qEnvironmentVariable("KORVATH_WAR3_SEARCH").toUInt(&portNumber);
    if (portNumber && hostPort > 0 && hostPort <= 65535) {
        lan = std::make_unique<testkit::StandInWar3>(testkit::StandInWar3::Options{0, true, {}, true, "Watcher"});
        if (lan->Start()) {
            QObject::connect(&search, &QTimer::timeout, [&] {
                const auto info = lan->FirstGameInfo();
                if (!info) {
                    lan->Search(static_cast<uint16_t>(hostPort));
                    return;
                }
                search.stop();
                record.insert(QStringLiteral("joined"), lan->JoinListed(*info));
                testkit::WriteWar3StartRecord(record);
            });
            search.start(200);
        }
    }
    return app.exec();
}
