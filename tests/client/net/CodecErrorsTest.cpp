/*
 * Drives the message codec into its error paths and checks the lines this leaves in qbNet.txt,
 * along with the masking that keeps passwords and hashes out of them. Apart from the test that
 * calls MaskSecrets directly, each test provokes a failure through EncodeMsg or DecodeMsg and then
 * looks at the log file in the fixture's folder. The encoded bytes themselves are not checked
 * here.
 */
#include "client/net/CodecErrors.h"

#include "NetTestSupport.h"
#include "client/net/FieldCodec.h"
#include "client/net/MsgFrame.h"
#include "platform/clock/FakeClock.h"
#include "tests/platform/paths/OddObjects.h"

namespace {

using nettest::Hex;

using nettest::kSep;

// A fixed wall clock, so that lines can be read back exactly.
class CodecErrorsTest : public nettest::ProgramFolderTest {
protected:
    // No test uses this by name; it is where the 2026-03-04 05:06:07 in the expected lines comes
    // from.
    platform::FakeClock clock_{0, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
};

// The table asks for a one-byte body holding a one-byte number. 300 is above 255, which is logged
// as error 6.
TEST_F(CodecErrorsTest, EncodeLineNamesTableAndMessage) {
    korvath::MsgInfo info{0, 69, 0};
    QByteArray body;
    korvath::EncodeMsg(QStringLiteral("1;1;1;"), info, QStringLiteral("300"), body);
    EXPECT_EQ(NetLogLines(), QStringList{QStringLiteral(
                                 "ErrMsg:2026-03-04 05:06:07,6,溢出,EncodeMsg,Mod_SendMsg出错！ MsgType=1;1;1;Msg=300")});
}

// The number needs four bytes and the array has three, hence error 9. The dump writes each byte in
// decimal after a dash, the closing zero included, so 01 FF 00 becomes -1-255-0.
TEST_F(CodecErrorsTest, DecodeLineDumpsEveryByte) {
    QStringList fields;
    korvath::DecodeMsg(QStringLiteral("1;4;"), korvath::MsgInfo{21, 29, 7}, Hex("01 FF 00"), fields);
    EXPECT_EQ(NetLogLines(),
              QStringList{QStringLiteral(
                  "ErrMsg:2026-03-04 05:06:07,9,下标越界,DecodeMsg,Mod_RecMsg指令号：29,指令序号：7,指令内容：-1-255-0")});
}

TEST_F(CodecErrorsTest, LinesAppendAndEndInCrLf) {
    korvath::MsgInfo info{0, 5, 0};
    QByteArray body;
    // 256 and -1 both miss the range 0 to 255. A failed field does not stop the next one, so a
    // single call leaves two lines.
    korvath::EncodeMsg(QStringLiteral("2;1;1;1;1;"), info, QStringLiteral("256") + kSep + QStringLiteral("-1"), body);
    QFile file(dir_.path() + QStringLiteral("/qbNet.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(NetLogLines().size(), 2);
}

// Whatever else has the log's name (a pipe no one reads, a folder, a link to
// nothing) takes no line and holds up nothing, and stays.
TEST_F(CodecErrorsTest, OnlyARegularFileTakesTheLines) {
    const QString path = dir_.path() + QStringLiteral("/qbNet.txt");
    for (const platform::test::Odd odd : platform::test::kEveryOdd) {
        SCOPED_TRACE(platform::test::OddName(odd));
        platform::test::PlantOdd(path, odd);
        korvath::MsgInfo info{0, 69, 0};
        QByteArray body;
        korvath::EncodeMsg(QStringLiteral("1;1;1;"), info, QStringLiteral("300"), body);
        EXPECT_TRUE(platform::test::OddKept(path, odd));
        EXPECT_TRUE(platform::test::OddAt(path, odd));
        // rmdir clears the folder case and remove the others; the name must be free again before
        // the next object is planted.
        ASSERT_TRUE(QDir().rmdir(path) || QFile::remove(path));
    }
}

struct MaskCase {
    int cmdType;
    QStringList fields;
    QStringList masked;
};

TEST_F(CodecErrorsTest, MasksPasswordsAndHashes) {
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Which fields are masked depends on the message type: the second and fourth for type 1, the
    // last for 65, 66 and 67, none for 6.
    const MaskCase cases[] = {
        {1, {"alice", hash, "000.001", hash}, {"alice", "***", "000.001", "***"}},
        {65, {"5", "host", "12", "cmd", "2", "1", "7", "3", "4321"}, {"5", "host", "12", "cmd", "2", "1", "7", "3", "***"}},
        {66, {"5", "9", "host", "12", "cmd", "1", "3", "4321"}, {"5", "9", "host", "12", "cmd", "1", "3", "***"}},
        {67, {"5", "9", "host", "1", "4321"}, {"5", "9", "host", "1", "***"}},
        {6, {"5", "1", "hello"}, {"5", "1", "hello"}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.cmdType);
        EXPECT_EQ(korvath::MaskSecrets(c.cmdType, c.fields.join(kSep)).split(kSep), c.masked);
    }
}

TEST_F(CodecErrorsTest, EncodeLineOfALoginNeverHoldsTheHash) {
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef");
    korvath::MsgInfo info{0, 1, 0};
    QByteArray body;
    // The 24-character name overflows its 16-byte field, and that alone causes the one line; the
    // 32-character hashes fit exactly.
    korvath::EncodeMsg(QStringLiteral("96;2;16;2;32;2;16;2;32;"), info,
                       QStringList{"a_very_long_account_name", hash, "000.001", hash}.join(kSep), body);
    const QStringList lines = NetLogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains(hash));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Msg=a_very_long_account_name") + kSep + "***" + kSep + "000.001" + kSep +
                                  "***"));
}

}  // namespace
