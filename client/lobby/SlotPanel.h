#pragma once

#include "client/shellmain/PageFrame.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace korvath {

// A panel of the room page: a single window, loaded on first use and never
// unloaded, that places itself into a slot of the page. Loading registers it
// by name (Forms, FormOpen). Its ground is a skin picture, or the palette's
// panel ground when it names none.
class SlotPanel : public QWidget {
    Q_OBJECT

public:
    // `formName` in lower case; `size` in pixels.
    SlotPanel(const QString& formName, QSize size, const QString& background = QString());
    ~SlotPanel() override;

    // Becomes a child of `obj` when that is another slot than the one held,
    // shows itself at (0, 0) in it, moves the slot to (x_parent, y_parent)
    // and shows the slot.
    void Display(QWidget* obj, int x_parent, int y_parent);
    // Gives the main window the focus back unless War3 is in front, forgets
    // the slot and hides.
    void ShutDown();
    QWidget* Container() const { return container_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString formName_;
    QString background_;
    QPointer<QWidget> container_;
};

// The shared instance of a panel class, made on its first use.
template <typename Panel>
Panel& LoadedPanel() {
    if (auto* panel = qobject_cast<Panel*>(PageInstance(Panel::kFormName))) return *panel;
    return *new Panel();
}

}  // namespace korvath
