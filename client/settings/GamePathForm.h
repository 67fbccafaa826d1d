#pragma once

#include "client/settings/DriveSearch.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvath {

// Where a settings tab opens: (x, y) in twips, or, when both are 100000 or
// more, a twentieth of the free width from the left and centred vertically.
QPoint SettingsTabPlace(int32_t x, int32_t y, int32_t mainWidth, int32_t mainHeight);

// The game path tab apart from its widgets: the game list, the selection,
// the two fields, browse and OK.
class GamePathForm {
public:
    static constexpr int32_t kWidth = 9300;   // twips
    static constexpr int32_t kHeight = 5625;  // twips

    struct Hooks {
        std::function<void(const QString&)> showMessage;
        std::function<QString(const QString&, const QString&)> usefulPath;
    };

    GamePathForm(Hooks hooks, DriveSearch::Hooks searchHooks);

    // Shows the tab at (x, y) with the catalogue's games; shown already: nothing.
    void Display(int32_t x, int32_t y);
    // Hides the tab and ends a running search.
    void ShutDown();
    // Hides the tab for the dialog's other tab; the selection and the fields
    // wait for the way back, as the user left them.
    void LeaveForOtherTab();
    // Shows the tab again from the dialog's other tab: as Display, then the
    // selection and the fields it was left with. Without such a leave: Display.
    void ReturnFromOtherTab(int32_t x, int32_t y);
    // Fills the selection and the fields for the selected row.
    void Setexename();
    // Browse: `fileName` is what the dialog returned ("" when cancelled).
    void Browse(const QString& fileName);
    // OK: tests the path and stores it; true when the tab hid.
    bool Ok();

    QStringList listgame;
    int listIndex = -1;
    int32_t SelGameId = 0;
    QString SelExeName;
    QString lblsetexename;
    QString lblgamename;
    QString lblexename;
    QString Text1;
    QString Text2;
    QPoint place;
    bool visible = false;
    DriveSearch search;

private:
    struct Edits {
        QString game;
        QString Text1;
        QString Text2;
    };

    Hooks hooks_;
    std::optional<Edits> leftWith_;
};

}  // namespace korvath
