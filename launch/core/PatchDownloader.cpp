#include "launch/core/PatchDownloader.h"

#include "launch/core/PackagePaths.h"
#include "launch/core/StoreRefusal.h"
#include "launch/core/UpdateLog.h"
#include "launch/core/UpdateState.h"
#include "launch/core/UpdaterShell.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/PartialFile.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>
#include <algorithm>

namespace launcher {
namespace {

const QString kUpdating = QStringLiteral("正在更新游戏，请稍候...");

// Ticks a connect may take before the next try.
constexpr int kRetryTicks = 5;
// The attempt that is not made any more.
constexpr int kMaxConnectAttempts = 10;

bool Usable(const MirrorEntry& source) {
    return source.State == MirrorEntry::kUntried || source.State == MirrorEntry::kAnswered;
}

bool Busy(const MirrorEntry& source) { return source.State == MirrorEntry::kBusy; }

bool NotFailed(const MirrorEntry& source) { return source.State != MirrorEntry::kFailed; }

// The positions of sources the offer states.
int SourceCount() { return std::max<int>(0, UpdateRun().PatchSourceCount); }

// Why the package cannot be kept at `file`, and in `where` what holds the
// name refused (the file, or its folder); none when it is whole there
// already or its folder takes it. What holds its name or its folder's is
// looked at by the link rule first (LookAtPartialFile): another account's
// link, a link to nothing or what is no regular file is refused. While there
// is no folder, the program folder that is to hold it is asked, and the
// folder made.
std::optional<StoreRefusal> RefusalToStorePackage(const QString& file, QString* where) {
    const UpdateState& run = UpdateRun();
    *where = file;
    const PartialFileLook look = LookAtPartialFile(file);
    if (look.Refused()) {
        *where = look.where;
        return StoreRefusal{look.reason, look.words};
    }
    if (run.PatchLength > 0 && look.kind == PartialFileLook::Kind::Part && look.held == run.PatchLength) return std::nullopt;
    const QFileInfo folder(QFileInfo(file).absolutePath());
    if (folder.isDir()) return RefusalToStoreIn(folder.filePath());
    if (NameTaken(folder.filePath())) return std::nullopt;
    if (std::optional<StoreRefusal> refusal = RefusalToStoreIn(folder.absolutePath())) return refusal;
    QString reason;
    if (MakeFolder(folder.filePath(), &reason)) {
        platform::FolderListings::Added(folder.absolutePath(), folder.fileName());
        return std::nullopt;
    }
    return StoreRefusal{QStringLiteral("cannot make the folder %1: %2").arg(folder.filePath(), reason), reason};
}

}  // namespace

PatchDownloader::PatchDownloader(UpdaterShell& shell, platform::SocketFactory sockets, Events events)
    : shell_(shell), sockets_(std::move(sockets)), events_(std::move(events)) {
    if (!sockets_) sockets_ = platform::CreateSocketControl;
}

PatchDownloader::~PatchDownloader() = default;

bool PatchDownloader::StartPatchDownload() {
    UpdateState& run = UpdateRun();
    run.PatchSourceIndex = -1;
    shell_.ShowDownloadLink();
    shell_.SetStatus(kUpdating);
    if (!run.PatchOffered()) return false;
    const int count = SourceCount();
    if (run.PatchSources.FindFrom(0, count, Busy) >= 0) return true;
    const int first = run.PatchSources.FindFrom(0, count, Usable);
    if (first < 0) return false;
    const QString url = run.PatchSources[first].Url;
    if (!url.contains(QLatin1Char('/'))) return false;
    const QString name = url.section(QLatin1Char('/'), -1);
    const std::optional<QString> file = PackageFilePath(platform::ProgramFolder() + QStringLiteral("/patch"), name);
    if (!file) {
        UpdateLog(QStringLiteral("StartPatchDownload"),
                  QStringLiteral("refused the package name \"%1\" of %2: not a plain file name").arg(name, url));
        return false;
    }
    run.PatchName = name;
    run.PatchFile = *file;
    // A package that could not be kept is not asked for.
    QString where;
    if (const std::optional<StoreRefusal> refusal = RefusalToStorePackage(*file, &where)) {
        if (events_.notStored) events_.notStored(where, refusal->reason, refusal->words);
        return true;
    }
    UseSource(first);
    Connect();
    run.PatchState = UpdateState::kPatchConnecting;
    return true;
}

void PatchDownloader::Timer1_Timer() {
    UpdateState& run = UpdateRun();
    switch (run.PatchState) {
        case UpdateState::kPatchConnecting:
            if (Connected()) {
                Request();
                run.RetryTicks = 0;
                run.ConnectAttempts = 1;
            } else if (++run.RetryTicks > kRetryTicks) {
                SwitchSource();
            }
            return;
        case UpdateState::kPatchRequestSent:
            if (Connected()) {
                // No time limit while the connection stands.
                run.RetryTicks = 1;
            } else {
                run.PatchState = UpdateState::kPatchReconnecting;
                Connect();
            }
            return;
        case UpdateState::kPatchReconnecting:
            if (Connected()) {
                Request();
                run.RetryTicks = 1;
                run.ConnectAttempts = 1;
            } else {
                ++run.RetryTicks;
            }
            if (run.RetryTicks > kRetryTicks) {
                run.RetryTicks = 1;
                Connect();
                if (++run.ConnectAttempts >= kMaxConnectAttempts) GiveUp();
            }
            return;
        default: return;
    }
}

void PatchDownloader::Cancel() {
    if (Winsock1) Winsock1->Close();
}

bool PatchDownloader::Connected() const { return Winsock1 && Winsock1->State() == platform::SocketControl::kConnected; }

void PatchDownloader::Connect() {
    if (!Winsock1) {
        Winsock1 = sockets_(platform::SocketControl::kTcp);
        Winsock1->SetDataArrivalHandler([this](int bytesTotal) { Winsock1_DataArrival(bytesTotal); });
    }
    Winsock1->Close();
    const HostAndPort target = ConnectTarget(UpdateRun().PatchHost);
    Winsock1->SetRemoteHost(target.host);
    Winsock1->SetRemotePort(target.port);
    Winsock1->Connect();
}

void PatchDownloader::Request() {
    UpdateState& run = UpdateRun();
    run.PatchState = UpdateState::kPatchRequestSent;
    if (transfer_.SendRangeRequest(*Winsock1) != PatchTransfer::kComplete) return;
    run.PatchState = UpdateState::kPatchIdle;
    Winsock1->Close();
    Complete();
}

void PatchDownloader::Winsock1_DataArrival(int) {
    if (!Connected()) return;
    const QByteArray bytes = Winsock1->GetData();
    UpdateState& run = UpdateRun();
    // Bytes that come while no request is out belong to no transfer.
    if (run.PatchState != UpdateState::kPatchRequestSent) return;
    const int result = transfer_.ReceivePatchData(bytes);
    if (result == PatchTransfer::kNotStored) {
        run.PatchState = UpdateState::kPatchIdle;
        Winsock1->Close();
        if (events_.notStored) events_.notStored(transfer_.RefusalWhere(), transfer_.RefusalReason(), transfer_.RefusalWords());
        return;
    }
    if (result == PatchTransfer::kRefused) {
        UpdateLog(QStringLiteral("Winsock1_DataArrival"),
                  QStringLiteral("%1 refused as a patch source: %2").arg(run.PatchUrl, transfer_.RefusalReason()));
        if (run.PatchSourceIndex >= 0 && run.PatchSourceIndex < SourceCount()) {
            run.PatchSources[run.PatchSourceIndex].State = MirrorEntry::kFailed;
        }
        Winsock1->Close();
        run.PatchState = UpdateState::kPatchConnecting;
        SwitchSource();
        return;
    }
    const bool done = result == PatchTransfer::kComplete;
    shell_.ShowProgress(run.PatchUrl, done ? 1.0 : double(run.PatchReceived) / run.PatchLength);
    if (!done) return;
    Winsock1->Close();
    Complete();
}

void PatchDownloader::SwitchSource() {
    UpdateState& run = UpdateRun();
    run.RetryTicks = 1;
    const int next = NextSource();
    if (++run.ConnectAttempts >= kMaxConnectAttempts) {
        run.ConnectAttempts = 1;
        GiveUp();
        return;
    }
    if (next < 0) {
        GiveUp();
        return;
    }
    UseSource(next);
    Connect();
}

// Sources rotate over all of them, so each is tried again in turn; one not
// tried yet (or that answered before) goes first, the highest such one; one
// that refused its reply is not asked again.
int PatchDownloader::NextSource() const {
    const UpdateState& run = UpdateRun();
    const int count = SourceCount();
    if (count <= 0) return -1;
    int index = run.PatchSourceIndex;
    if (count >= 2) index = (index + 1) % count;
    const int lastUsable = run.PatchSources.FindLast(count, Usable);
    if (lastUsable >= 0) index = lastUsable;
    if (index < 0 || index >= count) index = 0;
    return run.PatchSources.FindFrom(index, count, NotFailed);
}

void PatchDownloader::UseSource(int index) {
    UpdateState& run = UpdateRun();
    MirrorEntry& source = run.PatchSources[index];
    run.PatchSourceIndex = static_cast<int16_t>(index);
    run.PatchUrl = source.Url;
    run.PatchHost = HostOfUrl(source.Url);
    source.State = MirrorEntry::kBusy;
}

void PatchDownloader::Complete() {
    if (events_.complete) events_.complete();
}

void PatchDownloader::GiveUp() {
    UpdateRun().PatchState = UpdateState::kPatchIdle;
    if (Winsock1) Winsock1->Close();
    if (events_.networkFailure) events_.networkFailure();
}

}  // namespace launcher
