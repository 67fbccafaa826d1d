// The create dialog's checks and the directory's paging, search, input
// rules, bars and application, on the plain model of the directory's
// controls and the chat link's sent frames.
#include "WarTeamFixture.h"
#include "client/social/NumberBoxFilter.h"
#include "client/social/WarTeamCreateRules.h"
#include "client/social/WarTeamDirectoryRules.h"
#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

namespace socialtest {
namespace {

using korvath::BoxText;
using korvath::WarTeamDirectoryControls;
using korvath::WarTeamDirectoryPage;

QByteArray Gbk(const QString& text) { return platform::ToGbk(text); }

// A fixed text field as the codec fills it: the text, a 0, then blanks.
QByteArray Field(const QString& text, int width) {
    QByteArray bytes = Gbk(text);
    if (bytes.size() < width) bytes += '\0';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

QByteArray Le32(int32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray Le16(int value) { return Le32(value).left(2); }

// A 113 request's body: chat id 5001, number, name, page.
QByteArray Ask113(int32_t number, const QString& name, int page) {
    return Le32(5001) + Le32(number) + Field(name, 16) + Le16(page);
}

class WarTeamCreateTest : public WarTeamTest {};

TEST_F(WarTeamCreateTest, OkChecksTheTeamAndTheNameBeforeAsking) {
    struct Case {
        int32_t teamId;
        QString name, info;
        QString box;      // empty: none
        QByteArray sent;  // empty: nothing
    };
    const QString name17 = QStringLiteral("一二三四五六七八a");
    const Case cases[] = {
        {1, QStringLiteral("龙之队"), QString(), QStringLiteral("您已经有战队了,不能再创建!"), {}},
        {0, QString(), QStringLiteral("公告"), QString(), {}},
        {0, name17, QString(), QStringLiteral("战队名称过长，请重新输入！"), {}},
        {0, QStringLiteral("   "), QString(), QString(), Le32(5001) + Field(QStringLiteral("   "), 16) + Field(QString(), 100)},
        {0, QStringLiteral("一二三四五六七八"), QStringLiteral("第一行\n第二行"), QString(),
         Le32(5001) + Gbk(QStringLiteral("一二三四五六七八")) + Field(QStringLiteral("第一行\r\n第二行"), 100)},
    };
    for (const Case& c : cases) {
        korvath::MyWarTeam().TeamId = c.teamId;
        boxes_.clear();
        korvath::CreateWarTeam(c.name, c.info);
        const QList<QByteArray> sent = SentOf(112);
        EXPECT_EQ(BoxTexts(), c.box.isEmpty() ? QStringList() : QStringList{c.box}) << c.name.toStdString();
        if (!c.box.isEmpty()) {
            EXPECT_EQ(boxes_.front().mmType, 101);
        }
        ASSERT_EQ(sent.size(), c.sent.isEmpty() ? 0 : 1) << c.name.toStdString();
        if (!c.sent.isEmpty()) {
            EXPECT_EQ(sent[0], c.sent);
            EXPECT_EQ(sent[0].size(), 120);
        }
    }
}

TEST_F(WarTeamCreateTest, TheInformationCountsALineBreakAsTwoBytes) {
    EXPECT_EQ(korvath::WarTeamInfoBytes(QStringLiteral("ab\ncd")), 6);
    // 38 bytes and a line break: the break is 2 over the limit and goes.
    const QString nineteen = QString(19, QChar(0x4E00));
    const BoxText out = korvath::CutToByteLimit({nineteen + QLatin1Char('\n') + QLatin1Char('x'), 20}, korvath::kWarTeamInfoBytes,
                                                &korvath::WarTeamInfoBytes);
    EXPECT_EQ(out.text, nineteen + QLatin1Char('x'));
    EXPECT_EQ(out.caret, 19);
}

TEST(NumberBoxFilterTest, TheLastCharacterGoesUntilTheTextReadsAsANumber) {
    struct Case {
        QString in;
        int caret;
        QString out;
        int outCaret;
    };
    const Case cases[] = {
        {"1a23", 2, "1", 1},     {"12a", 3, "12", 2},     {"-12.5", 1, "-12.5", 1}, {"+.5", 3, "+.5", 3},
        {"12.", 3, "12.", 3},    {"1.2.3", 5, "1.2", 3},  {"-", 1, "", 0},          {"+-5", 2, "", 0},
        {".", 1, "", 0},         {"a1", 1, "", 0},        {"1 ", 2, "1", 1},        {"", 0, "", 0},
        {QStringLiteral("１2"), 2, "", 0},
    };
    for (const Case& c : cases) {
        const BoxText out = korvath::FilterNumberBox({c.in, c.caret});
        EXPECT_EQ(out.text, c.out) << c.in.toStdString();
        EXPECT_EQ(out.caret, c.outCaret) << c.in.toStdString();
    }
    // A huge paste is cut in one pass, not one character a step.
    EXPECT_EQ(korvath::FilterNumberBox({QStringLiteral("7") + QString(100000, QLatin1Char('x')), 100001}).text, "7");
}

class WarTeamDirectoryRulesTest : public WarTeamTest {
protected:
    // The directory as a reply of `entries` teams on `page` of `total` left it.
    void Show(int page, int total, int entries) {
        QStringList f{"1", QString::number(page), QString::number(total), QString::number(entries)};
        for (int i = 1; i <= entries; ++i)
            f << QString::number(100 + i) << QStringLiteral("队%1").arg(i) << "0" << "5" << QStringLiteral("公告");
        korvath::RecMsg_113(f);
        Sent();
    }
    WarTeamDirectoryControls& c = WarTeamDirectoryPage();
    korvath::WarTeamDirectoryRules rules;
};

TEST_F(WarTeamDirectoryRulesTest, PagingReadsTheCaptionAndAsksForTheFullList) {
    struct Case {
        QString caption, go;
        void (korvath::WarTeamDirectoryRules::*click)();
        int page;  // 0: nothing sent
    };
    using R = korvath::WarTeamDirectoryRules;
    const Case cases[] = {
        {"2/5", "5", &R::imgGoPage_Click, 5}, {"2/5", "2", &R::imgGoPage_Click, 2},  {"2/5", "0", &R::imgGoPage_Click, 0},
        {"2/5", "6", &R::imgGoPage_Click, 0}, {"2/5", "", &R::imgGoPage_Click, 0},   {"", "1", &R::imgGoPage_Click, 0},
        {"/3", "3", &R::imgGoPage_Click, 3},  {"2/5", "", &R::imgPageUp_Click, 1},   {"2/5", "", &R::imgPageDown_Click, 3},
        {"1/1", "", &R::imgPageUp_Click, 0},  {"1/1", "", &R::imgPageDown_Click, 0}, {"", "", &R::imgPageDown_Click, 0},
    };
    for (const Case& k : cases) {
        c.lblPageNumCaption = k.caption;
        c.txtGoPage = k.go;
        c.txtSearch = QStringLiteral("冰封");  // paging never carries a search
        (rules.*k.click)();
        const QList<QByteArray> sent = SentOf(113);
        const std::string what = (k.caption + " go " + k.go).toStdString();
        const QList<QByteArray> asked = k.page == 0 ? QList<QByteArray>() : QList<QByteArray>{Ask113(0, QString(), k.page)};
        EXPECT_EQ(sent, asked) << what;
    }
}

TEST_F(WarTeamDirectoryRulesTest, SearchByNumberOrNameAsksForPageZero) {
    struct Case {
        QString mode, text;
        QByteArray sent;  // empty: nothing
    };
    const Case cases[] = {
        {"1", "12.5", Ask113(12, QString(), 0)},
        {"1", "13.5", Ask113(14, QString(), 0)},
        {"1", "-7", Ask113(-7, QString(), 0)},
        {"1", "123456789", {}},
        {"1", "", Ask113(0, QString(), 1)},
        {"2", "", Ask113(0, QString(), 1)},
        {"2", QStringLiteral(" 龙 "), Ask113(0, QStringLiteral(" 龙 "), 0)},
    };
    for (const Case& k : cases) {
        c.txtSearchTag = k.mode;
        c.txtSearch = k.text;
        rules.iButSearch_Click();
        const QList<QByteArray> sent = SentOf(113);
        EXPECT_EQ(sent, k.sent.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{k.sent}) << k.text.toStdString();
    }
}

TEST_F(WarTeamDirectoryRulesTest, TheSearchBoxFollowsItsMode) {
    EXPECT_EQ(rules.txtSearch_Change({"1a23", 2}).text, "1");
    EXPECT_EQ(rules.SearchMaxLength(), 8);
    EXPECT_FALSE(rules.imgSearchTypeNum_Click()) << "the chosen mode";
    EXPECT_EQ(c.txtSearch, "1");

    EXPECT_TRUE(rules.imgSearchTypeName_Click());
    EXPECT_TRUE(c.txtSearch.isEmpty());
    EXPECT_EQ(rules.SearchMaxLength(), 16);
    const QString eight = QStringLiteral("一二三四五六七八");
    EXPECT_EQ(rules.txtSearch_Change({eight, 8}).text, eight);
    for (const QString& more : {QStringLiteral("九"), QStringLiteral("x")})
        EXPECT_EQ(rules.txtSearch_Change({eight + more, 9}).text, eight) << more.toStdString();
    EXPECT_EQ(rules.txtSearch_Change({"a1b", 3}).text, "a1b") << "no number rule by name";

    EXPECT_TRUE(rules.imgSearchTypeNum_Click());
    EXPECT_TRUE(c.txtSearch.isEmpty());
    EXPECT_EQ(rules.txtGoPage_Change({"3x", 2}).text, "3");
    EXPECT_EQ(c.txtGoPage, "3");
}

TEST_F(WarTeamDirectoryRulesTest, PageButtonsLightUnderTheMouseUnlessAtTheEnd) {
    Show(1, 3, 8);
    rules.imgPageUp_MouseMove();
    rules.imgPageDown_MouseMove();
    EXPECT_EQ(c.imgPageUp.Tag, "3");
    EXPECT_EQ(c.imgPageDown.Tag, "2");
    rules.Form_MouseMove();
    EXPECT_EQ(c.imgPageDown.Tag, "1");
    EXPECT_EQ(c.imgPageUp.Tag, "3");
}

TEST_F(WarTeamDirectoryRulesTest, BarsFollowFilledRowsOnly) {
    Show(2, 3, 3);
    rules.lblWarTeamInfo_MouseDown(5 * 5);  // row 5 is empty
    rules.lblWarTeamInfo_MouseMove(5 * 5 + 2);
    EXPECT_FALSE(c.imgWarTeamChoose.Visible);
    EXPECT_FALSE(c.imgWarTeamMove.Visible);

    rules.lblWarTeamInfo_MouseMove(7);  // row 1
    EXPECT_TRUE(c.imgWarTeamMove.Visible);
    EXPECT_EQ(c.imgWarTeamMove.Row, 1);
    EXPECT_EQ(c.imgWarTeamMove.Tag, "10");

    rules.lblWarTeamInfo_MouseDown(9);  // row 1, last column
    EXPECT_TRUE(c.imgWarTeamChoose.Visible);
    EXPECT_EQ(c.imgWarTeamChoose.Tag, "10");
    rules.lblWarTeamInfo_MouseMove(5);  // the selected row
    EXPECT_FALSE(c.imgWarTeamMove.Visible);
    EXPECT_TRUE(c.imgWarTeamMove.Tag.isEmpty());

    rules.lblWarTeamInfo_MouseMove(12);  // row 2
    EXPECT_TRUE(c.imgWarTeamMove.Visible);
    EXPECT_EQ(c.imgWarTeamMove.Row, 2);
    rules.lblWarTeamInfo_MouseDown(35);  // an empty row keeps the selection
    EXPECT_EQ(c.imgWarTeamChoose.Tag, "10");
}

TEST_F(WarTeamDirectoryRulesTest, ApplyingSendsTheFixedNoteForTheSelectedTeam) {
    Show(1, 1, 3);
    rules.iButIn_Click();
    EXPECT_TRUE(Sent().isEmpty()) << "nothing selected";
    EXPECT_TRUE(boxes_.empty());

    rules.lblWarTeamInfo_MouseDown(10);  // row 2: team 103
    korvath::MyWarTeam().TeamId = 77;
    rules.iButIn_Click();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("您已经有战队了,不能再加入!")});

    boxes_.clear();
    korvath::MyWarTeam().TeamId = 0;
    rules.iButIn_Click();
    const QByteArray note = QByteArray::fromHex("ced2d2aabcd3c8ebc4e3b5c4d5bdb6d300") + QByteArray(15, ' ');
    EXPECT_EQ(SentOf(114), QList<QByteArray>{Le32(5001) + Field(QStringLiteral("测试玩家一"), 16) + Le32(103) + note});
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("您的申请已经发出,请等待队长验收!")});
    EXPECT_EQ(boxes_.front().sType, 2);

    // The directory emptied under a selection that stayed: nothing goes out.
    boxes_.clear();
    rules.ShutDown();
    rules.iButIn_Click();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(logLines_.isEmpty());
}

}  // namespace
}  // namespace socialtest
