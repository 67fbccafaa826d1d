/*
 * Pins down the byte layout that the field codec produces and accepts, kind by kind. Encoding
 * takes joined field texts and a table and yields a body; decoding takes a table and a body with
 * one zero byte appended and yields the texts again. Client send tables begin with the body
 * length, while the tables for decoding and for the server side hold only pairs of kind and width.
 * In those pairs 1 is a number, 2 a fixed-width text, 4 a pair of numbers, 8 a text to the end and
 * 16 an address.
 */
#include "client/net/FieldCodec.h"

#include "NetTestSupport.h"
#include "client/net/MsgFrame.h"

namespace {

using nettest::Hex;

using nettest::kSep;

QString Join(const QStringList& fields) { return fields.join(kSep); }

class FieldCodecTest : public nettest::ProgramFolderTest {};

// One encoding and its expected result; logLines counts the errors reported, since a bad field
// still yields a body of full length.
struct EncodeCase {
    const char* name;
    QString table;
    QStringList fields;
    QByteArray body;
    int logLines;
};

TEST_F(FieldCodecTest, EncodesEveryKindByItsTable) {
    // Ranges are checked unevenly: 65536 in two bytes wraps to 00 00 without a log line, while 300
    // in one byte gives 00 and one line. A skipped field may also leave the write position alone:
    // in 4;16;4;1;1; the address is consumed but takes no room, so the 5 lands at offset 0 and
    // zeros fill the rest. Text is never cut inside a character: three double-byte ones in five
    // bytes leave two and a zero.
    const EncodeCase cases[] = {
        {"short text: zero byte and blanks", "16;2;16;", {"alice"}, Hex("61 6C 69 63 65 00 20 20 20 20 20 20 20 20 20 20"), 0},
        {"text of the full width: no zero byte", "16;2;16;", {"abcdefghijklmnop"}, QByteArray("abcdefghijklmnop"), 0},
        {"double-byte characters count two", "8;2;8;", {QStringLiteral("中文")}, Hex("D6 D0 CE C4 00 20 20 20"), 0},
        {"too long: cut at a character", "5;2;5;", {QStringLiteral("中文字")}, Hex("D6 D0 CE C4 00"), 1},
        {"-1 in four bytes", "4;1;4;", {"-1"}, Hex("FF FF FF FF"), 0},
        {"65536 in two bytes", "2;1;2;", {"65536"}, Hex("00 00"), 0},
        {"300 in one byte", "1;1;1;", {"300"}, Hex("00"), 1},
        {"no number in one byte", "2;1;1;1;1;", {"x", "7"}, Hex("00 07"), 1},
        {"beyond 32 bits", "4;1;4;", {"4294967296"}, Hex("00 00 00 00"), 1},
        {"eight-byte number", "8;1;8;", {"4294967297"}, Hex("01 00 00 00 01 00 00 00"), 0},
        {"open text after a number", "5;1;1;8;0;", {"7", "hi"}, Hex("07 68 69 00 00"), 0},
        {"open text past the body", "2;8;0;", {"abc"}, Hex("61 62"), 1},
        {"pair of width 4", "4;4;4;", {"1\\2"}, Hex("01 00 02 00"), 0},
        {"pair of width 1 writes nothing", "2;4;1;1;2;", {"1\\2", "9"}, Hex("09 00"), 0},
        {"the client writes no address", "4;16;4;1;1;", {"1.2.3.4", "5"}, Hex("05 00 00 00"), 0},
        {"unknown kind consumes a field", "2;3;1;1;2;", {"x", "5"}, Hex("05 00"), 0},
        {"missing field keeps the layout", "3;1;1;1;2;", {"5"}, Hex("05 00 00"), 1},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is appended to, so it has to go before each case for the line count to belong to
        // that case alone.
        QFile::remove(dir_.path() + QStringLiteral("/qbNet.txt"));
        korvath::MsgInfo info{0, 7, 0};
        QByteArray body;
        korvath::EncodeMsg(c.table, info, Join(c.fields), body);
        EXPECT_EQ(body, c.body);
        // The size covers the whole frame, 19 bytes more than the body, so a 16-byte text gives
        // 35.
        EXPECT_EQ(info.size, c.body.size() + 19);
        EXPECT_EQ(NetLogLines().size(), c.logLines);
    }
}

TEST_F(FieldCodecTest, EmptyTableWritesNothing) {
    korvath::MsgInfo info{0, 7, 0};
    QByteArray body("keep");
    // With no table the call leaves both outputs alone: the size is not even raised to the 19 of
    // an empty body.
    korvath::EncodeMsg(QString(), info, QStringLiteral("1"), body);
    EXPECT_EQ(info.size, 0);
    EXPECT_EQ(body, "keep");
}

TEST_F(FieldCodecTest, MeasuresAndPadsInCodePageBytes) {
    EXPECT_EQ(korvath::AnsiByteLen(QStringLiteral("ab")), 2);
    EXPECT_EQ(korvath::AnsiByteLen(QStringLiteral("中文")), 4);
    EXPECT_EQ(korvath::AnsiByteLen(QString(QChar(0))), 1);
    QString text = QStringLiteral("中a");
    EXPECT_EQ(korvath::PadToWidth(text, 5), QStringLiteral("中a  "));
    // The first call padded text itself to five bytes, so a width of 2 finds it too long already
    // and neither pads nor cuts it.
    EXPECT_EQ(korvath::PadToWidth(text, 2), QStringLiteral("中a  "));
}

// Serves both the successful and the failing decodes; here the table has no leading body length.
struct DecodeCase {
    const char* name;
    QString table;
    QByteArray array;  // the body and its appended zero
    QStringList fields;
};

TEST_F(FieldCodecTest, DecodesEveryKindByItsTable) {
    // A text advances by its full width even when a zero ends it early, which is why the 09 after
    // alice is read from offset 16. In 61 D6 00 62 the zero is taken as the second half of a
    // character, so that pair is dropped and reading goes on to b. Unknown pairs neither read nor
    // advance: 3;1;1;3;1;1; gets its 4 from the last pair, and the list is then filled with empty
    // texts to one per pair.
    const DecodeCase cases[] = {
        {"four bytes unsigned", "1;4;", Hex("FF FF FF FF 00"), {"4294967295"}},
        {"one byte short reads the appended zero", "1;2;", Hex("07 00"), {"7"}},
        {"eight bytes beyond 10^15", "1;8;", Hex("FF FF FF FF FF FF FF FF 00"), {"1.84467440737096E+19"}},
        {"eight bytes below 10^15", "1;8;", Hex("01 00 00 00 01 00 00 00 00"), {"4294967297"}},
        {"short text ends at its zero", "2;16;1;1;", Hex("61 6C 69 63 65 00 20 20 20 20 20 20 20 20 20 20 09 00"), {"alice", "9"}},
        {"full-width text, next field right after", "2;4;1;1;", Hex("61 62 63 64 05 00"), {"abcd", "5"}},
        {"text cut short by the body", "2;16;", Hex("61 62 00"), {"ab"}},
        {"double-byte characters", "2;8;", Hex("D6 D0 CE C4 00"), {QStringLiteral("中文")}},
        {"a lead byte before a zero adds nothing", "2;8;", Hex("61 D6 00 62 00"), {"ab"}},
        {"ASCII before and after double-byte characters", "8;0;", Hex("67 67 BA C3 D6 D0 21 00"), {QStringLiteral("gg好中!")}},
        {"a dropped pair between characters", "2;8;", Hex("D6 D0 CE 00 61 00"), {QStringLiteral("中a")}},
        {"a byte that forms no character", "8;0;", Hex("FF 41 42 00"), {"?AB"}},
        {"open text to the end", "1;1;8;0;", Hex("05 68 69 00"), {"5", "hi"}},
        {"open text where the body ends", "1;1;8;0;", Hex("05 00"), {"5", ""}},
        {"address in wire order", "16;4;", Hex("C0 A8 01 02 00"), {"192.168.1.2"}},
        {"pair of width 1", "4;1;", Hex("85 00"), {"1\\5"}},
        {"pair of width 2", "4;2;", Hex("01 02 00"), {"2\\1"}},
        {"pair of width 4", "4;4;", Hex("01 00 02 00 00"), {"1\\2"}},
        {"unknown pairs yield nothing", "3;1;1;3;1;1;", Hex("04 00"), {"4", "", ""}},
        {"bytes after the last pair are ignored", "1;1;", Hex("01 02 03 00"), {"1"}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList fields;
        // An info with nothing filled in is enough, because the limits come from the array.
        EXPECT_TRUE(korvath::DecodeMsg(c.table, korvath::MsgInfo{}, c.array, fields));
        EXPECT_EQ(fields, c.fields);
    }
    EXPECT_TRUE(NetLogLines().isEmpty());
}

TEST_F(FieldCodecTest, DecodeFailsAtAFieldPastTheArray) {
    // The appended zero makes up for one missing byte, not two: 01 02 00 is still one short of a
    // four-byte number. Two of these arrays leave that zero out, so that an address or a
    // double-byte character runs off the end.
    const DecodeCase cases[] = {
        {"number two bytes short", "1;4;", Hex("01 02 00"), {}},
        {"second field missing", "1;1;1;2;", Hex("01 00"), {}},
        {"address short", "16;4;", Hex("01 02 03"), {}},
        {"lead byte is the last byte", "2;8;", Hex("61 D6"), {}},
        {"text starting beyond the array", "2;4;2;4;2;4;", Hex("61 00"), {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir_.path() + QStringLiteral("/qbNet.txt"));
        // Starts with an old entry to show that a failure empties the list; fields decoded before
        // the failing one are not handed out either.
        QStringList fields{"stale"};
        EXPECT_FALSE(korvath::DecodeMsg(c.table, korvath::MsgInfo{}, c.array, fields));
        EXPECT_TRUE(fields.isEmpty());
        EXPECT_EQ(NetLogLines().size(), 1);
    }
    QStringList fields;
    EXPECT_FALSE(korvath::DecodeMsg(QString(), korvath::MsgInfo{}, Hex("01 00"), fields));
}

TEST_F(FieldCodecTest, TextsRoundTrip) {
    for (const QString& text : {QStringLiteral("alice"), QStringLiteral("abcdefghijklmnop"), QStringLiteral("中文名字"),
                                QString()}) {
        SCOPED_TRACE(text.toStdString());
        korvath::MsgInfo info;
        QByteArray body;
        // The leading 20 is 16 + 4. The 16-character text fills its field with no zero byte, so
        // only the width ends it, and the empty text must come back as an empty field, not vanish.
        korvath::EncodeMsg(QStringLiteral("20;2;16;1;4;"), info, text + kSep + QStringLiteral("123456"), body);
        QStringList fields;
        ASSERT_TRUE(korvath::DecodeMsg(QStringLiteral("2;16;1;4;"), info, body + '\0', fields));
        EXPECT_EQ(fields, (QStringList{text, "123456"}));
    }
}

TEST_F(FieldCodecTest, ServerSideComputesTheLengthAndWritesAddresses) {
    korvath::MsgInfo info{0, 2, 0};
    // The length is summed from the fields: 1 + 4 + 2 + 2 = 9, the last being one double-byte
    // character. The address goes out in reading order, but 47138, which is B822 in hex, goes low
    // byte first as 22 B8.
    const QByteArray body = korvath::EncodeServerBody(QStringLiteral("1;1;16;4;1;2;8;0;"), info,
                                                      Join({"1", "10.0.0.7", "47138", QStringLiteral("好")}));
    EXPECT_EQ(body, Hex("01 0A 00 00 07 22 B8 BA C3"));
    EXPECT_EQ(info.size, 9 + 19);
    QStringList fields;
    ASSERT_TRUE(korvath::DecodeMsg(QStringLiteral("1;1;16;4;1;2;8;0;"), info, body + '\0', fields));
    EXPECT_EQ(fields, (QStringList{"1", "10.0.0.7", "47138", QStringLiteral("好")}));
}

}  // namespace
