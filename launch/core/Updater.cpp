#include "launch/core/Updater.h"

#include "client/support/NumberText.h"
#include "client/support/NumberedElements.h"
#include "client/support/clsIniFile.h"
#include "client/support/clsOperXML.h"
#include "launch/core/FailedRelease.h"
#include "launch/core/Md5Files.h"
#include "launch/core/PatchFolder.h"
#include "launch/core/StaleTemporaries.h"
#include "launch/core/StoreRefusal.h"
#include "launch/core/StoredPackages.h"
#include "launch/core/UpdateFiles.h"
#include "launch/core/UpdateLog.h"
#include "launch/core/UpdateState.h"
#include "launch/core/UpdaterShell.h"
#include "launch/core/UpdaterSwap.h"
#include "launch/disk/DiskCalls.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"
#include "platform/paths/StaleSaveCopies.h"
#include "platform/paths/SystemWords.h"
#include "platform/single/FolderLock.h"
#include "platform/single/InstanceLock.h"
#include "platform/single/LockProbe.h"
#include "platform/userdata/LinkRule.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>
#include <utility>

namespace launcher {
namespace {

using Icon = UpdaterShell::Icon;

const QString kProductTitle = QStringLiteral("Korvath对战平台");
// The main client's window title: one blank before and after.
const QString kClientWindowTitle = QStringLiteral(" Korvath对战平台 ");
const QString kCaptionProduct = QStringLiteral("Korvath对战平台自动更新");
const QString kClientProgram = QStringLiteral("Korvath");
const QString kClientArgument = QStringLiteral("launch");

const QString kConnecting = QStringLiteral("正在连接服务器，请稍候...");
const QString kConfigUpdated = QStringLiteral("游戏配置更新完毕...");
const QString kUpdated = QStringLiteral("更新完毕...");
// The update stopped short: the client starts with the files as they are.
const QString kNotUpdated = QStringLiteral("更新未完成，正在启动Korvath对战平台...");

const QString kAlreadyRunning = QStringLiteral("更新程序已经运行！");
const QString kVersionFileMissing = QStringLiteral("本地版本文件缺失！");
const QString kNetworkFailure = QStringLiteral("网络异常，无法连接到服务器！");
const QString kInstallationDamaged = QStringLiteral("您的文件已损坏，请到官网下载最新版本！");
const QString kClientMissing = QStringLiteral("Korvath.exe文件已丢失，请重新下载文件！");
const QString kPatchMissing = QStringLiteral("文件已丢失，请重新更新！");
// The same package could not be released before either: the file, by its
// name in the program folder, and why, so that the user can act.
const QString kReleaseFailedAgain = QStringLiteral("无法更新文件：%1（%2），请到官网下载最新版本！");
// The package cannot be kept in the patch folder; the client starts.
const QString kPatchNotStored = QStringLiteral("无法保存更新包：%1（%2），请到官网下载最新版本！");
// A catalogue file cannot be kept in the program folder: the client starts
// with the files the folder has.
const QString kCatalogueNotStored = QStringLiteral("无法保存游戏配置：%1（%2），Korvath对战平台将使用现有的游戏配置。");
// Nor is there one this account may read in its place: the client starts
// without it, and a new install is what brings it.
const QString kCatalogueMissing = QStringLiteral("无法保存游戏配置：%1（%2），请到官网下载最新版本！");
// Something this account may not read holds the version file's name: the
// version is unknown, so nothing is asked and the client starts as it is.
const QString kVersionFileUnreadable = QStringLiteral("无法读取本地版本文件：%1（%2），请到官网下载最新版本！");
// A client runs from the program folder, perhaps another account's: no file
// of it may change under it. The client says the same when it meets one.
const QString kClientRuns = QStringLiteral("另一个用户正在运行此文件夹中的Korvath对战平台，请等它退出后再启动。");
const QString kUpdaterProgram = QStringLiteral("launch");

const QString kGameList = QStringLiteral("gamelist.xml");
const QString kUpdaterVersionFile = QStringLiteral("ver.ini");
// Beside "ver.ini": held by the updater that works on the program folder.
const QString kFolderLock = QStringLiteral("launch.lock");
// Beside "userconfig.xml": held by the client that runs from the program folder.
const QString kClientLock = QStringLiteral("Korvath.lock");

constexpr int kStateError = 11;
constexpr int kStateCompleted = 12;
constexpr int kReplyDamaged = 2;
constexpr int kReplyPatch = 1;

QString Folder() { return platform::ProgramFolder(); }
QString GameFolder(int k) { return platform::ResolvePath(Folder() + QStringLiteral("/g") + QString::number(k)); }
QString GameFileName(int k) { return QString::number(k) + QStringLiteral(".xml"); }
// A per-game file arrives under this name and replaces the game's file only
// once its MD5 is the one the list gives.
QString GameDownloadName(int k) { return GameFileName(k) + QStringLiteral(".part"); }

// `path` as the program folder names it, with "\\" between its parts.
QString NameInFolder(const QString& path) {
    return QDir(Folder()).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// A request of the run, as its tag names it: the kind, and the mirror (or the
// game and its source).
struct RequestTag {
    QString kind;
    int first = 0;
    int second = 0;
};

// None for a tag that names no request of the run.
std::optional<RequestTag> ReadTag(const QString& Tag) {
    const QStringList parts = Tag.split(QLatin1Char('_'));
    RequestTag tag{parts.first()};
    bool ok = false;
    if ((tag.kind == QLatin1String("Ver") || tag.kind == QLatin1String("GameList")) && parts.size() == 2) {
        tag.first = parts[1].toInt(&ok);
        if (!ok || tag.first < 0 || tag.first >= kMirrorCount) return std::nullopt;
        return tag;
    }
    if (tag.kind == QLatin1String("GameXml") && parts.size() == 3) {
        bool sourceOk = false;
        tag.first = parts[1].toInt(&ok);
        tag.second = parts[2].toInt(&sourceOk);
        if (!ok || !sourceOk || tag.second < 0) return std::nullopt;
        return tag;
    }
    return std::nullopt;
}

// Whether another program holds the lock; one that cannot be made (its
// folder not writable, something else in its place) is gone on without.
bool HeldByAnother(const platform::FolderLock& lock) {
    if (lock.state() == platform::FolderLock::State::Unavailable) {
        UpdateLog(QStringLiteral("Form_Load"),
                  QStringLiteral("cannot lock %1: %2; going on without the lock").arg(lock.path(), lock.ErrorString()));
    }
    return lock.state() == platform::FolderLock::State::Held;
}

// 0 when the file at `path` is a regular file this account may read through
// the links it may follow; else the errno value of the open that failed.
int OpenError(const QString& path) {
    const int fd = platform::userdata::OpenOwnFile(QFile::encodeName(path).toStdString(), O_RDONLY, 0, nullptr);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

template <typename T>
T Number(const QString& text) {
    return korvath::ReadNumber<T>(text).value_or(0);
}

// A document in which an element names an attribute twice is no XML: it
// does not load, so its reply counts as none.
bool EachAttributeOnce(const pugi::xml_node& document) {
    QList<pugi::xml_node> left{document};
    while (!left.isEmpty()) {
        const pugi::xml_node node = left.takeLast();
        QSet<QByteArray> names;
        for (const pugi::xml_attribute attribute : node.attributes()) {
            const QByteArray name(attribute.name());
            if (names.contains(name)) return false;
            names.insert(name);
        }
        for (const pugi::xml_node child : node.children()) left << child;
    }
    return true;
}

// n for the patch source attribute "dn" (n a plain decimal from 1, as the
// reply numbers its sources), 0 for any other name.
int SourcePosition(const char* name) {
    if (name[0] != 'd' || name[1] < '1' || name[1] > '9') return 0;
    int n = 0;
    for (const char* digit = name + 1; *digit; ++digit) {
        // Beyond any count a reply can state.
        if (*digit < '0' || *digit > '9' || n > std::numeric_limits<int16_t>::max()) return 0;
        n = n * 10 + (*digit - '0');
    }
    return n;
}

}  // namespace

Updater::Updater(UpdaterShell& shell, UpdateConfig config, UpdaterServices services, QObject* parent)
    : QObject(parent), shell_(shell), config_(std::move(config)), services_(std::move(services)),
      patch_(shell, services_.sockets,
             {[this] { ReleasePatch(); }, [this] { NetworkFailure(); },
              [this](const QString& path, const QString& reason, const QString& words) {
                  PatchNotStored(path, reason, words);
              }}),
      release_(shell, [this] { return ended_; }) {
    if (!services_.random) services_.random = MakeClockSeededRandom();
    connect(&fileDownload_, &clsfileDownload::DataArrive, this, &Updater::fileDownload_DataArrive);
    connect(&fileDownload_, &clsfileDownload::NotStored, this, &Updater::fileDownload_NotStored);
}

Updater::~Updater() = default;

bool Updater::Load() {
    instance_ = std::make_unique<platform::InstanceLock>(QStringLiteral("launch"));
    if (HeldByAnother(instance_->lock())) {
        shell_.ShowMessage(kAlreadyRunning, Icon::Information, kProductTitle);
        End();
        return false;
    }
    // Another user's updater on the same program folder: its temporaries and
    // its release are its own until it ends. Where the user data folder is
    // the program folder, the lock just taken is that folder's.
    const QString folderLock = Folder() + QLatin1Char('/') + kFolderLock;
    const QString instanceLock = QFileInfo(instance_->lock().path()).canonicalFilePath();
    if (!instanceLock.isEmpty() && instanceLock == QFileInfo(folderLock).canonicalFilePath()) {
        return Started();
    }
    folderLock_ = std::make_unique<platform::FolderLock>(folderLock);
    if (HeldByAnother(*folderLock_)) {
        UpdateLog(QStringLiteral("Form_Load"),
                  QStringLiteral("another updater works on the program folder %1; this one neither cleans nor "
                                 "releases anything")
                      .arg(Folder()));
        if (!services_.bringWindowToFront || !services_.bringWindowToFront(kClientWindowTitle)) {
            shell_.ShowMessage(kAlreadyRunning, Icon::Information, kProductTitle);
        }
        End();
        return false;
    }
    return Started();
}

bool Updater::Started() {
    if (FinishKilledRun()) return false;
    shell_.SetStatus(kConnecting);
    if (services_.bringWindowToFront && services_.bringWindowToFront(kClientWindowTitle)) {
        End();
        return false;
    }
    if (ClientRuns()) return false;
    UpdateRun().PatchState = -1;
    return true;
}

bool Updater::ClientRuns() {
    // The lock is the file of whichever account first ran a client here; a
    // client of any account holds it while it runs, and any account that may
    // read it sees that.
    const QString lock = Folder() + QLatin1Char('/') + kClientLock;
    const platform::AccountAccess& account = platform::ThisAccount();
    if (QFileInfo::exists(lock) && !account.MayRead(lock)) {
        UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("cannot tell whether a client runs from the program folder "
                                                              "%1: this account may not read %2; going on as if none did")
                                                   .arg(Folder(), lock));
        return false;
    }
    if (!platform::LockHeldByAnyone(lock)) return false;
    UpdateLog(QStringLiteral("Form_Load"),
              QStringLiteral("a client runs from the program folder %1 (it holds %2, a file of %3); nothing is updated")
                  .arg(Folder(), lock,
                       account.Owns(lock) ? QStringLiteral("this account") : QStringLiteral("another account")));
    shell_.ShowMessage(kClientRuns, Icon::Information, kProductTitle);
    End();
    return true;
}

bool Updater::FinishKilledRun() {
    // A record of an earlier version names no file: "launch.new".
    const QString recorded = RecordedStagedPath(Folder());
    const QString staged = recorded.isEmpty() ? StagedUpdaterPath(Folder()) : recorded;
    QString reason;
    if (!QFileInfo(staged).isFile()) {
        // A run killed after the new updater took its name left its record.
        if (ForgetStagedUpdater(Folder())) {
            UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("removed %1, left by an updater that was stopped")
                                                       .arg(StagedRecordPath(Folder())));
        }
    } else if (IsRecordedStagedUpdater(Folder())) {
        if (MoveStagedUpdater(Folder(), &reason)) {
            UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("put the new updater %1 in place").arg(staged));
            RestartUpdater();
            return true;
        }
        UpdateLog(QStringLiteral("Form_Load"),
                  QStringLiteral("cannot put the new updater %1 in place: %2").arg(staged, reason));
    } else if (const QString doubt = StagedUpdaterDoubt(Folder()); !doubt.isEmpty()) {
        UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("passed over the new updater %1: %2").arg(staged, doubt));
    }
    for (const QString& path : RemoveStaleTemporaries(Folder())) {
        UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("removed %1, left by an updater that was stopped").arg(path));
    }
    platform::RemoveStaleSaveCopies(FailedReleasePath(platform::UserDataFolder()));
    platform::RemoveStaleSaveCopies(StoredPackagesPath());
    // One a release wrote went with its temporaries.
    const QString waiting = StagedUpdaterPath(Folder());
    if (QFileInfo(waiting).isFile() && !(IsRecordedStagedUpdater(Folder()) && RecordedStagedPath(Folder()) == waiting)) {
        UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("leaves %1 alone: no release wrote it").arg(waiting));
    }
    return false;
}

void Updater::Init() {
    if (ended_) return;
    ResetMirrorTable();
    ReadLocalVersion();
}

void Updater::ReadLocalVersion() {
    const QString path = FileIn(Folder(), kUpdaterVersionFile);
    // Read whole as every small file is, within its bound.
    const platform::OwnFile file = platform::ReadOwnFile(path);
    if (file.Absent() && !NameTaken(path)) {
        shell_.ShowMessage(kVersionFileMissing, Icon::None, QString());
        End();
        return;
    }
    if (!file.bytes) {
        // Asking with no version would be answered for some other install.
        const QString why = file.error.isEmpty() ? QString::fromLocal8Bit(std::strerror(file.errorNumber)) : file.error;
        UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("cannot read %1: %2; nothing is asked").arg(path, why));
        shell_.SetStatus(kNotUpdated);
        shell_.ShowMessage(kVersionFileUnreadable.arg(NameInFolder(path), platform::OpenWords(path, file.errorNumber)),
                           Icon::Information, kProductTitle);
        StartClient();
        return;
    }
    korvath::clsIniFile ini;
    ini.setINIFileName(path);
    UpdateRun().LocalVersion = ini.GetIniKey(QStringLiteral("ver"), QStringLiteral("ver"));
    shell_.SetCaption(kCaptionProduct + UpdateRun().LocalVersion);
    QueryVersion();
}

void Updater::ResetMirrorTable() {
    UpdateState& run = UpdateRun();
    for (MirrorEntry& mirror : run.MirrorTable) mirror = MirrorEntry{config_.UpdateBaseUrl(), MirrorEntry::kUntried};
    run.PatchLength = 0;
    run.PatchSourceCount = 0;
    run.PatchSources.clear();
    services_.random->Seed();
}

bool Updater::QueryVersion() {
    UpdateState& run = UpdateRun();
    QList<int> untried;
    for (int m = 0; m < kMirrorCount; ++m) {
        if (run.MirrorTable[m].State == MirrorEntry::kBusy) return true;
        if (run.MirrorTable[m].State == MirrorEntry::kUntried) untried << m;
    }
    if (untried.isEmpty()) return false;
    const int m = untried[PickIndex(*services_.random, static_cast<int>(untried.size()))];
    run.MirrorTable[m].State = MirrorEntry::kBusy;
    fileDownload_.Execute(run.MirrorTable[m].Url + QStringLiteral("version.php?ver=") + run.LocalVersion,
                          korvath::kDownloadToMemory, QStringLiteral("Ver_%1").arg(m));
    return true;
}

bool Updater::ParseVersionReply(const QString& text) {
    korvath::clsOperXML xml;
    xml.LoadXMLString(text);
    const korvath::clsOperXML::Element ve = xml.GetNode_byName(QStringLiteral("ve"));
    if (!ve || !EachAttributeOnce(ve.node().root())) return false;
    UpdateState& run = UpdateRun();
    const auto attribute = [&](const QString& name) { return xml.GetNodeValue_byNode(ve, name); };
    const int t = Number<int32_t>(attribute(QStringLiteral("t")));
    if (t == kReplyPatch) {
        MakePathFolders(Folder() + QStringLiteral("/patch"), QString());
        run.PatchLength = Number<int32_t>(attribute(QStringLiteral("len")));
        run.PatchSourceCount = Number<int16_t>(attribute(QStringLiteral("s")));
        if (run.PatchSourceCount > 0) {
            // The sources among d1 … ds the reply names, from one walk over
            // the element's attributes (each name is there once: a reply
            // naming one twice was refused above). The count is a range of
            // positions: one the reply leaves out holds nothing.
            run.PatchSources.clear();
            for (const pugi::xml_attribute held : ve.node().attributes()) {
                const int position = SourcePosition(held.name());
                if (position < 1 || position > run.PatchSourceCount) continue;
                run.PatchSources[position - 1] = MirrorEntry{QString::fromUtf8(held.value()), MirrorEntry::kUntried};
            }
        }
    }
    if (t == kReplyDamaged) {
        shell_.ShowMessage(kInstallationDamaged, Icon::None, QString());
        OpenDownloadPage();
        End();
        return true;
    }
    MakePathFolders(Folder(), kGameList);
    if (HasMD5(FileIn(Folder(), kGameList), attribute(QStringLiteral("md5")))) {
        // A list that could not be made holds no games, as an empty one.
        CheckKeptGameFiles();
    } else if (MayStoreIn(Folder(), kGameList)) {
        if (!DownloadGameList()) NetworkFailure();
    } else {
        CheckKeptGameFiles();
    }
    return true;
}

bool Updater::DownloadGameList() {
    shell_.SetStatus(kConnecting);
    UpdateState& run = UpdateRun();
    QList<int> untried;
    int answered = -1;
    for (int m = 0; m < kMirrorCount; ++m) {
        const uint8_t state = run.MirrorTable[m].State;
        if (state == MirrorEntry::kBusy) return true;
        if (state == MirrorEntry::kAnswered && answered < 0) answered = m;
        if (state == MirrorEntry::kUntried) untried << m;
    }
    int m = answered;
    if (m < 0) {
        if (untried.isEmpty()) return false;
        m = untried[PickIndex(*services_.random, static_cast<int>(untried.size()))];
    }
    fileDownload_.Execute(run.MirrorTable[m].Url + kGameList, korvath::kDownloadToFile,
                          QStringLiteral("GameList_%1").arg(m), {Folder(), kGameList});
    run.MirrorTable[m].State = MirrorEntry::kBusy;
    return true;
}

void Updater::CheckGameFiles() {
    UpdateState& run = UpdateRun();
    run.GameXmlEntries.clear();
    run.NextGameToFetch = 0;
    // Each game's folder is looked up in the program folder, which gains a
    // folder per game as the check goes: one listing, kept current by what
    // the check makes, serves every game.
    const platform::FolderListings listings;
    if (!PathExists(Folder(), kGameList)) {
        // Nothing to check the games against.
        UpdateLog(QStringLiteral("CheckGameFiles"), QStringLiteral("\"gamelist.xml\" vanished from the program folder"));
        NetworkFailure();
        return;
    }
    korvath::clsOperXML xml;
    const korvath::clsOperXML::Element root = xml.LoadFiles(FileIn(Folder(), kGameList));
    // Each game the list holds is checked at the position its number gives;
    // a position the list counts without its element is an empty game,
    // nothing to check or fetch, so a count far beyond the games costs nothing.
    const korvath::NumberedElements games(
        root, "g", Number<int16_t>(xml.GetNodeValue(QStringLiteral("game"), QStringLiteral("n"))));
    for (int i = 0; i < games.held(); ++i) {
        const int k = games.position(i);
        const korvath::clsOperXML::Element game = games.element(i);
        GameXmlEntry entry;
        entry.GameNo = static_cast<int16_t>(k);
        // A file that is not there until it arrives: an empty one would
        // stay in its place when the game's sources cannot be reached.
        MakePathFolders(GameFolder(k), QString());
        entry.Md5 = xml.GetNodeValue_byNode(game, QStringLiteral("m"));
        QList<MirrorEntry> sources;
        for (pugi::xml_node child = game.node().first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const QString url = QString::fromUtf8(child.attribute("a").value());
            sources << MirrorEntry{url, url.isEmpty() ? MirrorEntry::kFailed : MirrorEntry::kUntried};
        }
        if (!sources.isEmpty() && !HasMD5(FileIn(GameFolder(k), GameFileName(k)), entry.Md5)) {
            entry.State = GameXmlEntry::kNeedsDownload;
            entry.Sources = sources;
        }
        run.GameXmlEntries << entry;
    }
    DownloadNextGame();
}

void Updater::CheckKeptGameFiles() {
    if (PathExists(Folder(), kGameList)) {
        CheckGameFiles();
    } else {
        UpdateLog(QStringLiteral("CheckGameFiles"), QStringLiteral("no \"gamelist.xml\" to check the games against"));
        ConfigDone();
    }
}

bool Updater::MayStoreIn(const QString& folder, const QString& name) {
    const std::optional<StoreRefusal> refusal = RefusalToStoreIn(folder);
    if (!refusal) return true;
    NotStored(folder + QLatin1Char('/') + name, refusal->reason, refusal->words);
    return false;
}

void Updater::NotStored(const QString& path, const QString& reason, const QString& words) {
    UpdateLog(QStringLiteral("CheckGameFiles"),
              QStringLiteral("cannot store %1: %2; the file the program folder has stays").arg(path, reason));
    // The client is told it keeps a file only where it can read one.
    const QString& box = OpenError(path) == 0 ? kCatalogueNotStored : kCatalogueMissing;
    if (untold_.isEmpty()) untold_ = box.arg(NameInFolder(path), words);
}

void Updater::TellUntold() {
    if (untold_.isEmpty()) return;
    const QString text = std::exchange(untold_, QString());
    UpdateLog(QStringLiteral("FinishUpdate"), QStringLiteral("tells the user: %1").arg(text));
    shell_.ShowMessage(text, Icon::Information, kProductTitle);
}

void Updater::DownloadNextGame() {
    UpdateState& run = UpdateRun();
    // No entry needs its download again until the next check, so each walk
    // goes on from the entry the last one stopped at.
    for (; run.NextGameToFetch < run.GameXmlCount(); ++run.NextGameToFetch) {
        const GameXmlEntry& entry = run.GameXmlEntries[run.NextGameToFetch];
        if (entry.State != GameXmlEntry::kNeedsDownload) continue;
        // Its file stays as it is: asking a source for it would be of no use.
        if (!MayStoreIn(GameFolder(entry.GameNo), GameFileName(entry.GameNo))) continue;
        if (!DownloadGameXml(entry.GameNo)) NetworkFailure();
        return;
    }
    ConfigDone();
}

bool Updater::DownloadGameXml(int k) {
    shell_.SetStatus(kConnecting);
    UpdateState& run = UpdateRun();
    GameXmlEntry* held = run.GameXml(k);
    if (!held || held->SourceCount() <= 0) return false;
    GameXmlEntry& entry = *held;
    QList<int> usable;
    for (int c = 0; c < entry.SourceCount(); ++c) {
        const uint8_t state = entry.Sources[c].State;
        if (state == MirrorEntry::kBusy) return true;
        if (state == MirrorEntry::kUntried || state == MirrorEntry::kAnswered) usable << c;
    }
    if (usable.isEmpty()) return false;
    const int c = usable[PickIndex(*services_.random, static_cast<int>(usable.size()))];
    const QString name = GameFileName(k);
    RemoveFile(GameFolder(k) + QLatin1Char('/') + GameDownloadName(k));
    fileDownload_.Execute(entry.Sources[c].Url + QStringLiteral("g%1/").arg(k) + name, korvath::kDownloadToFile,
                          QStringLiteral("GameXml_%1_%2").arg(k).arg(c), {GameFolder(k), GameDownloadName(k)});
    entry.State = GameXmlEntry::kRequested;
    entry.Sources[c].State = MirrorEntry::kBusy;
    return true;
}

void Updater::GameXmlDone(int g, int s) {
    UpdateState& run = UpdateRun();
    GameXmlEntry* held = run.GameXml(g);
    if (!held) return;
    GameXmlEntry& entry = *held;
    entry.State = GameXmlEntry::kDownloaded;
    if (s < entry.SourceCount()) entry.Sources[s].State = MirrorEntry::kAnswered;
    AcceptGameXml(g);
    DownloadNextGame();
}

void Updater::AcceptGameXml(int g) {
    const QString folder = GameFolder(g);
    const QString arrived = folder + QLatin1Char('/') + GameDownloadName(g);
    // None arrived when the source answered with an error status.
    if (!QFile::exists(arrived)) return;
    const GameXmlEntry* entry = UpdateRun().GameXml(g);
    const QString expected = entry ? entry->Md5 : QString();
    int unread = 0;
    const std::optional<QString> actual = MD5OfFile(arrived, &unread);
    const QString target = FileIn(folder, GameFileName(g));
    if (actual != expected) {
        RemoveFile(arrived);
        const QString found = actual ? QStringLiteral("arrived with MD5 %1").arg(*actual)
                                     : QStringLiteral("cannot be read back (%1)").arg(SystemReason(unread));
        UpdateLog(QStringLiteral("GameXmlDone"), QStringLiteral("g%1\\%2 %3, not %4 as the list says; the old file is kept")
                                                     .arg(g)
                                                     .arg(GameFileName(g), found, expected));
        return;
    }
    QString reason;
    if (!RenameFile(arrived, target, &reason)) {
        RemoveFile(arrived);
        NotStored(target, QStringLiteral("cannot give %1 its name: %2").arg(arrived, reason), reason);
    }
}

void Updater::GameXmlFailed(int g, int s) {
    UpdateState& run = UpdateRun();
    GameXmlEntry* held = run.GameXml(g);
    if (!held) return;
    GameXmlEntry& entry = *held;
    if (s < entry.SourceCount()) entry.Sources[s].State = MirrorEntry::kFailed;
    if (DownloadGameXml(g)) return;
    entry.State = GameXmlEntry::kRequested;
    NetworkFailure();
}

void Updater::ConfigDone() {
    shell_.SetStatus(kConfigUpdated);
    if (!UpdateRun().PatchOffered()) {
        FinishUpdate();
        return;
    }
    shell_.MakeVisible();
    if (!StartPatchDownload()) NetworkFailure();
}

bool Updater::StartPatchDownload() { return patch_.StartPatchDownload(); }

void Updater::PatchTimer() {
    if (!ended_) patch_.Timer1_Timer();
}

void Updater::ReleasePatch() {
    UpdateState& run = UpdateRun();
    if (!run.PatchOffered()) return;
    const QString folder = Folder() + QStringLiteral("/patch");
    if (!PathExists(folder, run.PatchName)) {
        shell_.ShowMessage(kPatchMissing, Icon::None, QString());
        return;
    }
    // A client started since the run began: the package waits for the next start.
    if (ClientRuns()) return;
    const PackageRelease::Outcome outcome = release_.ReleasePackage(FileIn(folder, run.PatchName), run.PatchLength);
    if (outcome == PackageRelease::Outcome::Released || outcome == PackageRelease::Outcome::Restart) {
        ForgetFailedRelease(Folder());
    }
    switch (outcome) {
        case PackageRelease::Outcome::Released:
            shell_.MakeVisible();
            ResetMirrorTable();
            ReadLocalVersion();
            return;
        case PackageRelease::Outcome::Incomplete:
            // Asking again would offer the same package at once; the next
            // start releases it again.
            ReleaseFailed();
            StartClient();
            return;
        case PackageRelease::Outcome::Restart: RestartUpdater(); return;
        case PackageRelease::Outcome::Stopped: End(); return;
        case PackageRelease::Outcome::Failed:
            // The user was told; the next start asks again.
            shell_.SetStatus(kNotUpdated);
            StartClient();
            return;
        case PackageRelease::Outcome::Closed: return;
    }
}

void Updater::ReleaseFailed() {
    const UpdateState& run = UpdateRun();
    const PackageRelease::Failure failure = release_.Failures().value(0);
    shell_.SetStatus(kNotUpdated);
    bool tell = FailedBefore(Folder(), run.PatchName, run.PatchLength);
    if (tell) {
        UpdateLog(QStringLiteral("ReleasePatch"), QStringLiteral("%1 could not be released at the last start either")
                                                      .arg(run.PatchName));
    } else if (QString error; !NoteFailedRelease(Folder(), run.PatchName, run.PatchLength, &error)) {
        // No start would remember the failure: the user hears of it now.
        UpdateLog(QStringLiteral("ReleasePatch"), QStringLiteral("cannot note the failed release: %1").arg(error));
        tell = true;
    }
    if (tell) shell_.ShowMessage(kReleaseFailedAgain.arg(failure.name, failure.words), Icon::Information, kProductTitle);
}

void Updater::PatchNotStored(const QString& path, const QString& reason, const QString& words) {
    UpdateLog(QStringLiteral("ReleasePatch"), QStringLiteral("cannot store the package %1: %2").arg(path, reason));
    shell_.SetStatus(kNotUpdated);
    shell_.ShowMessage(kPatchNotStored.arg(NameInFolder(path), words), Icon::Information, kProductTitle);
    StartClient();
}

void Updater::RestartUpdater() {
    // The new updater must find no other one running.
    instance_.reset();
    folderLock_.reset();
    const QString updater = FileIn(Folder(), kUpdaterProgram);
    if (!services_.startProgram || !services_.startProgram(updater, {})) {
        UpdateLog(QStringLiteral("ReleasePatch"), QStringLiteral("could not start the new updater %1").arg(updater));
    }
    End();
}

void Updater::FinishUpdate() {
    shell_.SetStatus(untold_.isEmpty() ? kUpdated : kNotUpdated);
    StartClient();
}

void Updater::StartClient() {
    // Said before the client's windows come: a box that came after them would
    // open behind them, unseen, with the updater waiting on it.
    TellUntold();
    if (PathExists(Folder(), kClientProgram)) {
        CleanPatchFolder(UpdateRun().PackageVersion, UpdateRun().LocalVersion, UpdateRun().PatchName);
        const QString client = FileIn(Folder(), kClientProgram);
        if (services_.startProgram && services_.startProgram(client, {kClientArgument})) {
            UpdateLog(QStringLiteral("FinishUpdate"), QStringLiteral("started %1").arg(client));
        } else {
            UpdateLog(QStringLiteral("FinishUpdate"), QStringLiteral("could not start %1").arg(client));
        }
    } else {
        shell_.ShowMessage(kClientMissing, Icon::None, QString());
    }
    End();
}

void Updater::Close() { End(); }

void Updater::OpenDownloadPage() { OpenWebPage(QUrl(config_.DownloadPageUrl()), services_.openUrl); }

void Updater::fileDownload_DataArrive(qint16 State, const QString& Tag, qint32, const QString& dstr,
                                      const QByteArray&) {
    if (ended_ || (State != kStateError && State != kStateCompleted)) return;
    const std::optional<RequestTag> tag = ReadTag(Tag);
    if (!tag) return;
    const QString& kind = tag->kind;
    UpdateState& run = UpdateRun();
    if (kind == QLatin1String("Ver") || kind == QLatin1String("GameList")) {
        MirrorEntry& mirror = run.MirrorTable[tag->first];
        if (kind == QLatin1String("Ver")) {
            if (State == kStateCompleted) {
                mirror.State = MirrorEntry::kAnswered;
                if (ParseVersionReply(dstr)) return;
            }
            mirror.State = MirrorEntry::kFailed;
            if (!QueryVersion()) NetworkFailure();
        } else if (State == kStateCompleted) {
            mirror.State = MirrorEntry::kAnswered;
            CheckGameFiles();
        } else {
            mirror.State = MirrorEntry::kFailed;
            if (!DownloadGameList()) NetworkFailure();
        }
    } else if (State == kStateCompleted) {
        GameXmlDone(tag->first, tag->second);
    } else {
        GameXmlFailed(tag->first, tag->second);
    }
}

void Updater::fileDownload_NotStored(const QString& Tag, const QString& path, const QString& reason,
                                     const QString& words) {
    const std::optional<RequestTag> tag = ReadTag(Tag);
    if (ended_ || !tag) return;
    // A game's file is named as the list names it, not by the name it
    // arrives under.
    const bool game = tag->kind == QLatin1String("GameXml");
    NotStored(game ? FileIn(GameFolder(tag->first), GameFileName(tag->first)) : path, reason, words);
    UpdateState& run = UpdateRun();
    // The mirror or the source answered: the network did its part.
    if (tag->kind == QLatin1String("GameList")) {
        run.MirrorTable[tag->first].State = MirrorEntry::kAnswered;
        CheckKeptGameFiles();
    } else if (tag->kind == QLatin1String("GameXml")) {
        GameXmlEntry* entry = run.GameXml(tag->first);
        if (!entry) return;
        entry->State = GameXmlEntry::kDownloaded;
        if (tag->second < entry->SourceCount()) entry->Sources[tag->second].State = MirrorEntry::kAnswered;
        DownloadNextGame();
    }
}

void Updater::NetworkFailure() {
    TellUntold();
    shell_.ShowMessage(kNetworkFailure, Icon::Information, kProductTitle);
    End();
}

void Updater::End() {
    if (ended_) return;
    ended_ = true;
    fileDownload_.Cancel();
    patch_.Cancel();
    // The program folder is free for another user's updater.
    folderLock_.reset();
    shell_.EndProgram();
}

}  // namespace launcher
