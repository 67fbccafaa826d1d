#pragma once

#include "client/social/ChatFormApi.h"
#include "client/social/WaitingLines.h"
#include "client/ui/widgets/SkinnedWindow.h"

#include <array>

class QLabel;
class QTextEdit;

namespace korvath {

class iButton;

// A private chat window, one per correspondent: the conversation, the input
// box, send, close, follow and the close X. Sending writes nothing into the
// conversation; a line shows when the chat server echoes it or reports it
// undelivered, and the input box keeps it until then (a send meanwhile
// takes only what was typed behind it, or sends the waiting lines again).
class frmChat final : public SkinnedWindow, public ChatFormApi {
    Q_OBJECT

public:
    // The correspondent's nickname is the window's Tag and caption.
    frmChat(const QString& nickName, QWidget* owner);
    ~frmChat() override;

    QString Tag() const override { return tag_; }
    void AppendChat(const QString& text, uint32_t colour) override;
    void ClearSpeak() override;
    bool IsVisible() const override { return isVisible(); }
    // Shows the window; the first time at (1500, 3750) twips. A shown window stays.
    Q_INVOKABLE void Display() override;
    // Hides the window, giving the main window the focus back.
    Q_INVOKABLE void ShutDown();
    // 0 send, 1 and 3 close, 2 follow the friend; other indexes do nothing.
    void imgChatBut_Click(int Index);

    QLabel* lblCaption = nullptr;
    QTextEdit* RichTextBoxChat = nullptr;
    QTextEdit* RichTextBoxSpeak = nullptr;
    std::array<iButton*, 4> imgChatBut{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initFrame();
    void Send();

    QString tag_;
    WaitingLines waiting_;
    bool PlacedOnce = false;
};

}  // namespace korvath
