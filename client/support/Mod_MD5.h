#pragma once

#include <QByteArray>
#include <QString>

namespace korvath {

// The MD5 of the text's bytes in the platform's code page (GBK), as 32
// lower-case hexadecimal digits. Independent of the running digest below.
QString MD5String(const QString& text);

// The text's GBK bytes followed by one zero byte (StringLenB(text) + 1 bytes).
QByteArray StrToAnsiBytes(const QString& text);

// One running digest shared by the whole program (the updater feeds files
// through it): start, feed, finish, then read the digest.
void MD5Init();
// Feeds the first `count` bytes of `bytes` (fewer when it is shorter).
void MD5Update(qint64 count, const QByteArray& bytes);
void MD5Final();
// The finished digest as 32 upper-case hexadecimal digits.
QString MD5DigestHex();

}  // namespace korvath
