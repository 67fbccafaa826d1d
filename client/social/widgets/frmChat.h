#pragma once

#include "client/social/ChatFormApi.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

namespace korvath {

// A private chat window, one per correspondent: the conversation, the input
// box and the send button. Sending writes nothing into the conversation; a
// line shows when the chat server echoes it or reports it undelivered.
class frmChat final : public QWidget, public ChatFormApi {
    Q_OBJECT

public:
    // The correspondent's nickname is the window's Tag and caption.
    frmChat(const QString& nickName, QWidget* owner);

    QString Tag() const override { return tag_; }
    void AppendChat(const QString& text, uint32_t colour) override;
    void ClearSpeak() override;
    bool IsVisible() const override { return isVisible(); }
    // Shows the window; the first time at (1500, 3750) twips. A shown window stays.
    Q_INVOKABLE void Display() override;
    // Hides the window, giving the main window the focus back.
    Q_INVOKABLE void ShutDown();
    // The send button, Ctrl+Enter and Alt+S: the trimmed input, cut to 300
    // characters, goes to the correspondent (106); an empty input sends nothing.
    void Send();

    QLabel* lblCaption = nullptr;
    QTextEdit* RichTextBoxChat = nullptr;
    QTextEdit* RichTextBoxSpeak = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString tag_;
    bool placed_ = false;
};

}  // namespace korvath
