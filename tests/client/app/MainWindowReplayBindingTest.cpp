#include "client/shellmain/GameLinkLibrary.h"
#include "client/app/ReplayLibrary.h"
#include "platform/paths/ProgramPaths.h"

#include <QTemporaryDir>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace korvath {
namespace {

// What the library's ping thread reports.
struct PingAnswer {
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    uint32_t ip = 0;
};

void Answer(void* context, uint32_t ip, int32_t) {
    auto* answer = static_cast<PingAnswer*>(context);
    std::lock_guard lock(answer->mutex);
    answer->ip = ip;
    ++answer->count;
    answer->arrived.notify_all();
}

// The binding against the staged libQuillbay.so: loaded by its absolute
// path, the main window's calls reach it, and a queued ping comes back
// through the receiver the binding hands the library.
TEST(MainWindowReplayBindingTest, CallsTheStagedLibraryAndGetsItsPingAnswers) {
    QuillbayLibrary replay;
    EXPECT_EQ(replay.KSW_Initialize(), nullptr) << "nothing before the file is loaded";
    EXPECT_TRUE(replay.LastError().contains(QStringLiteral("not loaded")));
    EXPECT_FALSE(replay.Load(QDir::temp().filePath(QStringLiteral("no-such-folder/libQuillbay.so"))));
    EXPECT_TRUE(replay.LastError().contains(QStringLiteral("cannot be loaded")));

    const QString file = qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/libQuillbay.so");
    ASSERT_TRUE(replay.Load(file)) << replay.LastError().toStdString();
    ASSERT_NE(replay.KSW_Initialize(), nullptr);
    int32_t length = 5;
    EXPECT_EQ(replay.KSW_GetVideoData(2, nullptr, nullptr, nullptr, nullptr, &length), 1) << "no video bound";

    PingAnswer answer;
    EXPECT_EQ(replay.KSW_PingHost("127.0.0.1", 0, &Answer, &answer, true, 200), 0);
    {
        std::unique_lock lock(answer.mutex);
        EXPECT_TRUE(answer.arrived.wait_for(lock, std::chrono::seconds(10), [&] { return answer.count > 0; }));
        EXPECT_EQ(answer.count, 1);
        EXPECT_EQ(answer.ip, 0x0100007Fu) << "127.0.0.1 with its first octet in the lowest byte";
    }

    replay.KSW_ClearActiveVideo(1);
    replay.KSW_EndVideo(1);
    EXPECT_EQ(replay.KSW_Destroy(), 0);
    EXPECT_EQ(replay.KSW_GetVideoData(2, nullptr, nullptr, nullptr, nullptr, &length), 1);
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/Quillbay.log"));
}

// libTessin.so is looked for in the program folder only; without it both
// calls report the file they did not find.
TEST(MainWindowGameLinkBindingTest, WithoutTheFileBothCallsReportIt) {
    QTemporaryDir folder;
    platform::SetProgramFolder(folder.path());
    TessinLibrary tessin;
    EXPECT_EQ(tessin.Tessin_SetProType(0), GameLinkLibraryApi::kUnavailable);
    EXPECT_TRUE(tessin.LastError().contains(folder.path() + QStringLiteral("/libTessin.so"))) << tessin.LastError().toStdString();
    EXPECT_EQ(tessin.Tessin_CreateMsgProThread(nullptr), GameLinkLibraryApi::kUnavailable);
    EXPECT_TRUE(tessin.LastError().startsWith(QStringLiteral("Tessin_CreateMsgProThread")));
    platform::SetProgramFolder(QString());
}

}  // namespace
}  // namespace korvath
