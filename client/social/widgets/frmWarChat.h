#pragma once

#include "client/social/WarChatPanel.h"
#include "client/social/WarChatView.h"

#include <QWidget>

class QLabel;
class QTextEdit;

namespace korvath {
class ucListWidget;
}  // namespace korvath

namespace korvath::social {

// The window of the user's war team: the member list (ucLvChat), the
// receive box (RichTextBoxRec), the send box (RichTextBoxSend) and the
// face converter box (RichTextBox1). What the list and chat show is
// WarChatPanel's; the window lays them out and writes the chat pieces.
class frmWarChat final : public QWidget, public WarChatView {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmwarchat";

    explicit frmWarChat(QWidget* owner);
    ~frmWarChat() override;

    // Rebuilds the member list from MyWarTeam.
    Q_INVOKABLE void AddWarChatToList() { panel_.AddWarChatToList(); }
    // Centres the window on the main window and shows it; with a team it
    // asks for the members' states (116) and each member's details (119).
    Q_INVOKABLE void Display();
    Q_INVOKABLE void ShutDown() { hide(); }
    // The clean button: the receive box is emptied.
    Q_INVOKABLE void iBtnClean_Click();

    // WarChatView
    void AppendText(const QString& text, uint32_t colour) override;
    void AppendPicture(const QImage& picture) override;
    void ClearSend() override;

    WarChatPanel& Panel() { return panel_; }

    QLabel* lblTeamName = nullptr;
    ucListWidget* ucLvChat = nullptr;
    QTextEdit* RichTextBoxRec = nullptr;
    QTextEdit* RichTextBoxSend = nullptr;
    QTextEdit* RichTextBox1 = nullptr;

private:
    WarChatPanel panel_;
};

}  // namespace korvath::social
