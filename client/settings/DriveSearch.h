#pragma once

#include <QString>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace korvath {

// The drive search panel of the path tab, apart from its widgets: it walks
// the folders of one local disk or of all of them and lists every place of
// the selected game's program that the path check accepts.
class DriveSearch {
public:
    static constexpr int kMaxDepth = 32;                  // levels below a disk's root
    static constexpr uint32_t kTimeLimitMs = 10 * 60 * 1000;  // a walk ends as if finished after this
    static const QString kAllDisks;

    struct Hooks {
        std::function<QString()> mountTable;                              // text of the mount table
        std::function<void()> doEvents;                                   // lets pending events run
        std::function<QString(const QString&, const QString&)> usefulPath;  // path check of a hit
        std::function<void(const QString&)> showMessage;                  // the system message box
    };

    explicit DriveSearch(Hooks hooks);

    // The drive list: "所有本地硬盘" and the local disks of the mount table.
    void FillDrives();
    void Display();   // opens the panel: list emptied, Start on, Stop off
    void ShutDown();  // closes the panel and ends a walk
    // Walks for `exeName` (fixed for the walk); `currentExe` gives the
    // program name selected at the moment of each hit. Start is off and Stop
    // on before the walk's first folder; a Start during a walk (the walk lets
    // events run) does nothing.
    void Start(const QString& exeName, const std::function<QString()>& currentExe);
    bool Walking() const { return walking_; }
    void Stop();
    // Puts the selected place into `text1` and closes the panel.
    void Take(QString& text1);

    QStringList Combo1;
    int comboIndex = -1;
    QString Label5;
    QStringList listresult;
    int selected = -1;
    bool visible = false;
    bool startEnabled = true;
    bool stopEnabled = false;
    bool bSearching = false;
    QString SearchSpec;

private:
    void SearchDirs(const QString& path, uint64_t device, int depth);
    bool OutOfTime() const;

    Hooks hooks_;
    std::function<QString()> currentExe_;
    QSet<QPair<uint64_t, uint64_t>> visited_;  // folders of this walk, by device and inode
    bool walking_ = false;
    uint32_t startTick_ = 0;
    bool timedOut_ = false;
};

}  // namespace korvath
