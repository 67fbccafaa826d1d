// The missing-map download window against the stand-in web host.
#include "MapsFixture.h"

#include "client/catalog/GameTable.h"
#include "client/game/maps/MapChecks.h"
#include "client/game/maps/MapDownForm.h"
#include "client/game/maps/MapDownWindow.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/UrlOpener.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/PlainMessageBox.h"
#include "client/ui/widgets/iButton.h"
#include "testkit/net/EventWait.h"
#include "testkit/web/FaultyHttpHost.h"
#include "testkit/web/SampleMaps.h"
#include "testkit/web/WebHost.h"
#include "platform/userdata/LinkRule.h"
#include "tests/platform/paths/KilledSave.h"
#include "Screenshot.h"
#include "WindowTestApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QMouseEvent>

#include <functional>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

namespace mapstest {
namespace {

using korvath::MapDownForm;
using korvath::MapDownWindow;
using testkit::SampleMaps;

void Click(QWidget* control) {
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(control, &release);
}

// The message box shown now, if any.
QMessageBox* ShownBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) return shown;
    }
    return nullptr;
}

TEST(MapDownBar, WidthFollowsTheBytesWritten) {
    EXPECT_EQ(MapDownForm::BarWidth(500, 1000), 156);
    EXPECT_EQ(MapDownForm::BarWidth(1000, 1000), 313);
    EXPECT_EQ(MapDownForm::BarWidth(1500, 1000), 470);
    EXPECT_EQ(MapDownForm::BarWidth(500, 0), 0);
}

class MapDownWindowTest : public MapsFixture {
protected:
    void SetUp() override {
        MapsFixture::SetUp();
        korvath::test::WindowTestApp();
        mapDown_.reset();
        ASSERT_TRUE(web_.Listen());
        ASSERT_TRUE(faulty_.Listen());
        korvath::Deployment() = {};
        korvath::Deployment().webHost = QStringLiteral("web.example");
        korvath::SetUrlOpenerHook([this](const QString& address) {
            opened_ << address;
            return true;
        });
        korvath::SetSystemMessageBoxHandler([this](const korvath::SystemBox& box) {
            questions_ << box.title + QLatin1Char('|') + box.text;
            if (box.onAnswer) pending_ = box.onAnswer;
        });
        download_ = Path(QStringLiteral("War3/Maps/Download"));
        QDir().mkpath(download_);
        maps_.Add(QStringLiteral("good.w3x"), 4000);
        window_ = &MapDownWindow::Loaded();
        window_->resize(MapDownWindow::kWidth, MapDownWindow::kHeight);
    }
    void TearDown() override {
        delete window_;
        korvath::SetSystemMessageBoxHandler(nullptr);
        korvath::SetUrlOpenerHook(nullptr);
        korvath::Deployment() = {};
        MapsFixture::TearDown();
    }
    void Offer(const QString& name, int size, const QString& md5) {
        window_->Display(name, maps_.Url(name), size, md5, download_ + QLatin1Char('/') + name);
    }
    QStringList Folder() const { return QDir(download_).entryList(QDir::Files, QDir::Name); }
    QByteArray Target(const QString& name) const {
        QFile file(download_ + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Answer(bool yes) {
        ASSERT_TRUE(pending_);
        auto answer = std::move(pending_);
        pending_ = nullptr;
        answer(yes);
    }

    testkit::WebHost web_;
    testkit::FaultyHttpHost faulty_;
    SampleMaps maps_{web_, faulty_};
    MapDownWindow* window_ = nullptr;
    QString download_;
    QStringList opened_;
    QStringList questions_;
    std::function<void(bool)> pending_;
};

TEST_F(MapDownWindowTest, OfferDownloadAndFinish) {
    korvath::ProgramWindows().MainWidth = 15360;
    korvath::ProgramWindows().MainHeight = 10875;
    Offer(QStringLiteral("good.w3x"), 4000, SampleMaps::Md5(4000));
    ASSERT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->pos(), QPoint(337, 268));
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("下载"));
    EXPECT_EQ(window_->LblNote->text(), QStringLiteral("        您还没有本房间官方地图good.w3x， \n"
                                                       "点击“下载”按钮，将自动下载到本地魔兽游戏目录\nMaps\\Download中。"));
    EXPECT_EQ(window_->imgBut[0]->pos(), QPoint(56, 152));
    EXPECT_EQ(window_->imgBut[1]->pos(), QPoint(192, 152));
    EXPECT_FALSE(window_->imgBut[3]->isVisible());
    korvath::test::SaveScreenshot(*window_, QStringLiteral("mapdown_offer"));
    // The manual link opens the download page and changes nothing here.
    Click(window_->lblwebdown);
    EXPECT_EQ(opened_, QStringList{QStringLiteral("http://web.example/battle/download/index.php")});
    EXPECT_TRUE(window_->isVisible());

    Click(window_->imgBut[0]);
    EXPECT_FALSE(window_->imgBut[0]->isEnabled());
    ASSERT_TRUE(testkit::WaitUntil([&] { return window_->imgBut[3]->isVisible(); }, 10000));
    EXPECT_EQ(window_->lblUrl->text(), QStringLiteral("地图下载完毕，请点击“确定”按钮，然后重新开始游戏。"));
    EXPECT_EQ(window_->ImgProgressbar->width(), 313);
    EXPECT_EQ(Target(QStringLiteral("good.w3x")), SampleMaps::Bytes(4000));
    EXPECT_EQ(Folder(), QStringList{QStringLiteral("good.w3x")}) << "no temporary is left";
    korvath::test::SaveScreenshot(*window_, QStringLiteral("mapdown_finished"));
    Click(window_->imgBut[3]);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(questions_.isEmpty());
}

// The old map is never deleted on its own: one rename puts the new one in
// its place, so a client stopped at any moment leaves a whole map there.
TEST_F(MapDownWindowTest, ANewMapReplacesAnOldOneInOneRename) {
    File(QStringLiteral("War3/Maps/Download/good.w3x"), 7);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(download_).constData(), IN_DELETE | IN_MOVED_TO), 0);
    Offer(QStringLiteral("good.w3x"), 4000, SampleMaps::Md5(4000));
    Click(window_->imgBut[0]);
    ASSERT_TRUE(testkit::WaitUntil([&] { return window_->imgBut[3]->isVisible(); }, 10000));
    EXPECT_EQ(Target(QStringLiteral("good.w3x")), SampleMaps::Bytes(4000));

    QStringList events;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            const QString name = event->len ? QString::fromLocal8Bit(event->name) : QString();
            if (name == QLatin1String("good.w3x")) {
                events << ((event->mask & IN_DELETE) ? QStringLiteral("deleted") : QStringLiteral("renamed into"));
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_EQ(events.join(QStringLiteral(", ")).toStdString(), "renamed into");
}

// A client killed after a map arrived and before its rename leaves the whole
// map under its temporary name; killed while the map arrived, the copy its
// save wrote. The next download removes both, of any map, and the map's own
// "<map>.download" that versions before left, and nothing else.
TEST_F(MapDownWindowTest, ADownloadRemovesWhatAKilledOneLeft) {
    File(QStringLiteral("War3/Maps/Download/old.w3x.korvath-download"), 2400);
    File(QStringLiteral("War3/Maps/Download/good.w3x.download"), 2400);
    ASSERT_FALSE(platform::test::LeaveKilledSave(download_ + QStringLiteral("/half.w3x.korvath-download")).isEmpty());
    const QStringList usersOwn{QStringLiteral("mine.w3x"), QStringLiteral("mine.w3x.download"),
                               QStringLiteral("mine.w3x.part"), QStringLiteral(".korvath-download"),
                               QStringLiteral("mine.w3x.korvath-download.backup")};
    for (const QString& name : usersOwn) File(QStringLiteral("War3/Maps/Download/") + name, 3);

    Offer(QStringLiteral("good.w3x"), 4000, SampleMaps::Md5(4000));
    Click(window_->imgBut[0]);
    ASSERT_TRUE(testkit::WaitUntil([&] { return window_->imgBut[3]->isVisible(); }, 10000));
    QStringList expected = usersOwn + QStringList{QStringLiteral("good.w3x")};
    expected.sort();
    EXPECT_EQ(QDir(download_).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString(),
              expected.join(QLatin1Char(' ')).toStdString());
}

// A map offered for "Maps\Download" of a War3 folder whose disk stores that
// folder as "maps\Download": it arrives there, beside an old one it
// replaces, and no second folder is made.
TEST_F(MapDownWindowTest, TheMapArrivesInTheFolderAsTheDiskStoresIt) {
    const QString war3 = Path(QStringLiteral("War3"));
    ASSERT_TRUE(QDir(war3 + QStringLiteral("/Maps")).removeRecursively());
    download_ = war3 + QStringLiteral("/maps/Download");
    File(QStringLiteral("War3/maps/Download/good.w3x"), 7);
    window_->Display(QStringLiteral("good.w3x"), maps_.Url(QStringLiteral("good.w3x")), 4000, SampleMaps::Md5(4000),
                     war3 + QStringLiteral("/Maps/Download/good.w3x"));
    Click(window_->imgBut[0]);
    ASSERT_TRUE(testkit::WaitUntil([&] { return window_->imgBut[3]->isVisible() || !questions_.isEmpty(); }, 10000));
    EXPECT_TRUE(questions_.isEmpty()) << questions_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Target(QStringLiteral("good.w3x")), SampleMaps::Bytes(4000));
    EXPECT_EQ(Folder().join(QLatin1Char(' ')).toStdString(), "good.w3x");
    EXPECT_EQ(QDir(war3).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString(), "maps");
}

TEST_F(MapDownWindowTest, FailuresLeaveTheOldMapAndAsk) {
    const QString failure = QStringLiteral("Korvath对战平台|网络异常，无法连接到远程服务器！请到官方网站下载地图");
    struct Case {
        const char* what;
        SampleMaps::Fault fault;
        int a;
        QString md5;
    };
    const Case cases[] = {
        {"404", SampleMaps::Fault::NotFound, 0, SampleMaps::Md5(4000)},
        {"cut", SampleMaps::Fault::Cut, 1500, QString()},
        {"wrong bytes", SampleMaps::Fault::WrongBytes, 0, SampleMaps::Md5(4000)},
        {"longer", SampleMaps::Fault::Longer, 10, QString()},
        {"refused", SampleMaps::Fault::Refused, 0, QString()},
    };
    for (const Case& c : cases) {
        File(QStringLiteral("War3/Maps/Download/good.w3x"), 7);
        maps_.SetFault(QStringLiteral("good.w3x"), c.fault, c.a);
        questions_.clear();
        opened_.clear();
        Offer(QStringLiteral("good.w3x"), 4000, c.md5);
        Click(window_->imgBut[0]);
        ASSERT_TRUE(testkit::WaitUntil([&] { return !questions_.isEmpty(); }, 10000)) << c.what;
        EXPECT_EQ(questions_, QStringList{failure}) << c.what;
        EXPECT_FALSE(window_->isVisible()) << c.what;
        EXPECT_EQ(Target(QStringLiteral("good.w3x")), QByteArray(7, 'm')) << c.what;
        EXPECT_EQ(Folder(), QStringList{QStringLiteral("good.w3x")}) << c.what;
        Answer(c.fault == SampleMaps::Fault::Refused);
    }
    EXPECT_EQ(opened_, QStringList{QStringLiteral("http://web.example/battle")});
}

TEST_F(MapDownWindowTest, CancelAndASecondOfferDuringATransfer) {
    // A piece a tick: the bar grows while the map arrives.
    maps_.Add(QStringLiteral("big.w3x"), 40000);
    maps_.SetFault(QStringLiteral("big.w3x"), SampleMaps::Fault::Slow, 1000, 100);
    Offer(QStringLiteral("big.w3x"), 40000, QString());
    const QPoint place(30, 40);
    window_->move(place);
    Click(window_->imgBut[0]);
    EXPECT_TRUE(window_->ImgProgressbar->isVisible());
    ASSERT_TRUE(testkit::WaitUntil([&] { return window_->ImgProgressbar->width() > 0; }, 10000));
    EXPECT_LT(window_->ImgProgressbar->width(), MapDownForm::kBarWidth);
    EXPECT_FALSE(window_->imgBut[3]->isVisible());
    korvath::test::SaveScreenshot(*window_, QStringLiteral("mapdown_transfer"));

    Click(window_->imgBut[1]);
    EXPECT_EQ(questions_, QStringList{QStringLiteral("Korvath对战平台|正在下载官方地图，您确定要取消下载吗？")});
    korvath::test::SaveScreenshot(*window_, QStringLiteral("mapdown_cancel_question"));
    Answer(false);
    EXPECT_TRUE(window_->isVisible()) << "No: the transfer goes on";

    // A second offer cancels the transfer and keeps the window's place.
    maps_.Add(QStringLiteral("next.w3x"), 300);
    Offer(QStringLiteral("next.w3x"), 300, QString());
    EXPECT_TRUE(window_->LblNote->text().contains(QStringLiteral("next.w3x")));
    EXPECT_EQ(window_->pos(), place);
    EXPECT_TRUE(window_->imgBut[0]->isEnabled());
    EXPECT_TRUE(Folder().isEmpty());

    // Once the next map has arrived, nothing of the cancelled one is there.
    Click(window_->imgBut[0]);
    ASSERT_TRUE(testkit::WaitUntil([&] { return window_->imgBut[3]->isVisible(); }, 10000));
    EXPECT_EQ(Target(QStringLiteral("next.w3x")), SampleMaps::Bytes(300));
    EXPECT_EQ(Folder(), QStringList{QStringLiteral("next.w3x")});

    // The X during a transfer asks too; Yes ends it.
    maps_.SetFault(QStringLiteral("next.w3x"), SampleMaps::Fault::Slow, 20, 100);
    QFile::remove(download_ + QStringLiteral("/next.w3x"));
    Offer(QStringLiteral("next.w3x"), 300, QString());
    Click(window_->imgBut[0]);
    questions_.clear();
    Click(window_->imgBut[2]);
    ASSERT_EQ(questions_.size(), 1);
    Answer(true);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(Folder().isEmpty()) << "cancelled: no temporary";
    // A map fetched afterwards finds nothing of the cancelled transfer beside it.
    maps_.Add(QStringLiteral("last.w3x"), 100);
    Offer(QStringLiteral("last.w3x"), 100, QString());
    Click(window_->imgBut[0]);
    ASSERT_TRUE(testkit::WaitUntil([&] { return window_->imgBut[3]->isVisible(); }, 10000));
    EXPECT_EQ(Folder(), QStringList{QStringLiteral("last.w3x")}) << "cancelled: no temporary";
}

// The room's map as the stand-in serves it, checked before a game action as
// the client checks it: the offer reaches this window.
class MapFolderTest : public MapDownWindowTest {
protected:
    void SetUp() override {
        MapDownWindowTest::SetUp();
        maps_.Add(kMap, 100);
        korvath::GameInfo& war3 = *korvath::Catalog().GameList.Write(1);
        war3.Room(1)->mapurl = maps_.Url(kMap);
        *war3.mapGroups.Write(1)->md5.Write(1) = SampleMaps::Md5(100);
        ASSERT_TRUE(QDir(war3_).removeRecursively());
    }
    // Starts each case from an empty War3 folder and nothing elsewhere.
    void Clear() {
        for (const QString& folder : {war3_, other_, Path(QStringLiteral("Away"))}) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        ASSERT_TRUE(QDir().mkpath(war3_) && QDir().mkpath(other_));
        questions_.clear();
        if (pending_) Answer(false);
        window_->hide();
    }
    static void Link(const QString& target, const QString& name) { ASSERT_TRUE(QFile::link(target, name)); }
    bool Check() { return korvath::CheckGameMap(1, 5); }
    // Every file under `folder` (a link that leads nowhere is none).
    static QStringList Files(const QString& folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    // What `folder` holds, one line a name: its bytes or, for a link, where it leads.
    static std::string Held(const QString& folder) {
        QStringList held;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            held << QDir(folder).relativeFilePath(entry.filePath()) +
                        (entry.isSymLink() ? QStringLiteral(" -> ") + entry.symLinkTarget()
                                           : QStringLiteral(" ") + QString::fromLatin1(Read(entry.filePath()).toHex()));
        }
        held.sort();
        return held.join(QLatin1Char('\n')).toStdString();
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    const QString kMap = QStringLiteral("RuneWard 6.83.w3x");
    QString war3_ = Path(QStringLiteral("War3"));
    QString other_ = Path(QStringLiteral("Other"));
};

// Map folders kept on another disk through the user's own links: the check
// searches them, offers the download into the folder it searches, the map
// arrives there through the link, which stays a link, and the next check
// finds it, so the user can host. A loop of links ends the search.
TEST_F(MapFolderTest, AMapFolderReachedThroughALinkIsSearchedAndDownloadedInto) {
    const struct {
        const char* what;
        std::function<void()> make;
        QString link;     // stays a link
        QString arrives;  // where the map's bytes end up
    } cases[] = {
        {"Maps\\Download a link",
         [&] {
             QDir().mkpath(war3_ + QStringLiteral("/Maps"));
             QDir().mkpath(other_ + QStringLiteral("/Download"));
             Link(other_ + QStringLiteral("/Download"), war3_ + QStringLiteral("/Maps/Download"));
         },
         war3_ + QStringLiteral("/Maps/Download"), other_ + QStringLiteral("/Download/") + kMap},
        {"Maps a link",
         [&] {
             QDir().mkpath(other_ + QStringLiteral("/Maps"));
             Link(other_ + QStringLiteral("/Maps"), war3_ + QStringLiteral("/Maps"));
         },
         war3_ + QStringLiteral("/Maps"), other_ + QStringLiteral("/Maps/Download/") + kMap},
        {"a linked map file of another version",
         [&] {
             QDir().mkpath(war3_ + QStringLiteral("/Maps/Download"));
             File(QStringLiteral("Other/kept.w3x"), 7);
             Link(other_ + QStringLiteral("/kept.w3x"), war3_ + QStringLiteral("/Maps/Download/") + kMap);
         },
         war3_ + QStringLiteral("/Maps/Download/") + kMap, other_ + QStringLiteral("/kept.w3x")},
        {"a loop of links",
         [&] {
             QDir().mkpath(war3_ + QStringLiteral("/Maps/Download"));
             QDir().mkpath(other_ + QStringLiteral("/y"));
             Link(war3_ + QStringLiteral("/Maps"), war3_ + QStringLiteral("/Maps/Download/up"));
             Link(other_, war3_ + QStringLiteral("/Maps/x"));
             Link(war3_ + QStringLiteral("/Maps"), other_ + QStringLiteral("/y/back"));
         },
         war3_ + QStringLiteral("/Maps/x"), war3_ + QStringLiteral("/Maps/Download/") + kMap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        c.make();
        EXPECT_FALSE(Check()) << "the map is not there yet";
        ASSERT_TRUE(window_->isVisible());
        Click(window_->imgBut[0]);
        ASSERT_TRUE(testkit::WaitUntil([&] { return window_->imgBut[3]->isVisible() || !questions_.isEmpty(); }, 10000))
            << "waited for the map to arrive";
        EXPECT_TRUE(questions_.isEmpty()) << questions_.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Read(c.arrives), SampleMaps::Bytes(100));
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        Click(window_->imgBut[3]);
        EXPECT_TRUE(Check()) << "found where it was downloaded";
        EXPECT_FALSE(window_->isVisible());
        EXPECT_TRUE(Files(other_).filter(QStringLiteral("korvath")).isEmpty()) << "no temporary is left";
        EXPECT_TRUE(Files(war3_ + QStringLiteral("/Maps/Download")).filter(QStringLiteral("korvath")).isEmpty());
    }
}

// Each failure is said as what it is: a failed request as a network fault
// (with the offer of the web site), a map that cannot be stored as the folder
// and the system's reason, and a map folder that cannot be reached as
// missing, without an offer. Nothing is made where a link leads nowhere,
// nothing a case made is changed (another account's link at the map's own
// name stays that link), no request goes out for a map that has no place,
// and no game action goes on.
TEST_F(MapFolderTest, EachFailureIsSaidAsWhatItIs) {
    const QString title = QStringLiteral("Korvath对战平台|");
    const QString network = title + QStringLiteral("网络异常，无法连接到远程服务器！请到官方网站下载地图");
    const QString download = war3_ + QStringLiteral("/Maps/Download");
    const auto notStored = [&](const char* words) {
        return title + QStringLiteral("无法保存地图：%1（%2）").arg(download, QString::fromUtf8(words));
    };
    const auto noFolder = [&](const char* words) {
        return title + QStringLiteral("找不到地图文件夹：%1（%2），请确认它所在的磁盘已经连接后再试！")
                           .arg(war3_ + QStringLiteral("/Maps"), QString::fromUtf8(words));
    };
    const uid_t another = geteuid() + 1;
    const struct {
        const char* what;
        std::function<void()> make;
        bool othersLinks;  // every link counts as another account's
        bool offered;
        int requests;
        QString said;
    } cases[] = {
        {"a failed request", [&] { maps_.SetFault(kMap, SampleMaps::Fault::NotFound); }, false, true, 1, network},
        {"Maps\\Download a link to a disk that is away",
         [&] {
             QDir().mkpath(war3_ + QStringLiteral("/Maps"));
             Link(Path(QStringLiteral("Away/Download")), download);
         },
         false, true, 0, notStored("文件或文件夹不存在")},
        {"Maps\\Download a link of another account",
         [&] {
             QDir().mkpath(war3_ + QStringLiteral("/Maps"));
             Link(other_, download);
         },
         true, true, 0, notStored("符号链接无法使用")},
        {"the map's name a link of another account",
         [&] {
             QDir().mkpath(download);
             File(QStringLiteral("Other/kept.w3x"), 7);
             Link(other_ + QStringLiteral("/kept.w3x"), download + QLatin1Char('/') + kMap);
         },
         true, true, 0, notStored("符号链接无法使用")},
        {"a folder in the map's place",
         [&] { QDir().mkpath(download + QLatin1Char('/') + kMap); }, false, true, 1, notStored("同名的文件夹已存在")},
        {"a folder in the place of the map as it arrives",
         [&] { QDir().mkpath(download + QLatin1Char('/') + kMap + QStringLiteral(".korvath-download")); }, false, true, 1,
         notStored("同名的文件夹已存在")},
        {"Maps a link to a disk that is away", [&] { Link(Path(QStringLiteral("Away/Maps")), war3_ + QStringLiteral("/Maps")); },
         false, false, 0, noFolder("文件或文件夹不存在")},
        {"Maps a link of another account",
         [&] {
             QDir().mkpath(other_ + QStringLiteral("/Maps"));
             Link(other_ + QStringLiteral("/Maps"), war3_ + QStringLiteral("/Maps"));
         },
         true, false, 0, noFolder("符号链接无法使用")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        maps_.SetFault(kMap, SampleMaps::Fault::None);
        const int before = maps_.Hits(kMap);
        c.make();
        const std::string war3 = Held(war3_), other = Held(other_);
        std::optional<platform::userdata::LinkAccountForTests> others;
        if (c.othersLinks) others.emplace(another, false);
        EXPECT_FALSE(Check()) << "no game action goes on";
        EXPECT_EQ(window_->isVisible(), c.offered);
        if (c.offered) {
            Click(window_->imgBut[0]);
            ASSERT_TRUE(testkit::WaitUntil([&] { return !questions_.isEmpty(); }, 10000)) << "waited for the box";
        }
        EXPECT_EQ(questions_.join(QLatin1Char('\n')).toStdString(), c.said.toStdString());
        EXPECT_FALSE(window_->isVisible());
        EXPECT_EQ(maps_.Hits(kMap) - before, c.requests);
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Away")))) << "nothing is made where a link leads nowhere";
        EXPECT_EQ(Held(other_), other);
        EXPECT_EQ(Held(war3_), war3);
    }
}

// A map that cannot be stored is said at every try, each time in a box the
// user sees and closes: the window offered again takes the click again, and
// no later try goes without its word.
TEST_F(MapFolderTest, AMapThatCannotBeStoredIsSaidAtEveryTry) {
    korvath::SetSystemMessageBoxHandler([this](const korvath::SystemBox& box) {
        questions_ << box.text;
        korvath::ShowPlainMessageBox(box);
    });
    Clear();
    ASSERT_TRUE(QDir().mkpath(war3_ + QStringLiteral("/Maps")));
    Link(other_, war3_ + QStringLiteral("/Maps/Download"));
    const platform::userdata::LinkAccountForTests others(geteuid() + 1, false);
    const QString said =
        QStringLiteral("无法保存地图：%1（符号链接无法使用）").arg(war3_ + QStringLiteral("/Maps/Download"));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(Check());
        ASSERT_TRUE(window_->isVisible()) << "the map is offered again";
        Click(window_->imgBut[0]);
        QMessageBox* box = nullptr;
        ASSERT_TRUE(testkit::WaitUntil([&] { return (box = ShownBox()) != nullptr; }, 10000))
            << "waited for the box of this try";
        EXPECT_EQ(box->text(), said);
        ASSERT_NE(box->button(QMessageBox::Ok), nullptr);
        EXPECT_TRUE(box->button(QMessageBox::Ok)->isVisible());
        EXPECT_FALSE(window_->isVisible());
        if (attempt == 1) {
            EXPECT_FALSE(korvath::test::SaveScreenshot(*box, QStringLiteral("mapdown_not_stored")).isEmpty());
        }
        const QPointer<QMessageBox> open(box);
        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(testkit::WaitUntil([&] { return open.isNull(); }, 10000)) << "waited for OK to close the box";
    }
    EXPECT_EQ(questions_, QStringList(3, said));
}

TEST_F(MapDownWindowTest, FailureQuestionScreenshot) {
    // The question as the user sees it: the client's own box, whose answer
    // goes back to the window.
    korvath::SetSystemMessageBoxHandler([this](const korvath::SystemBox& box) {
        questions_ << box.title + QLatin1Char('|') + box.text;
        korvath::ShowPlainMessageBox(box);
    });
    maps_.SetFault(QStringLiteral("good.w3x"), SampleMaps::Fault::NotFound);
    Offer(QStringLiteral("good.w3x"), 4000, QString());
    Click(window_->imgBut[0]);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(testkit::WaitUntil([&] { return (box = ShownBox()) != nullptr; }, 10000));
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(box->text(), questions_.first().section(QLatin1Char('|'), 1));
    QStringList captions;
    for (QAbstractButton* button : box->buttons()) captions << button->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
    EXPECT_FALSE(korvath::test::SaveScreenshot(*box, QStringLiteral("mapdown_failure_question")).isEmpty());
    // 是 reaches the window through the box: the manual download page opens.
    QPointer<QMessageBox> open(box);
    box->button(QMessageBox::Yes)->click();
    EXPECT_TRUE(testkit::WaitUntil([&] { return open.isNull(); }, 10000)) << "the answer closes the box";
    EXPECT_EQ(opened_, QStringList{QStringLiteral("http://web.example/battle")});
}

}  // namespace
}  // namespace mapstest
