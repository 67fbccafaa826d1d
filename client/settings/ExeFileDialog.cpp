#include "client/settings/ExeFileDialog.h"

#include "client/settings/ExeFileModel.h"

#include <QHeaderView>
#include <QTreeView>

namespace korvath {

ExeFileDialog::ExeFileDialog(QWidget* parent, const QString& exeName) : QFileDialog(parent) {
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly | QFileDialog::HideNameFilterDetails);
    setFileMode(QFileDialog::ExistingFile);
    setViewMode(QFileDialog::Detail);
    // The model lists everything; ExeFileModel keeps the folders and the
    // program, whatever the letter case of its name on the disk.
    setNameFilter(exeName + QStringLiteral(" (*)"));
    setProxyModel(new ExeFileModel(exeName, this));
    if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (int column : {ExeFileModel::kTypeColumn, ExeFileModel::kDateColumn}) {
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
}

QString ExeFileDialog::Choose(QWidget* parent, const QString& exeName) {
    ExeFileDialog dialog(parent, exeName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace korvath
