#include "launch/core/Md5Files.h"

#include "client/support/Mod_MD5.h"

#include <QFile>

namespace launcher {
namespace {

constexpr qint64 kPiece = 64 * 1024;

QString Digest() {
    korvath::MD5Final();
    return korvath::MD5DigestHex().toLower();
}

}  // namespace

QString MD5OfBytes(qint64 count, const QByteArray& bytes) {
    korvath::MD5Init();
    korvath::MD5Update(count, bytes);
    return Digest();
}

QString MD5OfFile(const QString& path) {
    korvath::MD5Init();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (QByteArray piece = file.read(kPiece); !piece.isEmpty(); piece = file.read(kPiece)) {
            korvath::MD5Update(piece.size(), piece);
        }
        // An unreadable file counts as empty, not as the part read before the error.
        if (file.error() != QFileDevice::NoError) korvath::MD5Init();
    }
    return Digest();
}

}  // namespace launcher
