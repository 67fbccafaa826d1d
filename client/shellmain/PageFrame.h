#pragma once

#include "client/shellmain/PageWindow.h"

#include <QString>
#include <QWidget>
#include <cstdint>

namespace korvath {

// The window registered under `formName`, or none.
QObject* PageInstance(const char* formName);

// A page window shown in the main window's page area `picbg`: loading it
// registers it by name (Forms, FormOpen); Display makes it the current page
// (the previous page leaves, the page area shows, its tab is named and
// selected), ShutDown hides it. It paints the page's ground: its skin
// picture at the top left corner, or a plain gradient where the skin has
// none. The pages of the lobby, the shell and the video subsystems build on
// it; they fill the page with their own controls.
class PageFrame : public QWidget, public PageWindow {
    Q_OBJECT

public:
    // `formName` is the window's name in lower case; `tab` the page tab
    // that names it (1 or 2); `ground` the skin picture of the page's ground.
    PageFrame(const QString& formName, int16_t tab, const QString& ground);
    ~PageFrame() override;

    void Display() override;
    void ShutDown() override;
    bool IsShown() const override { return isVisible(); }

protected:
    // The caption of the page's tab.
    virtual QString TabCaption() const = 0;
    // Whether showing the page shows the main window's back button.
    virtual bool ShowsBackButton() const { return true; }
    // Hides the page area too when the main page or no page is current.
    void HidePageAreaUnlessPageCurrent();
    void paintEvent(QPaintEvent* event) override;

    // Puts the page over the whole page area and shows both.
    void ShowInPageArea();

private:
    QString formName_;
    int16_t tab_;
    QString ground_;
};

// The shared instance of a page class, made on its first use as a child of
// the main window's page area.
template <typename Page>
Page& LoadedPage() {
    if (auto* page = qobject_cast<Page*>(PageInstance(Page::kFormName))) return *page;
    return *new Page();
}

}  // namespace korvath
