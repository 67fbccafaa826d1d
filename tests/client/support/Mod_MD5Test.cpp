/*
 * Checks the MD5 helpers against known digests and against each other. Text is digested as its GBK
 * bytes. The running digest takes no handle and keeps its state between calls, so each run goes
 * through MD5Init, MD5Update, MD5Final and MD5DigestHex in that order.
 */
#include "client/support/Mod_MD5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5, KnownDigests) {
    struct Case {
        const char* utf8;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // 对战: the four GBK bytes B6 D4 D5 BD, not the six UTF-8 bytes.
        {"对战", "aef94c7dc39829821595871cf8cb5013"},
    };
    for (const Case& c : cases) EXPECT_EQ(korvath::MD5String(QString::fromUtf8(c.utf8)), c.digest) << c.utf8;
}

TEST(Md5, LoginHashIsTheDigestOfTheFirstDigestsHexText) {
    const QString first = korvath::MD5String(QStringLiteral("password"));
    EXPECT_EQ(first, QStringLiteral("5f4dcc3b5aa765d61d8327deb882cf99"));
    EXPECT_EQ(korvath::MD5String(first), QStringLiteral("696d29e0940a4957748fe3fc9efd22a3"));
}

TEST(Md5, RunningDigestFedInPiecesMatchesOneGo) {
    QByteArray data;
    for (int i = 0; i < 1000; ++i) data.append(static_cast<char>(i * 7));
    korvath::MD5Init();
    // Piece sizes that straddle the 64-byte blocks; a count above the array's
    // size feeds the array only.
    qsizetype at = 0;
    // The first five pieces take 393 bytes, so the last one asks for 1000 but gets the remaining
    // 607. The position therefore advances by the size of the part and not by the count.
    for (qsizetype piece : {1, 63, 64, 65, 200, 1000}) {
        const QByteArray part = data.mid(at, piece);
        korvath::MD5Update(piece, part);
        at += part.size();
    }
    korvath::MD5Final();
    const QString pieces = korvath::MD5DigestHex();
    // The running digest gives upper-case hex, unlike MD5String, whose lower-case text feeds the
    // second login digest.
    EXPECT_EQ(pieces, pieces.toUpper());
    korvath::MD5Init();
    korvath::MD5Update(data.size(), data);
    korvath::MD5Final();
    EXPECT_EQ(korvath::MD5DigestHex(), pieces);
    EXPECT_EQ(pieces.toLower(), QStringLiteral("de809ff794e91b68f9e91a2b7030bcb0"));
}

TEST(Md5, AnsiBytesEndWithOneSpareZero) {
    // The explicit length keeps the trailing zero, which a plain literal would lose.
    EXPECT_EQ(korvath::StrToAnsiBytes(QStringLiteral("ab")), QByteArray("ab\0", 3));
    EXPECT_EQ(korvath::StrToAnsiBytes(QString::fromUtf8("对")), QByteArray("\xB6\xD4\0", 3));
}

}  // namespace
