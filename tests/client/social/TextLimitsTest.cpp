// Byte limits of text boxes and the room chat's key-word masks.
#include "client/social/TextLimits.h"

#include "client/social/keywordsapi/KeyWords.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using korvath::BoxText;
using korvath::CutToByteLimit;

TEST(TextLimitsTest, ByteLengthsCountDoubleByteCharactersTwice) {
    EXPECT_EQ(korvath::strLen("abc"), 3);
    EXPECT_EQ(korvath::strLen("中文"), 4);
    EXPECT_EQ(korvath::strLen("a中"), 3);
    EXPECT_EQ(korvath::strLen(""), 0);
    EXPECT_EQ(korvath::StrByteLen("战队名称十六字节"), 16);
}

TEST(TextLimitsTest, AnOverlongTextLosesTheCharactersBeforeTheCaret) {
    const struct {
        BoxText in;
        int32_t limit;
        BoxText out;
    } cases[] = {
        {{"abcdefghijklmnopq", 17}, 16, {"abcdefghijklmnop", 16}},
        {{"abcdefghijklmno中", 16}, 16, {"abcdefghijklmno", 15}},
        {{"abcde中文中文中文中文中文中文fghij", 17}, 16, {"abcde中文中fghij", 8}},
        {{"中", 1}, 1, {"", 0}},
        {{"abcdefghijklmnopqrs", 0}, 16, {"abcdefghijklmnopqrs", 0}},
        {{"short", 2}, 16, {"short", 2}},
    };
    for (const auto& c : cases) {
        const BoxText out = CutToByteLimit(c.in, c.limit);
        EXPECT_EQ(out.text, c.out.text) << c.in.text.toStdString();
        EXPECT_EQ(out.caret, c.out.caret) << c.in.text.toStdString();
    }
}

TEST(TextLimitsTest, AHugePasteIsCutInOneCall) {
    const QString paste = QString(200000, QChar(0x4E2D));
    const BoxText out = CutToByteLimit({QStringLiteral("ab") + paste, 200002}, 16);
    EXPECT_EQ(out.text, QStringLiteral("ab中中中中中中中"));
    EXPECT_EQ(out.caret, 9);
}

class KeyWordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::KeyWords() = {};
    }
    void TearDown() override {
        korvath::KeyWords() = {};
        platform::SetProgramFolder({});
    }
    void WriteKeyWords(const QString& value) {
        QDir(dir_.path()).mkpath(QStringLiteral("files"));
        QFile file(dir_.filePath(QStringLiteral("files/a.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(platform::ToGbk(QStringLiteral("[keyWords]\r\nkw=") + value + QStringLiteral("\r\n")));
    }
    static QString Filtered(QString text) {
        korvath::FilterKeyWords(text);
        return text;
    }
    QTemporaryDir dir_;
};

TEST_F(KeyWordsTest, ListedWordsAreMaskedCaseSensitivelyWithoutOverlaps) {
    WriteKeyWords(QStringLiteral("abc|坏|aa"));
    korvath::InitKeyWords();
    EXPECT_EQ(Filtered("xABCx"), QStringLiteral("xABCx"));
    EXPECT_EQ(Filtered("abcabc"), QStringLiteral("******"));
    EXPECT_EQ(Filtered("坏人"), QStringLiteral("*人"));
    EXPECT_EQ(Filtered("aaa"), QStringLiteral("**a"));
}

TEST_F(KeyWordsTest, SeparatorsAndBlanksMakeTheWords) {
    WriteKeyWords(QStringLiteral("a||b"));
    korvath::InitKeyWords();
    EXPECT_EQ(korvath::KeyWords().KeyWordCount, 3);
    EXPECT_EQ(Filtered("a-b"), QStringLiteral("*-*")) << "the empty word masks nothing";

    WriteKeyWords(QStringLiteral("a | b"));
    korvath::InitKeyWords();
    EXPECT_EQ(korvath::KeyWords().KeyWordList, (QStringList{"a ", " b"}));
    EXPECT_EQ(Filtered("a b"), QStringLiteral("**b"));
}

TEST_F(KeyWordsTest, NoFileMasksNothing) {
    korvath::InitKeyWords();
    EXPECT_EQ(Filtered("abc"), QStringLiteral("abc"));
}

}  // namespace
