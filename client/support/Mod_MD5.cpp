#include "client/support/Mod_MD5.h"

#include "client/support/Md5.h"
#include "platform/text/Gbk.h"

#include <algorithm>

namespace korvath {
namespace {

Md5& RunningDigest() {
    static Md5 digest;
    return digest;
}

QByteArray Hex(const std::array<uint8_t, 16>& digest) {
    return QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(digest.size())).toHex();
}

}  // namespace

QString MD5String(const QString& text) {
    const QByteArray bytes = platform::ToGbk(text);
    Md5 digest;
    digest.Update(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    digest.Final();
    return QString::fromLatin1(Hex(digest.Digest()));
}

QByteArray StrToAnsiBytes(const QString& text) { return platform::ToGbk(text) + '\0'; }

void MD5Init() { RunningDigest().Init(); }

void MD5Update(qint64 count, const QByteArray& bytes) {
    const qint64 size = std::clamp<qint64>(count, 0, bytes.size());
    RunningDigest().Update(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(size));
}

void MD5Final() { RunningDigest().Final(); }

QString MD5DigestHex() { return QString::fromLatin1(Hex(RunningDigest().Digest())).toUpper(); }

}  // namespace korvath
