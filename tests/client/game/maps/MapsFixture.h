#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace mapstest {

// A window of another subsystem as the checks reach it by name: it records
// its calls as "name(arguments)".
class RecordingForm final : public QObject {
    Q_OBJECT

public:
    RecordingForm(const char* name, QStringList& calls);
    ~RecordingForm() override;
    Q_INVOKABLE void Display(int x, int y);
    Q_INVOKABLE void Display(const QString& mapname, const QString& httpurl, int fileLen, const QString& md5,
                             const QString& filepath);
    Q_INVOKABLE void ShutDown();

private:
    QString name_;
    QStringList& calls_;
};

// A scratch folder as the program folder, War3 (id 1, "War3.exe") and Runeward
// (id 2) in the catalogue, War3's room 5 on map group 1 and the user's
// configuration with both games' records; the settings and download windows
// recorded.
class MapsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a file of `size` bytes (and its folders) under the scratch folder.
    QString File(const QString& relative, int size = 0) const;
    QString Path(const QString& relative) const { return dir_.filePath(relative); }

    QTemporaryDir dir_;
    QStringList calls_;
    QStringList log_;
    std::unique_ptr<RecordingForm> setPath_, mapDown_;
};

}  // namespace mapstest
