#include "client/settings/ExeFileModel.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>

namespace korvath {

ExeFileModel::ExeFileModel(const QString& exeName, QObject* parent)
    : QSortFilterProxyModel(parent), exeName_(exeName) {}

QString ExeFileModel::TypeText(const QFileInfo& info) {
    if (info.isDir()) return QStringLiteral("文件夹");
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return QStringLiteral("文件");
    if (suffix.compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0) return QStringLiteral("应用程序");
    return suffix.toUpper() + QStringLiteral(" 文件");
}

QString ExeFileModel::DateText(const QDateTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("yyyy/MM/dd hh:mm")) : QString();
}

QVariant ExeFileModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || (index.column() != kTypeColumn && index.column() != kDateColumn)) {
        return QSortFilterProxyModel::data(index, role);
    }
    const QModelIndex source = mapToSource(index);
    if (index.column() == kTypeColumn) return TypeText(files->fileInfo(source));
    return DateText(files->lastModified(source));
}

// The file system model sorts folders first and sizes and dates as what they
// are, not as the texts shown.
void ExeFileModel::sort(int column, Qt::SortOrder order) {
    if (sourceModel()) sourceModel()->sort(column, order);
}

bool ExeFileModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QModelIndex source = files->index(sourceRow, 0, sourceParent);
    return files->isDir(source) || files->fileName(source).compare(exeName_, Qt::CaseInsensitive) == 0;
}

}  // namespace korvath
