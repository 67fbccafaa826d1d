// The chat window's send and placing, and a text box kept within its byte
// limit as the user types and pastes.
#include "../SocialFixture.h"

#include "WindowTestApp.h"
#include "client/social/widgets/TextBoxLimit.h"
#include "client/social/widgets/frmChat.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace socialtest {
namespace {

using nettest::Hex;

class ChatWindowTest : public SocialTest {
protected:
    void SetUp() override {
        korvath::test::WindowTestApp();
        SocialTest::SetUp();
    }
    // The texts of the 106 frames sent since the last call.
    QList<QByteArray> SentTexts() {
        QList<QByteArray> texts;
        for (const auto& [type, body] : Sent())
            if (type == 106) texts << body.mid(4 + 4 + 16 + 16);
        return texts;
    }
    korvath::frmChat chat_{QStringLiteral("A"), nullptr};
};

TEST_F(ChatWindowTest, SendTakesTheTrimmedInputUpTo300CharactersAndWritesNothingItself) {
    const struct {
        QString typed;
        QList<QByteArray> sent;
    } cases[] = {
        {"  hi  ", {"hi"}},
        {"   ", {}},
        {"", {}},
        {QString(301, QLatin1Char('x')), {QByteArray(300, 'x')}},
    };
    for (const auto& c : cases) {
        chat_.RichTextBoxSpeak->setPlainText(c.typed);
        chat_.btnSend->click();
        EXPECT_EQ(SentTexts(), c.sent) << c.typed.size();
        EXPECT_EQ(chat_.RichTextBoxSpeak->toPlainText(), c.typed) << "the input waits for the echo";
    }
    EXPECT_TRUE(chat_.RichTextBoxChat->toPlainText().isEmpty());
}

TEST_F(ChatWindowTest, CtrlEnterAndAltSSendPlainEnterDoesNot) {
    chat_.RichTextBoxSpeak->setPlainText(QStringLiteral("line"));
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(chat_.RichTextBoxSpeak, &event);
    };
    press(Qt::Key_Return, Qt::ControlModifier);
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(SentTexts(), (QList<QByteArray>{"line", "line"}));
    press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(SentTexts().isEmpty());
}

TEST_F(ChatWindowTest, TheFirstDisplayPlacesTheWindowLaterOnesLeaveIt) {
    chat_.Display();
    EXPECT_EQ(chat_.pos(), QPoint(100, 250));
    chat_.move(300, 300);
    chat_.Display();
    EXPECT_EQ(chat_.pos(), QPoint(300, 300));
    chat_.ShutDown();
    EXPECT_FALSE(chat_.isVisible());
    chat_.Display();
    EXPECT_EQ(chat_.pos(), QPoint(300, 300));
    EXPECT_TRUE(chat_.isVisible());
}

TEST(TextBoxLimitTest, TypingAndPastingStayWithin16Bytes) {
    korvath::test::WindowTestApp();
    QLineEdit box;
    QObject::connect(&box, &QLineEdit::textChanged, [&box] { korvath::CheckTextLenIsOk(&box, 16); });
    box.insert(QStringLiteral("abcdefghijklmnop"));
    box.insert(QStringLiteral("q"));
    EXPECT_EQ(box.text(), QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(box.cursorPosition(), 16);

    box.setText(QStringLiteral("abcdefghij"));
    box.setCursorPosition(5);
    box.insert(QStringLiteral("中文中文中文"));
    EXPECT_EQ(box.text(), QStringLiteral("abcde中文中fghij"));
    EXPECT_EQ(box.cursorPosition(), 8);

    QObject::disconnect(&box, nullptr, nullptr, nullptr);
    box.setText(QStringLiteral("中"));
    korvath::CheckTextLenIsOk(&box, 1);
    EXPECT_TRUE(box.text().isEmpty());
}

}  // namespace
}  // namespace socialtest
