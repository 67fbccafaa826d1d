#include "client/game/maps/MapDownForm.h"

#include "client/support/ErrorLog.h"
#include "client/support/Md5.h"
#include "client/support/fileDownload.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/GroupAccess.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/SystemWords.h"
#include "platform/paths/WholeFile.h"
#include "platform/userdata/LinkRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace korvath {
namespace {

// Beside the target, so that the last step is a rename in one folder; a name
// of the program's own, so that what a killed run left can be told from the
// user's files.
const QString kTemporarySuffix = QStringLiteral(".korvath-download");
const QString kOlderTemporarySuffix = QStringLiteral(".download");

const QString kNetworkFailure = QStringLiteral("网络异常，无法连接到远程服务器！请到官方网站下载地图");
// The folder the map was to be written in, and why it could not be.
const QString kNotStored = QStringLiteral("无法保存地图：%1（%2）");

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A map as it arrives, or the copy its save was writing when the client was
// killed.
bool IsLeftover(const QString& name) {
    if (name.endsWith(kTemporarySuffix)) return name.size() > kTemporarySuffix.size();
    const qsizetype at = name.lastIndexOf(kTemporarySuffix);
    return at > 0 && platform::WholeFile::IsTemporaryOf(name, name.left(at + kTemporarySuffix.size()));
}

QString Md5Hex(QFile& file) {
    Md5 md5;
    QByteArray chunk;
    while (!(chunk = file.read(1 << 16)).isEmpty()) {
        md5.Update(reinterpret_cast<const uint8_t*>(chunk.constData()), static_cast<size_t>(chunk.size()));
    }
    md5.Final();
    const auto digest = md5.Digest();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(digest.size())).toHex());
}

}  // namespace

MapDownForm::MapDownForm(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    mapDownLoad_ = new fileDownload(this);
    connect(mapDownLoad_, &fileDownload::DataArrive, this,
            [this](qint16 State, const QString& Tag, qint32, const QString&, const QByteArray&) { Arrived(State, Tag); });
    connect(mapDownLoad_, &fileDownload::DataArriveLength, this,
            [this](const QString&, const QString& Tag, qint64 Length) { Progress(Tag, Length); });
    connect(mapDownLoad_, &fileDownload::FileNotStored, this,
            [this](const QString& Tag, const QString& path, const QString& reason, int error) {
                if (Tag != QLatin1String(kRequest)) return;
                WriteLog(QStringLiteral("mapDownLoad_DataArrive  frmMapDown:  the map cannot be written to \"%1\": %2")
                             .arg(path, reason));
                notStored_ = error;
            });
}

MapDownForm::~MapDownForm() {
    mapDownLoad_->Cancel();
    if (downloading) DropTemporary();
}

int MapDownForm::BarWidth(qint64 written, int32_t expected) {
    if (expected < 1) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(written) / expected * kBarWidth));
}

bool MapDownForm::Display(const QString& mapname, const QString& httpurl, int32_t fileLen, const QString& md5,
                          const QString& filepath, bool shown) {
    mapDownLoad_->Cancel();
    if (downloading) DropTemporary();
    httpurl_ = httpurl;
    fileLen_ = fileLen;
    md5_ = md5;
    filepath_ = filepath;
    downloading = false;
    urlVisible = false;
    LblNote = QStringLiteral("        您还没有本房间官方地图") + mapname + QStringLiteral("， \n") +
              QStringLiteral("点击“下载”按钮，将自动下载到本地魔兽游戏目录\nMaps\\Download中。");
    noteVisible = true;
    downloadEnabled = true;
    caption = QStringLiteral("下载");
    downloadVisible = true;
    okVisible = false;
    linkVisible = true;
    emit Changed();
    return !shown;
}

void MapDownForm::imgBut_Click(int index) {
    if (index == 0) {
        if (httpurl_.isEmpty()) return;
        barVisible = true;
        barWidth = 0;
        downloadEnabled = false;
        downloading = true;
        // The folder as the disk stores its names ("maps\Download"), where the
        // transfer writes; the map keeps the catalogue's name.
        const QFileInfo given(filepath_);
        filepath_ = platform::ResolvePath(given.path()) + QLatin1Char('/') + given.fileName();
        notStored_.reset();
        storedAt_.clear();
        // Nothing is asked of the network for a map that has no place.
        if (const int error = Place(); error != 0) {
            emit Changed();
            NotStored(given.path(), error);
            return;
        }
        DropLeftovers();
        emit Changed();
        const QFileInfo target(TemporaryPath());
        mapDownLoad_->Execute(httpurl_, 4, QLatin1String(kRequest), DownloadTarget{target.path(), target.fileName()});
        return;
    }
    if (index < 1 || index > 3) return;
    if (!downloading) {
        ShutDown();
        return;
    }
    if (hooks_.ask) {
        hooks_.ask(QStringLiteral("正在下载官方地图，您确定要取消下载吗？"), [this](bool yes) {
            if (yes && downloading) ShutDown();
        });
    }
}

void MapDownForm::lblwebdown_Click() {
    if (hooks_.openUrl) {
        hooks_.openUrl(QStringLiteral("http://") + hooks_.webHost() + QStringLiteral("/battle/download/index.php"));
    }
}

void MapDownForm::ShutDown() {
    mapDownLoad_->Cancel();
    if (downloading) DropTemporary();
    if (hooks_.shutDownWindow) hooks_.shutDownWindow();
}

void MapDownForm::Progress(const QString& Tag, qint64 Length) {
    if (Tag != QLatin1String(kRequest) || fileLen_ < 1) return;
    barVisible = true;
    barWidth = BarWidth(Length, fileLen_);
    emit Changed();
}

void MapDownForm::Arrived(qint16 State, const QString& Tag) {
    if (Tag != QLatin1String(kRequest)) return;
    const QString folder = QFileInfo(storedAt_).path();
    if (State == 12) {
        const Refusal refusal = Checked(TemporaryPath());
        switch (refusal.kind) {
            case Refusal::Kind::None: Finished(); break;
            case Refusal::Kind::Transfer: Failed(); break;
            case Refusal::Kind::Store: NotStored(folder, refusal.error); break;
        }
    } else if (State == 11) {
        if (const std::optional<int> error = std::exchange(notStored_, std::nullopt)) {
            NotStored(folder, *error);
        } else {
            Failed();
        }
    }
}

// A 2xx body (the control writes nothing for any other status) of the
// expected size and MD5 replaces the target; then the target is the map.
MapDownForm::Refusal MapDownForm::Checked(const QString& path) const {
    using Kind = Refusal::Kind;
    QFile file(path);
    if (!file.exists()) {
        WriteLog(QStringLiteral("mapDownLoad_DataArrive  frmMapDown:  nothing arrived for \"%1\"").arg(filepath_));
        return {Kind::Transfer};
    }
    if (fileLen_ >= 1 && file.size() != fileLen_) {
        WriteLog(QStringLiteral("mapDownLoad_DataArrive  frmMapDown:  \"%1\" came with %2 bytes, not %3")
                     .arg(filepath_)
                     .arg(file.size())
                     .arg(fileLen_));
        return {Kind::Transfer};
    }
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (hex32.match(md5_).hasMatch()) {
        if (!file.open(QIODevice::ReadOnly)) {
            const int error = errno;
            WriteLog(QStringLiteral("mapDownLoad_DataArrive  frmMapDown:  \"%1\" cannot be read back: %2")
                         .arg(path, file.errorString()));
            return {Kind::Store, error};
        }
        const QString sum = Md5Hex(file);
        file.close();
        if (sum.compare(md5_, Qt::CaseInsensitive) != 0) {
            WriteLog(QStringLiteral("mapDownLoad_DataArrive  frmMapDown:  the MD5 of \"%1\" is %2, not %3")
                         .arg(filepath_, sum, md5_));
            return {Kind::Transfer};
        }
    }
    // One rename that replaces an old map: there is always a whole map at
    // the target, the old one or the new one, whenever the client stops.
    if (!platform::RenameFile(path, storedAt_)) {
        const int error = errno;
        WriteLog(QStringLiteral("mapDownLoad_DataArrive  frmMapDown:  cannot put the map at \"%1\": %2")
                     .arg(storedAt_, Reason(error)));
        return {Kind::Store, error};
    }
    return {};
}

void MapDownForm::Finished() {
    lblUrl = QStringLiteral("地图下载完毕，请点击“确定”按钮，然后重新开始游戏。");
    urlVisible = true;
    noteVisible = false;
    downloadVisible = false;
    okVisible = true;
    downloading = false;
    linkVisible = false;
    emit Changed();
}

// The temporary goes; "下载" stays off and the flag stays set until the next
// offer, as the window hides whatever the answer.
void MapDownForm::Failed() {
    DropTemporary();
    if (hooks_.ask) {
        hooks_.ask(kNetworkFailure, [this](bool yes) {
            if (yes && hooks_.openUrl) hooks_.openUrl(QStringLiteral("http://") + hooks_.webHost() + QStringLiteral("/battle"));
        });
    }
    if (hooks_.hideWindow) hooks_.hideWindow();
}

// The map is not there to play, and nothing was changed: the user is told
// where it could not be written and why, in place of the network's fault.
void MapDownForm::NotStored(const QString& folder, int error) {
    WriteLog(QStringLiteral("mapDownLoad_DataArrive  frmMapDown:  the map cannot be stored in \"%1\": %2")
                 .arg(folder, Reason(error)));
    DropTemporary();
    if (hooks_.tell) hooks_.tell(kNotStored.arg(folder, platform::SystemWords(error != 0 ? error : EIO)));
    if (hooks_.hideWindow) hooks_.hideWindow();
}

int MapDownForm::Place() {
    // The folder must be there, reached through links of this account's or
    // root's only: a disk that is away gets no file, another's folder none.
    const std::string given = QFile::encodeName(QFileInfo(filepath_).path()).toStdString();
    const platform::userdata::LinkEnd folder = platform::userdata::FollowOwnLinks(given);
    struct stat info {};
    if (!folder.Followed()) return ELOOP;
    if (stat(folder.path.c_str(), &info) != 0) {
        const int error = errno;
        // A folder the check could not make says why it cannot be made (a
        // read-only disk); a link to what is not there gets none.
        if (error != ENOENT || folder.path != given) return error;
        if (!platform::MakeSharedFolder(QFile::decodeName(given.c_str()))) return errno;
    } else if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
    }
    // A map file that is a link is saved through it, unless the link is
    // another account's or leads to what is not there.
    const std::string target = QFile::encodeName(filepath_).toStdString();
    const platform::userdata::LinkEnd file = platform::userdata::FollowOwnLinks(target);
    if (!file.Followed()) return ELOOP;
    if (file.path != target && lstat(file.path.c_str(), &info) != 0) return ENOENT;
    storedAt_ = QFile::decodeName(file.path.c_str());
    return 0;
}

QString MapDownForm::TemporaryPath() const { return storedAt_ + kTemporarySuffix; }

void MapDownForm::DropTemporary() const {
    if (!storedAt_.isEmpty()) platform::RemoveFile(TemporaryPath());
}

// No transfer runs now: every temporary in the folder is a killed run's.
// Versions before fetched a map as "<map>.download" and removed that before
// each download of the map, so this map's one goes as well; other maps'
// "*.download" may be anyone's.
void MapDownForm::DropLeftovers() const {
    if (storedAt_.isEmpty()) return;
    const QDir folder = QFileInfo(storedAt_).dir();
    const QString older = QFileInfo(storedAt_).fileName() + kOlderTemporarySuffix;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        if ((IsLeftover(name) || name == older) && !QFileInfo(path).isSymLink()) platform::RemoveFile(path);
    }
}

}  // namespace korvath
