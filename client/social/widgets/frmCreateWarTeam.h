#pragma once

#include <QWidget>

class QLineEdit;

namespace korvath::social {

// The create dialog as far as the war-team handlers reach it: its two
// boxes, shown by Display and hidden by ShutDown once the team is made.
// Its OK button and limits are the social dialogs' part.
class frmCreateWarTeam final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmcreatewarteam";

    explicit frmCreateWarTeam(QWidget* owner);
    ~frmCreateWarTeam() override;

    // Shows the dialog with empty boxes, centred on the main window.
    Q_INVOKABLE void Display();
    Q_INVOKABLE void ShutDown() { hide(); }

    QLineEdit* textWarTeamName = nullptr;
    QLineEdit* txtWarTeamInfo = nullptr;
};

}  // namespace korvath::social
