#include "MainWindowTestSupport.h"

#include "client/catalog/Advertisements.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/Prizes.h"
#include "client/catalog/ServerPings.h"
#include "client/catalog/WebFileTimes.h"
#include "client/game/TessinMessages.h"
#include "client/net/NetState.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/social/ChatForms.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/video/VideoList.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace korvath::test {
namespace {

std::unique_ptr<QApplication>& AppObject() {
    static std::unique_ptr<QApplication> app;
    return app;
}

class AppEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { App(); }
    void TearDown() override { AppObject().reset(); }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

QApplication& App() {
    static int argc = 1;
    static char name[] = "client_shellmain_mainwindow_tests";
    static char* argv[] = {name, nullptr};
    if (!AppObject()) AppObject() = std::make_unique<QApplication>(argc, argv);
    return *AppObject();
}

void RecordingView::SetSizeTwips(int32_t width, int32_t height) {
    log_.Add(QStringLiteral("SetSize %1 x %2").arg(width).arg(height));
    // The window's size rule.
    size_ = QSize(15360, 10860);
    Q_UNUSED(height);
}

void RecordingView::MoveTwips(int32_t left, int32_t top) {
    left_ = left;
    top_ = top;
    log_.Add(QStringLiteral("Move %1, %2").arg(left).arg(top));
}

void RecordingView::SetCaption(const QString& caption) {
    caption_ = caption;
    log_.Add(QStringLiteral("Caption \"%1\"").arg(caption));
}

bool RecordingView::AddTrayIcon(const QString& tip, QString*) {
    log_.Add(QStringLiteral("Icon_Add \"%1\"").arg(tip));
    return true;
}

bool RecordingView::ApplyOutline(QString* why) {
    log_.Add(QStringLiteral("Outline"));
    if (outlineFails && why) *why = QStringLiteral("the skin has no \"frmmain\\main2.gif\"");
    return !outlineFails;
}

void RecordingView::PumpEvents() {
    ++pumps;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

int32_t FakeGameLink::Tessin_SetProType(int32_t proType) {
    log_.Add(QStringLiteral("Tessin_SetProType %1").arg(proType));
    return missing ? kUnavailable : 0;
}

int32_t FakeGameLink::Tessin_CreateMsgProThread(TessinMsgCallback call) {
    log_.Add(QStringLiteral("Tessin_CreateMsgProThread"));
    callback = call;
    return missing ? kUnavailable : 0;
}

bool FakeMpq::MpqInitialize() {
    log_.Add(QStringLiteral("MpqInitialize"));
    return !failing;
}

bool FakeMpq::SFMpqDestroy() {
    log_.Add(QStringLiteral("SFMpqDestroy"));
    return !failing;
}

bool FakeReplay::Load(const QString& absolutePath) {
    log_.Add(QStringLiteral("Load ") + absolutePath);
    return true;
}

void* FakeReplay::KSW_Initialize() {
    log_.Add(QStringLiteral("KSW_Initialize"));
    return this;
}

int32_t FakeReplay::KSW_Destroy() {
    log_.Add(QStringLiteral("KSW_Destroy"));
    return 0;
}

void FakeReplay::KSW_ClearActiveVideo(int32_t gameType) { log_.Add(QStringLiteral("KSW_ClearActiveVideo %1").arg(gameType)); }

int32_t FakeReplay::KSW_EndVideo(int32_t gameType) {
    log_.Add(QStringLiteral("KSW_EndVideo %1").arg(gameType));
    return 0;
}

int32_t FakeReplay::KSW_GetVideoData(int32_t, int32_t*, int32_t*, int32_t*, uint8_t*, int32_t*) { return 1; }

void FakeReplay::KSW_StopSoundRecord(uint8_t room) { log_.Add(QStringLiteral("KSW_StopSoundRecord %1").arg(room)); }

int32_t FakeReplay::KSW_PingHost(const QByteArray& ip, int32_t datasize, PingResultCallback callback, void*,
                                 bool block, int32_t timeOut) {
    log_.Add(QStringLiteral("KSW_PingHost %1 %2 %3 %4 %5")
                 .arg(QString::fromLatin1(ip))
                 .arg(datasize)
                 .arg(callback ? QStringLiteral("receiver") : QStringLiteral("none"))
                 .arg(block)
                 .arg(timeOut));
    return 0;
}

ProgramFolderFixture::ProgramFolderFixture() {
    const QString sample = qEnvironmentVariable("KORVATH_TEST_DATA") + QStringLiteral("/catalog");
    QDirIterator files(sample, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = dir_.filePath(QDir(sample).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
    platform::SetProgramFolder(dir_.path());
}

ProgramFolderFixture::~ProgramFolderFixture() { platform::SetProgramFolder(QString()); }

void ProgramFolderFixture::AddFile(const QString& relative, const QByteArray& bytes) {
    const QString target = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void ProgramFolderFixture::WriteAds(const QStringList& ads) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<adnum num=\"%1\"/>\n").arg(ads.size());
    for (qsizetype i = 0; i < ads.size(); ++i) xml += QStringLiteral("<ad%1 %2/>\n").arg(i + 1).arg(ads[i]);
    xml += QStringLiteral("</root>\n");
    AddFile(QStringLiteral("files/ad.xml"), xml.toUtf8());
}

MainLibraries FakeLibraries::Libraries() {
    MainLibraries libraries;
    libraries.gameLink = &gameLink;
    libraries.mpq = &mpq;
    libraries.replay = &replay;
    libraries.pingResult = [](void*, uint32_t, int32_t) {};
    libraries.udpClose = [this](QString*) {
        ++udpCloses;
        log.Add(QStringLiteral("UDP_Close"));
        return true;
    };
    return libraries;
}

void ResetSharedState() {
    ShellMain() = {};
    ProgramWindows() = {};
    MyLogin() = {};
    Catalog() = {};
    AdList() = {};
    prizeList() = {};
    PingPass() = {};
    WebFileTimes() = {};
    ChatWindows() = {};
    VideoList() = {};
    TessinMsgCount() = 0;
    ClearDataArriveBranches();
    SetLogSink(nullptr);
    SetProgramEndHook(nullptr);
    SetUrlOpenerHook(nullptr);
}

}  // namespace korvath::test
