#include "client/settings/DriveSearch.h"

#include "client/settings/MountTable.h"
#include "platform/clock/Clock.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include <algorithm>

namespace korvath {

const QString DriveSearch::kAllDisks = QStringLiteral("所有本地硬盘");

DriveSearch::DriveSearch(Hooks hooks) : hooks_(std::move(hooks)) {}

void DriveSearch::FillDrives() {
    Combo1.clear();
    const QStringList roots = LocalDiskRoots(hooks_.mountTable ? hooks_.mountTable() : QString());
    if (roots.isEmpty()) return;
    Combo1.append(kAllDisks);
    Combo1.append(roots);
    comboIndex = 0;
}

void DriveSearch::Display() {
    listresult.clear();
    selected = -1;
    startEnabled = true;
    stopEnabled = false;
    visible = true;
}

void DriveSearch::ShutDown() {
    bSearching = false;
    visible = false;
    startEnabled = true;
    stopEnabled = false;
}

void DriveSearch::Stop() {
    startEnabled = true;
    stopEnabled = false;
    bSearching = false;
}

void DriveSearch::Take(QString& text1) {
    if (listresult.isEmpty()) return;
    if (selected < 0 || selected >= listresult.size()) {
        if (hooks_.showMessage) hooks_.showMessage(QStringLiteral("请选择一个合适的运行程序"));
        return;
    }
    text1 = listresult.at(selected);
    ShutDown();
}

bool DriveSearch::OutOfTime() const {
    return platform::TicksBetween(startTick_, platform::TimeGetTime()) >= kTimeLimitMs;
}

void DriveSearch::Start(const QString& exeName, const std::function<QString()>& currentExe) {
    if (walking_) return;
    listresult.clear();
    selected = -1;
    SearchSpec = exeName;
    bSearching = true;
    startEnabled = false;
    stopEnabled = true;
    currentExe_ = currentExe;
    startTick_ = platform::TimeGetTime();
    timedOut_ = false;

    const bool all = comboIndex == 0;
    const QStringList roots = all ? LocalDiskRoots(hooks_.mountTable ? hooks_.mountTable() : QString())
                                  : QStringList{comboIndex > 0 && comboIndex < Combo1.size() ? Combo1.at(comboIndex)
                                                                                              : QString()};
    walking_ = true;
    visited_.clear();
    for (const QString& root : roots) {
        if (!bSearching || timedOut_) break;
        struct stat info {};
        if (root.isEmpty() || lstat(QFile::encodeName(root).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        SearchDirs(root, static_cast<uint64_t>(info.st_dev), 0);
    }
    visited_.clear();
    walking_ = false;

    if (!bSearching) return;
    if (!hooks_.showMessage) return;
    const QString drive = comboIndex >= 0 && comboIndex < Combo1.size() ? Combo1.at(comboIndex) : QString();
    if (!listresult.isEmpty()) {
        hooks_.showMessage(QStringLiteral("搜索完毕，请选择一个合适的运行程序"));
    } else if (drive == kAllDisks) {
        hooks_.showMessage(QStringLiteral("系统没有找到合适的可执行程序的路径。\r请检查您是否安装了游戏程序"));
    } else {
        hooks_.showMessage(QStringLiteral("系统在 ") + drive +
                           QStringLiteral(" 没有找到合适的可执行程序的路径。\r请检查您是否安装了游戏程序,或者选择其它盘符进行搜索。"));
    }
}

void DriveSearch::SearchDirs(const QString& path, uint64_t device, int depth) {
    if (!bSearching || timedOut_) return;
    if (OutOfTime()) {
        timedOut_ = true;
        return;
    }
    Label5 = path;
    if (hooks_.doEvents) hooks_.doEvents();
    if (!bSearching) return;

    const QByteArray folder = QFile::encodeName(path);
    struct stat self {};
    if (lstat(folder.constData(), &self) != 0 || !S_ISDIR(self.st_mode)) return;
    if (static_cast<uint64_t>(self.st_dev) != device) return;
    const QPair<uint64_t, uint64_t> key(static_cast<uint64_t>(self.st_dev), static_cast<uint64_t>(self.st_ino));
    if (visited_.contains(key)) return;
    visited_.insert(key);

    QDir dir(path);
    if (!dir.isReadable()) return;
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(names.begin(), names.end());

    QStringList subFolders;
    QStringList hits;
    for (const QString& name : names) {
        struct stat entry {};
        if (lstat(QFile::encodeName(path + name).constData(), &entry) != 0) continue;
        if (S_ISDIR(entry.st_mode)) {
            subFolders.append(name);
        } else if (S_ISREG(entry.st_mode) && !SearchSpec.isEmpty() &&
                   name.compare(SearchSpec, Qt::CaseInsensitive) == 0) {
            hits.append(name);
        }
    }

    for (const QString& name : hits) {
        if (!bSearching) break;
        const QString exe = currentExe_ ? currentExe_() : SearchSpec;
        const QString place = hooks_.usefulPath ? hooks_.usefulPath(path + name, exe) : path + name;
        if (!place.isEmpty()) listresult.append(place);
    }

    if (depth >= kMaxDepth) return;
    for (const QString& name : subFolders) {
        if (!bSearching || timedOut_) return;
        SearchDirs(path + name + QLatin1Char('/'), device, depth + 1);
    }
}

}  // namespace korvath
