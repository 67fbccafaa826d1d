#include "SettingsFixture.h"

#include "client/game/start/GetUsefulPath.h"
#include "client/settings/DriveSearch.h"
#include "platform/clock/FakeClock.h"

#include <QDir>
#include <QFile>

namespace {

using korvath::DriveSearch;

class DriveSearchWalk : public settingstest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        disk_ = Folder(QStringLiteral("disk"));
        for (const char* folder : {"War3", ".hidden", "War3/sub"}) {
            Touch(QStringLiteral("disk/%1/war3.mpq").arg(QLatin1String(folder)));
        }
        Touch(QStringLiteral("disk/War3/war3.exe"));
        Touch(QStringLiteral("disk/War3/sub/WAR3.EXE"));
        Touch(QStringLiteral("disk/.hidden/war3.exe"));
        Touch(QStringLiteral("disk/nompq/war3.exe"));
        ASSERT_TRUE(QFile::link(disk_, disk_ + QStringLiteral("loop")));
        QString chain = QStringLiteral("disk/deep");
        for (int level = 2; level <= 33; ++level) {
            chain += QStringLiteral("/c%1").arg(level);
            if (level >= 32) {
                Touch(chain + QStringLiteral("/war3.exe"));
                Touch(chain + QStringLiteral("/war3.mpq"));
            }
        }
        mounts_ = QStringLiteral("/dev/sdz1 %1 ext4 rw 0 0\nproc /proc proc rw 0 0\n").arg(disk_.chopped(1));
    }

    DriveSearch Make() {
        DriveSearch search({[this] { return mounts_; }, [this] { if (onEvents_) onEvents_(); ++events_; },
                            korvath::GetUsefulPath, [this](const QString& m) { messages_ << m; }});
        search.FillDrives();
        search.Display();
        return search;
    }

    QString disk_;
    QString mounts_;
    int events_ = 0;
    std::function<void()> onEvents_;
};

TEST_F(DriveSearchWalk, ListsUsableWar3sInWalkOrderAndStopsAtTheEdges) {
    DriveSearch search = Make();
    EXPECT_EQ(search.Combo1, (QStringList{DriveSearch::kAllDisks, disk_}));
    EXPECT_EQ(search.comboIndex, 0);
    search.Start(QStringLiteral("War3.exe"), [] { return QStringLiteral("War3.exe"); });

    QString deep = disk_ + QStringLiteral("deep");
    for (int level = 2; level <= 32; ++level) deep += QStringLiteral("/c%1").arg(level);
    EXPECT_EQ(search.listresult, (QStringList{disk_ + QStringLiteral(".hidden/war3.exe"),
                                              disk_ + QStringLiteral("War3/war3.exe"),
                                              disk_ + QStringLiteral("War3/sub/WAR3.EXE"),
                                              deep + QStringLiteral("/war3.exe")}));
    EXPECT_EQ(messages_, QStringList{QStringLiteral("搜索完毕，请选择一个合适的运行程序")});
    EXPECT_TRUE(search.bSearching);
    EXPECT_FALSE(search.startEnabled);
    EXPECT_TRUE(search.stopEnabled);
    EXPECT_GT(events_, 30);
    search.Stop();
    EXPECT_TRUE(search.startEnabled);
}

TEST_F(DriveSearchWalk, NothingFoundNamesTheDriveWhenOneWasChosen) {
    DriveSearch all = Make();
    all.Start(QStringLiteral("starvoyage.exe"), [] { return QStringLiteral("starvoyage.exe"); });
    DriveSearch one = Make();
    one.comboIndex = 1;
    one.Start(QStringLiteral("starvoyage.exe"), [] { return QStringLiteral("starvoyage.exe"); });
    EXPECT_EQ(messages_, (QStringList{QStringLiteral("系统没有找到合适的可执行程序的路径。\r请检查您是否安装了游戏程序"),
                                      QStringLiteral("系统在 ") + disk_ +
                                          QStringLiteral(" 没有找到合适的可执行程序的路径。\r请检查您是否安装了游戏程序,或者选择其它盘符进行搜索。")}));
}

// The walk lets events run: the buttons show it from its first folder, and a
// Start among those events neither restarts it nor disturbs it.
TEST_F(DriveSearchWalk, ASecondStartDuringTheWalkDoesNothing) {
    const auto war3 = [] { return QStringLiteral("war3.exe"); };
    DriveSearch plain = Make();
    plain.Start(QStringLiteral("war3.exe"), war3);
    messages_.clear();

    DriveSearch search = Make();
    QList<std::pair<bool, bool>> buttons;
    onEvents_ = [&] {
        buttons.append({search.startEnabled, search.stopEnabled});
        EXPECT_TRUE(search.Walking());
        search.Start(QStringLiteral("other.exe"), [] { return QStringLiteral("other.exe"); });
    };
    search.Start(QStringLiteral("war3.exe"), war3);
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.count({false, true}), buttons.size()) << "Start off, Stop on at every folder";
    EXPECT_EQ(search.listresult, plain.listresult);
    EXPECT_EQ(search.SearchSpec, QStringLiteral("war3.exe"));
    EXPECT_EQ(messages_, QStringList{QStringLiteral("搜索完毕，请选择一个合适的运行程序")});
    EXPECT_FALSE(search.Walking());

    onEvents_ = nullptr;
    search.Stop();
    search.Start(QStringLiteral("war3.exe"), war3);
    EXPECT_EQ(search.listresult, plain.listresult) << "a walk that ended can be started again";
}

TEST_F(DriveSearchWalk, StopOrCloseMidWalkEndsWithoutMessage) {
    for (const bool close : {false, true}) {
        DriveSearch search = Make();
        onEvents_ = [&search, close] { close ? search.ShutDown() : search.Stop(); };
        search.Start(QStringLiteral("war3.exe"), [] { return QStringLiteral("war3.exe"); });
        EXPECT_TRUE(search.listresult.isEmpty());
        EXPECT_FALSE(search.bSearching);
        EXPECT_EQ(search.visible, !close);
    }
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(events_, 2);
}

TEST_F(DriveSearchWalk, TenMinutesEndTheWalkAsIfFinished) {
    platform::FakeClock clock(1000);
    DriveSearch search = Make();
    onEvents_ = [&] {
        if (search.Label5 == disk_ + QStringLiteral("War3/sub/")) clock.Advance(DriveSearch::kTimeLimitMs);
    };
    search.Start(QStringLiteral("war3.exe"), [] { return QStringLiteral("war3.exe"); });
    EXPECT_EQ(search.listresult, (QStringList{disk_ + QStringLiteral(".hidden/war3.exe"),
                                              disk_ + QStringLiteral("War3/war3.exe"),
                                              disk_ + QStringLiteral("War3/sub/WAR3.EXE")}));
    EXPECT_EQ(messages_, QStringList{QStringLiteral("搜索完毕，请选择一个合适的运行程序")});
}

TEST_F(DriveSearchWalk, EachHitIsCheckedWithTheGameSelectedAtThatMoment) {
    DriveSearch search = Make();
    search.Start(QStringLiteral("war3.exe"), [] { return QStringLiteral("runeward.exe"); });
    EXPECT_TRUE(search.listresult.contains(disk_ + QStringLiteral("nompq/war3.exe")));
}

TEST_F(DriveSearchWalk, TakeNeedsASelection) {
    DriveSearch search = Make();
    QString text1 = QStringLiteral("old");
    search.Take(text1);
    EXPECT_TRUE(messages_.isEmpty());
    search.Start(QStringLiteral("war3.exe"), [] { return QStringLiteral("war3.exe"); });
    messages_.clear();
    search.Take(text1);
    EXPECT_EQ(messages_, QStringList{QStringLiteral("请选择一个合适的运行程序")});
    EXPECT_EQ(text1, QStringLiteral("old"));
    search.selected = 1;
    search.Take(text1);
    EXPECT_EQ(text1, disk_ + QStringLiteral("War3/war3.exe"));
    EXPECT_FALSE(search.visible);
    EXPECT_TRUE(search.startEnabled);
    EXPECT_FALSE(search.stopEnabled);
}

}  // namespace
