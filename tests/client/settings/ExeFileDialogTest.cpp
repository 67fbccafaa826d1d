#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/settings/ExeFileDialog.h"
#include "client/settings/ExeFileModel.h"
#include "testkit/net/EventWait.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using korvath::ExeFileDialog;
using korvath::ExeFileModel;

// A folder as a user browses it: a game folder, the program in capitals
// (last changed at a known time), and files that only look like it.
class ExeFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvath::test::WindowTestApp();
        ASSERT_TRUE(dir_.isValid());
        // Where the dialog keeps its last folder and columns: not the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
        const QString files = dir_.filePath(QStringLiteral("files"));
        ASSERT_TRUE(QDir().mkpath(files + QStringLiteral("/魔兽争霸III 冰封王座")));
        for (const char* name : {"WAR3.EXE", "war3.exe.bak", "war4.exe", "说明.txt", "README"}) {
            QFile file(files + QLatin1Char('/') + QString::fromUtf8(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QFile program(files + QStringLiteral("/WAR3.EXE"));
        ASSERT_TRUE(program.open(QIODevice::ReadOnly));
        ASSERT_TRUE(program.setFileTime(QDateTime(QDate(2023, 12, 15), QTime(10, 9, 24)), QFileDevice::FileModificationTime));
        folder_ = files;
    }

    QTemporaryDir dir_;
    QString folder_;
};

TEST(ExeFileModelTexts, TypesAndTimesInTheClientsWords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        bool folder;
        const char* type;
    } cases[] = {{"Warcraft III", true, "文件夹"}, {"War3.exe", false, "应用程序"}, {"GAME.EXE", false, "应用程序"},
                 {"说明.txt", false, "TXT 文件"},  {"README", false, "文件"},       {"war3.exe.bak", false, "BAK 文件"}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(ExeFileModel::TypeText(QFileInfo(path)), QString::fromUtf8(c.type)) << c.name;
    }
    EXPECT_EQ(ExeFileModel::DateText(QDateTime(QDate(2023, 12, 15), QTime(10, 9, 24))), QStringLiteral("2023/12/15 10:09"));
    EXPECT_EQ(ExeFileModel::DateText(QDateTime()), QString());
}

// The dialog lists the folder and the program in its own letter case, shows
// the bare program name as its filter and each type and date whole.
TEST_F(ExeFileDialogTest, ListsTheProgramInAnyCaseWithItsColumnsWhole) {
    ExeFileDialog dialog(nullptr, QStringLiteral("War3.exe"));
    // The file system model reads the folder on a thread of its own.
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    bool loaded = false;
    QObject::connect(files, &QFileSystemModel::directoryLoaded,
                     [&](const QString& path) { loaded |= QFileInfo(path) == QFileInfo(folder_); });
    dialog.setDirectory(folder_);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel* model = view->model();
    ASSERT_TRUE(testkit::WaitUntil([&] { return loaded; }, 30000));
    QCoreApplication::processEvents();
    view->doItemsLayout();

    QStringList names;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        names << model->index(row, 0, view->rootIndex()).data().toString();
    }
    names.sort();
    EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), "WAR3.EXE|魔兽争霸III 冰封王座");

    auto* filter = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->currentText().toStdString(), "War3.exe");

    const QHeaderView* header = view->header();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex name = model->index(row, 0, view->rootIndex());
        const bool folder = name.data().toString() != QLatin1String("WAR3.EXE");
        EXPECT_EQ(model->index(row, ExeFileModel::kTypeColumn, view->rootIndex()).data().toString().toStdString(),
                  folder ? "文件夹" : "应用程序");
        const QString date = model->index(row, ExeFileModel::kDateColumn, view->rootIndex()).data().toString();
        if (folder) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$")).match(date).hasMatch())
                << date.toStdString();
        } else {
            EXPECT_EQ(date.toStdString(), "2023/12/15 10:09");
        }
        for (int column = 1; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex cell = model->index(row, column, view->rootIndex());
            const int wanted = view->sizeHintForIndex(cell).width();
            EXPECT_GE(header->sectionSize(column), wanted)
                << "column " << column << " cuts " << cell.data().toString().toStdString();
        }
    }
    // Qt's own dialog, whose sidebar and list touch in their splitter: saved
    // for the eye without the skinned windows' look check.
    EXPECT_TRUE(dialog.grab().save(korvath::test::ScreenshotFolder() + QStringLiteral("/settings_path_browse_dialog.png")));
}

}  // namespace
