#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

namespace korvath {

// The program's windows as it addresses them by name, and the main window's
// size that the windows placed inside it centre on.
struct WindowRegistry {
    QHash<QString, bool> FormOpen;  // window name (lower case) -> loaded
    // Window name (lower case) -> the window's shared instance, the one the
    // program addresses by that name; set when the window loads.
    QHash<QString, QPointer<QObject>> Forms;
    // The main window's size in twips (15 a pixel); message boxes centre on it.
    int32_t MainWidth = 0;
    int32_t MainHeight = 0;
};

// The one instance; tests reset it with `ProgramWindows() = {}`.
WindowRegistry& ProgramWindows();

// Makes `window` the shared instance the program addresses by `name` and
// marks it loaded; a window calls it once it is built.
void EnterForm(const QString& name, QObject* window);
// Forgets `name` when `window` is still its shared instance: a window calls it
// as it goes, so a newer instance of the same name stays registered.
void LeaveForm(const QString& name, const QObject* window);

}  // namespace korvath
