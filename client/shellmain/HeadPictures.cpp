#include "client/shellmain/HeadPictures.h"

#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/WebDataArrival.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"
#include "platform/picture/PictureImage.h"
#include "platform/picture/PictureLimits.h"
#include "platform/picture/PictureLoader.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace korvath {
namespace {

constexpr int kStateCompleted = 12;
constexpr int kDownloadToFile = 4;

HeadFetcher& Fetcher() {
    static HeadFetcher fetcher;
    return fetcher;
}

QHash<QString, HeadTarget>& Targets() {
    static QHash<QString, HeadTarget> targets;
    return targets;
}

QString CacheFolder() { return QDir(platform::ProgramFolder()).filePath(QStringLiteral("UserHeadPhoto")); }

// A version of a file: a file written again (as a download writes it, under
// a name of its own renamed over the old one) differs in one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{-1, -1};
    timespec changed{-1, -1};

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// None for a path that names nothing.
std::optional<FileStamp> StampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The cache folder's names by their lower-case form, listed again only when
// the folder changes, so that a look-up does not grow with the folder.
struct FolderNames {
    QString folder;
    std::optional<FileStamp> stamp;
    QHash<QString, QString> byLowerName;
};

const QHash<QString, QString>& NamesOf(const QString& folder) {
    static FolderNames names;
    const std::optional<FileStamp> stamp = StampOf(folder);
    if (names.folder != folder || names.stamp != stamp) {
        names.folder = folder;
        names.stamp = stamp;
        names.byLowerName.clear();
        const QStringList all = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QString& name : all)
            if (!names.byLowerName.contains(name.toLower())) names.byLowerName.insert(name.toLower(), name);
    }
    return names.byLowerName;
}

// A head picture decoded from its file as the file stood then (none for a
// file that does not decode).
struct DecodedHead {
    FileStamp stamp;
    Picture picture;
};

// The head pictures decoded lately by path, the most bytes of pictures kept.
// Every window that shows a head takes it from here, so a file is decoded
// once per change, not at every show.
constexpr qsizetype kDecodedHeadBytes = qsizetype{16} << 20;

QCache<QString, DecodedHead>& DecodedHeads() {
    static QCache<QString, DecodedHead> heads(kDecodedHeadBytes);
    return heads;
}

Picture HeadPictureOf(const QString& path) {
    if (path.isEmpty()) return nullptr;
    const std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp) return nullptr;
    if (const DecodedHead* known = DecodedHeads().object(path); known && known->stamp == *stamp) return known->picture;
    Picture picture = LoadGifFile(path);
    const qsizetype bytes = picture ? std::max<qsizetype>(picture->sizeInBytes(), 1) : 1;
    DecodedHeads().insert(path, new DecodedHead{*stamp, picture}, bytes);
    return picture;
}

// The heads whose cached file was refused and asked for again since the
// log-in.
QSet<int32_t>& RefetchedHeads() {
    static QSet<int32_t> heads;
    return heads;
}

// The cached file of a name, whatever its letter case: the exact name first,
// as the client writes it.
QString CachedFile(const QString& name) {
    const QString folder = CacheFolder();
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo(exact).isFile()) return exact;
    const QString other = NamesOf(folder).value(name.toLower());
    return other.isEmpty() ? QString() : QDir(folder).filePath(other);
}

bool WholeNumber(const QString& text, int* value) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    if (!number.match(text).hasMatch()) return false;
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

}  // namespace

void SetHeadFetcher(HeadFetcher fetcher) { Fetcher() = std::move(fetcher); }

void RegisterHeadTarget(const QString& kind, HeadTarget target) {
    if (target.show)
        Targets().insert(kind, std::move(target));
    else
        Targets().remove(kind);
}

QString HeadPicUrl(int32_t headId) {
    const QString folder = headId <= 9999 ? QStringLiteral("/battle/user/head/") : QStringLiteral("/battle/2010/head/");
    return Deployment().WebUrl(folder + QString::number(headId) + QStringLiteral(".gif"));
}

Picture LoadGifFile(const QString& path) {
    if (path.isEmpty()) return nullptr;
    const std::optional<QByteArray> read =
        platform::ReadRegularFile(path, static_cast<qint64>(platform::kMaxHeadPictureBytes));
    if (!read) return nullptr;
    const QByteArray& bytes = *read;
    const auto picture = platform::LoadPictureFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                        static_cast<size_t>(bytes.size()), platform::kHeadPicture);
    if (!picture) return nullptr;
    return std::make_shared<QImage>(platform::PictureImage(*picture));
}

Picture LoadHeadPic(int32_t headId, const QString& target) {
    platform::MakeFolders(CacheFolder());
    const QString name = QString::number(headId) + QStringLiteral(".gif");
    const QString file = CachedFile(name);
    if (Picture cached = HeadPictureOf(file)) return cached;
    Picture placeholder = HeadPictureOf(CachedFile(QStringLiteral("0.gif")));
    // A file that is there but refused came from the web host already: the
    // same bytes would come again at every show. It is asked for once a
    // log-in, in case the player has put up a new picture.
    const bool refused = !file.isEmpty();
    if (refused && RefetchedHeads().contains(headId)) return placeholder;
    if (refused) RefetchedHeads().insert(headId);
    if (Fetcher())
        Fetcher()(HeadPicUrl(headId), target + QLatin1Char('_') + QString::number(headId), CacheFolder(), name);
    return placeholder;
}

void HeadPicturesLoggedIn() { RefetchedHeads().clear(); }

void ShowDownloadedHeadPic(const QString& key) {
    const QStringList parts = key.split(QLatin1Char('_'));
    int id = 0;
    if (parts.size() != 4 || !WholeNumber(parts[3], &id)) return;
    const Picture picture = HeadPictureOf(CachedFile(QString::number(id) + QStringLiteral(".gif")));
    if (!picture) return;
    const auto found = Targets().constFind(parts[0]);
    if (found == Targets().constEnd()) return;
    const HeadTarget& target = found.value();
    int first = 0;
    int index = 0;
    if (!WholeNumber(parts[1], &first) || !WholeNumber(parts[2], &index)) return;
    const QString& kind = parts[0];
    if (kind == QLatin1String("Score") && first != 0) return;
    if (kind == QLatin1String("Score") || kind == QLatin1String("frmEmptyWeb")) {
        const int count = target.count ? target.count() : 0;
        if (index < 0 || index >= count) return;
    } else {
        index = 0;
    }
    if (target.shown && !target.shown()) return;
    if (target.takes && !target.takes(index, id)) return;
    target.show(index, picture);
}

void InstallHeadPicArrival() {
    for (const QString& kind : {QStringLiteral("Main"), QStringLiteral("frmPlayer"), QStringLiteral("Score"),
                                QStringLiteral("frmEmptyWeb"), QStringLiteral("Match")}) {
        SetDataArriveBranch(kind, [](int16_t State, const QString& Tag, int32_t ltype, const QString&, const QByteArray&) {
            if (State != kStateCompleted || ltype != kDownloadToFile) return;
            if (Tag.split(QLatin1Char('_')).size() != 4) return;
            ShowDownloadedHeadPic(Tag);
        });
    }
}

}  // namespace korvath
