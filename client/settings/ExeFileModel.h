#pragma once

#include <QSortFilterProxyModel>

class QDateTime;
class QFileInfo;

namespace korvath {

// What the browse dialog lists of the file system: the folders and the one
// program sought, named in any letter case, with the type and date columns
// in the client's own words: a type the user reads ("文件夹", "应用程序",
// "TXT 文件") and the time written short ("2023/12/15 10:09"), whatever the
// system's language. Sorting stays the file system model's.
class ExeFileModel final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;

    ExeFileModel(const QString& exeName, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    static QString TypeText(const QFileInfo& info);
    static QString DateText(const QDateTime& time);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString exeName_;
};

}  // namespace korvath
