#pragma once

#include "client/ui/msgboxapi/SystemMessageBox.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvath::test {

// A client start in a temporary program folder made from the staged one
// (version file, catalogue and skin), with every outside effect recorded:
// the program's end, the updater's start, the system boxes and the web
// addresses opened. Links get fake sockets unless a test says otherwise.
class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& name) const { return dir_.filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& name) const;
    // Remembered accounts in "userconfig.xml", the first the most recent;
    // an empty hash saves none.
    void RememberAccounts(const QList<QPair<QString, QString>>& accounts) const;
    // Closes system box `index` as the user would.
    void CloseBox(qsizetype index);
    QStringList BoxTexts() const;

    QTemporaryDir dir_;
    QList<SystemBox> boxes_;
    int ends_ = 0;
    QStringList launches_;
    QStringList opened_;
};

}  // namespace korvath::test
