#include "client/ui/TrayTip.h"

#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

TEST(TrayTip, CutsTheCaptionToWholeCharactersWithinSixtyThreeGbkBytes) {
    const QString caption = QStringLiteral(" Korvath对战平台 ");
    EXPECT_EQ(TrayTip(caption), caption);
    EXPECT_EQ(TrayTip(QString(70, QLatin1Char('x'))), QString(63, QLatin1Char('x')));
    // 31 two-byte characters fill 62 bytes; the 32nd would need 64.
    const QString wide = QString(40, QChar(0x5BF9));
    EXPECT_EQ(TrayTip(wide), QString(31, QChar(0x5BF9)));
    EXPECT_EQ(platform::GbkLength(TrayTip(QLatin1String("a") + wide)), 63);
}

}  // namespace
}  // namespace korvath
