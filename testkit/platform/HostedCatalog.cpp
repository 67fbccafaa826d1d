#include "testkit/platform/HostedCatalog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace testkit {
namespace {

const QString kGameList = QStringLiteral("gamelist.xml");

// The game file of list element "g<id>": "g<id>/<id>.xml".
QString GameFile(const QString& id) { return QStringLiteral("g%1/%1.xml").arg(id); }

// The list with the digest of every game file in `changed` as `files` hold
// it. The list is GBK: read as Latin-1, each byte stays itself.
QByteArray FollowDigests(const QByteArray& list, const QHash<QString, QByteArray>& files, const QSet<QString>& changed) {
    static const QRegularExpression game(QStringLiteral("<g(\\d+) [^>]*\\bm=\"([0-9a-fA-F]*)\""));
    const QString text = QString::fromLatin1(list);
    QString out;
    qsizetype from = 0;
    for (auto it = game.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString file = GameFile(m.captured(1));
        if (!changed.contains(file)) continue;
        out += QStringView(text).mid(from, m.capturedStart(2) - from);
        out += QString::fromLatin1(QCryptographicHash::hash(files.value(file), QCryptographicHash::Md5).toHex());
        from = m.capturedEnd(2);
    }
    out += QStringView(text).mid(from);
    return out.toLatin1();
}

}  // namespace

std::optional<QHash<QString, QByteArray>> HostedCatalog(const QString& folder, const QString& webHost) {
    const QByteArray sample(kSampleWebHost);
    const QByteArray own = webHost.toLatin1();
    QHash<QString, QByteArray> files;
    QSet<QString> changed;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QString name = QDir(folder).relativeFilePath(file.fileName());
        const QByteArray bytes = file.readAll();
        // ASCII in GBK text: no byte of a two-byte character is below 0x40.
        QByteArray hosted = bytes;
        hosted.replace(sample, own);
        if (hosted != bytes) changed.insert(name);
        files.insert(name, hosted);
    }
    if (files.contains(kGameList)) files[kGameList] = FollowDigests(files.value(kGameList), files, changed);
    return files;
}

}  // namespace testkit
