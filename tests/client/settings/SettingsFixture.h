#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace settingstest {

// A program folder with "userconfig.xml", a catalogue of War3 (id 1) and
// 符文竞技 (id 2, "runeward.exe"), and user "alice" logged in.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString ConfigText() const;
    // Makes a file (and its folders) under the scratch folder; returns its path.
    QString Touch(const QString& relative) const;
    QString Folder(const QString& relative) const;

    QTemporaryDir dir_;
    QStringList messages_;
    QStringList log_;
};

}  // namespace settingstest
