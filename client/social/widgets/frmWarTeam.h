#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;

namespace korvath::social {

// The war-team directory: eight rows of five labels, the page label, the
// two page buttons, the search and go-to boxes. It shows the directory
// controls that the page routine writes (WarTeamDirectoryPage); its own
// paging, search and selection are the directory window's part.
class frmWarTeam final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmwarteam";

    explicit frmWarTeam(QWidget* owner);
    ~frmWarTeam() override;

    // Shows the directory emptied; its pages arrive with message 113.
    Q_INVOKABLE void Display();
    // Hides it; the directory entries go.
    Q_INVOKABLE void ShutDown();
    // Shows the controls as the page routine left them.
    void ShowControls();

    std::array<QLabel*, 40> lblWarTeamInfo{};
    QLabel* lblPageNum = nullptr;
    QLabel* imgPageUp = nullptr;
    QLabel* imgPageDown = nullptr;
    QLineEdit* txtGoPage = nullptr;
    QLineEdit* txtSearch = nullptr;
};

}  // namespace korvath::social
