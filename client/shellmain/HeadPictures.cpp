#include "client/shellmain/HeadPictures.h"

#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/WebDataArrival.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"
#include "platform/picture/PictureLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <sys/stat.h>

namespace korvath {
namespace {

// A head picture is small; a bigger reply is not one.
constexpr qint64 kMaxHeadPicBytes = 1 << 20;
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

// The cache folder's names by their lower-case form, listed again only when
// the folder changes, so that a look-up does not grow with the folder.
struct FolderNames {
    QString folder;
    timespec changed{-1, -1};
    QHash<QString, QString> byLowerName;
};

timespec ChangeTime(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return {-1, -1};
    return info.st_mtim;
}

const QHash<QString, QString>& NamesOf(const QString& folder) {
    static FolderNames names;
    const timespec changed = ChangeTime(folder);
    if (names.folder != folder || names.changed.tv_sec != changed.tv_sec || names.changed.tv_nsec != changed.tv_nsec) {
        names.folder = folder;
        names.changed = changed;
        names.byLowerName.clear();
        const QStringList all = QDir(folder).entryList(QDir::Files, QDir::Name);
        for (const QString& name : all)
            if (!names.byLowerName.contains(name.toLower())) names.byLowerName.insert(name.toLower(), name);
    }
    return names.byLowerName;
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
    const std::optional<QByteArray> read = platform::ReadRegularFile(path, kMaxHeadPicBytes);
    if (!read) return nullptr;
    const QByteArray& bytes = *read;
    const auto picture =
        platform::LoadPictureFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
    auto image = std::make_shared<QImage>(picture->width, picture->height, QImage::Format_RGB32);
    for (int32_t y = 0; y < picture->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int32_t x = 0; x < picture->width; ++x) line[x] = 0xFF000000u | picture->Colour(x, y);
    }
    return image;
}

Picture LoadHeadPic(int32_t headId, const QString& target) {
    QDir().mkpath(CacheFolder());
    const QString name = QString::number(headId) + QStringLiteral(".gif");
    if (Picture cached = LoadGifFile(CachedFile(name))) return cached;
    Picture placeholder = LoadGifFile(CachedFile(QStringLiteral("0.gif")));
    if (Fetcher())
        Fetcher()(HeadPicUrl(headId), target + QLatin1Char('_') + QString::number(headId), CacheFolder(), name);
    return placeholder;
}

void ShowDownloadedHeadPic(const QString& key) {
    const QStringList parts = key.split(QLatin1Char('_'));
    int id = 0;
    if (parts.size() != 4 || !WholeNumber(parts[3], &id)) return;
    const Picture picture = LoadGifFile(CachedFile(QString::number(id) + QStringLiteral(".gif")));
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
