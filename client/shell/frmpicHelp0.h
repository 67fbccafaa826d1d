#pragma once

#include "client/shellmain/PageFrame.h"

#include <cstdint>

class QLabel;

namespace korvath {

// The help page (1) and the award page (2), laid over whatever page is
// current in the main window's page area without becoming the current page.
class frmpicHelp0 final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmpichelp0";
    frmpicHelp0();

    // Shows page `index` in the page area; when it was hidden, the main
    // window's back button shows too, to close it again.
    Q_INVOKABLE void Display(int16_t index);
    void Display() override { Display(1); }
    // Hides the page, and the page area when the main page or no page is current.
    Q_INVOKABLE void ShutDown() override;
    int16_t PageIndex() const { return index_; }

protected:
    QString TabCaption() const override { return QString(); }

private:
    QLabel* title_ = nullptr;
    int16_t index_ = 0;
};

}  // namespace korvath
