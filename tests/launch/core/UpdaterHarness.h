#pragma once

// What the updater's tests share: a program folder of their own, the update
// service on loopback, a window stand-in that records what it is told, and
// the system services replaced by recorders.

#include "client/support/ErrorLog.h"
#include "launch/core/UpdateConfig.h"
#include "launch/core/UpdateState.h"
#include "launch/core/UpdaterServices.h"
#include "launch/core/UpdaterShell.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/single/WindowChannel.h"
#include "testkit/common/TestApplication.h"
#include "testkit/update/UpdateService.h"
#include "tests/launch/core/TempFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Readable failure output.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace launcher::test {

// What the updater shows when a server cannot be reached.
inline const QString kNetworkFailure = QStringLiteral("网络异常，无法连接到服务器！");

struct Message {
    QString text;
    UpdaterShell::Icon icon;
    QString title;
    QString status;  // what the status line said under it
};

class FakeShell : public UpdaterShell {
public:
    void SetStatus(const QString& text) override { statuses << text; }
    void SetCaption(const QString& text) override { caption = text; }
    void ShowMessage(const QString& text, Icon icon, const QString& title) override {
        messages.append({text, icon, title, statuses.value(statuses.size() - 1)});
    }
    void MakeVisible() override { ++madeVisible; }
    void ShowDownloadLink() override { ++downloadLinks; }
    void ShowProgress(const QString& file, double fraction) override {
        progressFile = file;
        progress = fraction;
    }
    void SetFixedStatus(const QString& text) override { statuses << text; }
    void EndProgram() override { ++ended; }

    QStringList statuses;
    QString caption;
    QList<Message> messages;
    int madeVisible = 0;
    int downloadLinks = 0;
    QString progressFile;
    double progress = -1;
    int ended = 0;
};

// Gives the numbers queued, then `rest` for ever.
class ScriptedRandom : public RandomSource {
public:
    void Seed() override { ++seeds; }
    double Next() override { return queued.isEmpty() ? rest : queued.takeFirst(); }

    QList<double> queued;
    double rest = 0.0;
    int seeds = 0;
};

inline QString Md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// One game of a catalogue list: the file the service has and its sources.
struct ListedGame {
    int k;
    QByteArray file;
    QStringList sources;
};

// A catalogue list naming `count` games, with elements for the games given.
inline QByteArray GameListXml(int count, const QList<ListedGame>& games) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<gamelist>\r\n  <game n=\"" +
                     QByteArray::number(count) + "\"/>\r\n";
    for (const ListedGame& game : games) {
        xml += "  <g" + QByteArray::number(game.k) + " m=\"" + Md5(game.file).toLatin1() + "\">";
        for (const QString& source : game.sources) xml += "<s a=\"" + source.toUtf8() + "\"/>";
        xml += "</g" + QByteArray::number(game.k) + ">\r\n";
    }
    return xml + "</gamelist>\r\n";
}

class UpdaterHarness : public ::testing::Test {
protected:
    // The service listens from the start, so fixtures can make their updater
    // as a member.
    UpdaterHarness() {
        testkit::TestApplication();
        service_.Listen();
    }
    void SetUp() override {
        ASSERT_NE(service_.Port(), 0);
        ASSERT_TRUE(program_.isValid() && user_.isValid());
        platform::SetProgramFolder(program_.path());
        platform::SetUserDataFolder(user_.path());
        UpdateRun() = {};
        korvath::SetLogSink([this](const QString& line) { log_ << line; });
    }
    void TearDown() override {
        korvath::SetLogSink({});
        platform::SetProgramFolder(QString());
        platform::SetUserDataFolder(QString());
    }

    UpdateConfig Config() const {
        UpdateConfig config;
        config.webHost = service_.WebHostName();
        return config;
    }
    UpdaterServices Services() {
        UpdaterServices services;
        services.random = random_;
        services.startProgram = [this](const QString& program, const QStringList& arguments) {
            started_.append({program, arguments});
            return true;
        };
        services.openUrl = [this](const QUrl& url) {
            opened_ << url;
            return true;
        };
        services.bringWindowToFront = UpdaterServices::System().bringWindowToFront;
        return services;
    }

    QString Path(const QString& relative) const { return program_.Path(relative); }
    void Write(const QString& relative, const QByteArray& bytes) { program_.Write(relative, bytes); }
    QByteArray Read(const QString& relative) const { return program_.Read(relative); }
    // The installed version and a client to start.
    void Install(const QByteArray& version = "1.0.2.6") {
        Write(QStringLiteral("ver.ini"), "[ver]\r\nver=" + version + "\r\n");
        Write(QStringLiteral("Korvath"), "client");
    }
    QString Base() const { return service_.BaseUrl(); }
    QString Query(const QString& version = QStringLiteral("1.0.2.6")) const {
        return QStringLiteral("GET /gamemanage/log/version.php?ver=") + version;
    }
    static QString Get(const QString& name) { return QStringLiteral("GET /gamemanage/log/") + name; }

    // Runs events until `done` holds; the bound only ends a wait that failed,
    // so it is far beyond what a run takes on a loaded machine.
    static constexpr qint64 kGenerousWaitMs = 60000;
    static void RunUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < kGenerousWaitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    TempFolder program_;
    QStringList log_;  // what the updater logged during the test
    QTemporaryDir user_;
    testkit::UpdateService service_;
    std::shared_ptr<ScriptedRandom> random_ = std::make_shared<ScriptedRandom>();
    QList<QPair<QString, QStringList>> started_;
    QList<QUrl> opened_;
};

}  // namespace launcher::test
