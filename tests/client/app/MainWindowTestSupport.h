#pragma once

#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/MainFrameView.h"
#include "client/app/MainLibraries.h"
#include "client/app/ReplayLibrary.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace korvath::test {

// The test program's one application object (offscreen).
QApplication& App();

// Everything the main window's loading and shutdown did, in order, as one
// list of lines: the window's steps, the libraries' calls, the timers.
struct CallLog {
    QStringList lines;
    void Add(const QString& line) { lines << line; }
    qsizetype IndexOf(const QString& line) const { return lines.indexOf(line); }
};

class RecordingView final : public MainFrameView {
public:
    explicit RecordingView(CallLog& log) : log_(log) {}

    QSize ScreenPixels() const override { return screen; }
    void SetSizeTwips(int32_t width, int32_t height) override;
    QSize SizeTwips() const override { return size_; }
    void MoveTwips(int32_t left, int32_t top) override;
    int32_t LeftTwips() const override { return left_; }
    int32_t TopTwips() const override { return top_; }
    void DressControls() override { log_.Add(QStringLiteral("DressControls")); }
    void SetBackVisible(bool visible) override { log_.Add(QStringLiteral("SetBackVisible %1").arg(visible)); }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString& caption) override;
    bool AddTrayIcon(const QString& tip, QString* why) override;
    void RemoveTrayIcon() override { log_.Add(QStringLiteral("Icon_Del")); }
    void SubClass() override { log_.Add(QStringLiteral("SubFormClass")); }
    void UnSubAllForms() override { log_.Add(QStringLiteral("UnSubAllForms")); }
    void CreateMessageBoxPool() override { log_.Add(QStringLiteral("CreateSpecialMB")); }
    void ClearMessageBoxPool() override { log_.Add(QStringLiteral("ClearMsgBoxPool")); }
    bool ApplyOutline(QString* why) override;
    void DestroyOutlines() override { log_.Add(QStringLiteral("DestroyOutlines")); }
    void PumpEvents() override;

    QSize screen{1920, 1080};
    bool outlineFails = false;
    int pumps = 0;

private:
    CallLog& log_;
    QSize size_;
    int32_t left_ = 0;
    int32_t top_ = 0;
    QString caption_ = QStringLiteral("Korvath对战平台");
};

class FakeGameLink final : public GameLinkLibraryApi {
public:
    explicit FakeGameLink(CallLog& log) : log_(log) {}
    int32_t Tessin_SetProType(int32_t proType) override;
    int32_t Tessin_CreateMsgProThread(TessinMsgCallback callback) override;
    int32_t Tessin_WriteData(int32_t, int32_t, int32_t, const QByteArray&, int32_t) override { return kUnavailable; }
    QString LastError() const override { return missing ? QStringLiteral("libTessin.so is not in the program folder") : QString(); }

    bool missing = false;
    TessinMsgCallback callback = nullptr;

private:
    CallLog& log_;
};

class FakeMpq final : public MpqApi {
public:
    explicit FakeMpq(CallLog& log) : log_(log) {}
    bool MpqInitialize() override;
    bool SFMpqDestroy() override;
    QString LastError() const override { return failing ? QStringLiteral("no MPQ library") : QString(); }

    bool failing = false;

private:
    CallLog& log_;
};

class FakeReplay final : public ReplayLibraryApi {
public:
    explicit FakeReplay(CallLog& log) : log_(log) {}
    bool Load(const QString& absolutePath) override;
    QString LastError() const override { return QString(); }
    void* KSW_Initialize() override;
    int32_t KSW_Destroy() override;
    void KSW_ClearActiveVideo(int32_t gameType) override;
    int32_t KSW_EndVideo(int32_t gameType) override;
    int32_t KSW_GetVideoData(int32_t, int32_t*, int32_t*, int32_t*, uint8_t*, int32_t*) override;
    void KSW_StopSoundRecord(uint8_t room) override;
    int32_t KSW_PingHost(const QByteArray& ip, int32_t datasize, PingResultCallback callback, void* context,
                         bool block, int32_t timeOut) override;

private:
    CallLog& log_;
};

// A program folder in a temporary folder: the sample catalogue, and the
// library files and advertisement file a test asks for.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();
    QString Path() const { return dir_.path(); }
    void AddFile(const QString& relative, const QByteArray& bytes = QByteArray("x"));
    // "files/ad.xml" with the given "adN" elements (attributes as written).
    void WriteAds(const QStringList& ads);

private:
    QTemporaryDir dir_;
};

// The fakes and their shared log, as MainLibraries.
struct FakeLibraries {
    CallLog log;
    FakeGameLink gameLink{log};
    FakeMpq mpq{log};
    FakeReplay replay{log};
    int udpCloses = 0;
    MainLibraries Libraries();
};

// Resets every shared record the main window reads or writes.
void ResetSharedState();

}  // namespace korvath::test
