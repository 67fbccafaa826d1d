#include "platform/paths/ProgramPaths.h"
#include "platform/single/InstanceLock.h"
#include "platform/single/WindowChannel.h"

#include "testkit/common/TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {


class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(user_.isValid());
        platform::SetUserDataFolder(user_.path());
    }
    void TearDown() override { platform::SetUserDataFolder(QString()); }
    static void RunUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir user_;
};

TEST_F(SingleInstance, AWindowIsFoundByItsExactTitleAndAskedToComeToTheFront) {
    const QString title = QStringLiteral(" Korvath对战平台 ");
    EXPECT_FALSE(platform::BringWindowToFront(title, 200));
    platform::WindowChannel window(title);
    ASSERT_TRUE(window.Listen());
    int asked = 0;
    QObject::connect(&window, &platform::WindowChannel::BringToFrontRequested, [&] { ++asked; });
    EXPECT_FALSE(platform::BringWindowToFront(QStringLiteral("Korvath对战平台"), 200));
    EXPECT_TRUE(platform::BringWindowToFront(title));
    EXPECT_TRUE(platform::BringWindowToFront(title));
    RunUntil([&] { return asked == 2; });
    EXPECT_EQ(asked, 2);
    // A second window of the same title is refused while the first lives.
    platform::WindowChannel second(title);
    EXPECT_FALSE(second.Listen());
}

TEST_F(SingleInstance, AFinderTellsAnAnsweringWindowFromASilentOne) {
    const QString title = QStringLiteral("answers");
    EXPECT_EQ(platform::AskWindowToFront(title, 200), platform::FrontAnswer::NoWindow);
    {
        platform::WindowChannel window(title);
        ASSERT_TRUE(window.Listen());
        EXPECT_EQ(platform::AskWindowToFront(title), platform::FrontAnswer::Raised);
    }
    // A program that holds the channel but whose window thread never answers.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(platform::WindowChannelName(title)));
    EXPECT_EQ(platform::AskWindowToFront(title, 300), platform::FrontAnswer::NoAnswer);
    EXPECT_TRUE(platform::BringWindowToFront(title, 300));
}

TEST_F(SingleInstance, AChannelLeftByAProgramThatEndedIsTakenOver) {
    const QString title = QStringLiteral("left behind");
    QFile leftover(QDir::tempPath() + QLatin1Char('/') + platform::WindowChannelName(title));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    platform::WindowChannel window(title);
    EXPECT_TRUE(window.Listen());
    EXPECT_TRUE(platform::BringWindowToFront(title));
}

TEST_F(SingleInstance, TheChannelIsTheUsers) {
    const QString title = QStringLiteral("t");
    const QString mine = platform::WindowChannelName(title);
    QTemporaryDir other;
    platform::SetUserDataFolder(other.path());
    EXPECT_NE(platform::WindowChannelName(title), mine);
}

TEST_F(SingleInstance, OnlyTheFirstInstanceGetsTheLockUntilItEnds) {
    {
        platform::InstanceLock first(QStringLiteral("launch"));
        EXPECT_TRUE(first.Acquired());
        platform::InstanceLock second(QStringLiteral("launch"));
        EXPECT_FALSE(second.Acquired());
        platform::InstanceLock other(QStringLiteral("other"));
        EXPECT_TRUE(other.Acquired());
    }
    platform::InstanceLock again(QStringLiteral("launch"));
    EXPECT_TRUE(again.Acquired());
}

}  // namespace
