#pragma once

class QObject;

namespace korvath {

// What every window shown in the main window's page area offers. The main
// window and the tabs call these on whatever window CurPage or TabForms
// holds, so a page never needs to know the others.
class PageWindow {
public:
    virtual ~PageWindow() = default;
    // Makes the window the current page unless it already is.
    virtual void Display() = 0;
    // The page leaves: it hides itself.
    virtual void ShutDown() = 0;
    virtual bool IsShown() const = 0;
};

// The same called on a window reference; a reference to none, or to a window
// without the contract, does nothing (and reads as not shown).
void DisplayPage(QObject* page);
void ShutDownPage(QObject* page);
bool PageShown(QObject* page);

}  // namespace korvath
