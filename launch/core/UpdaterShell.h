#pragma once

#include <QString>

namespace launcher {

// What an update run shows and asks of its window.
class UpdaterShell {
public:
    enum class Icon { None, Information };

    virtual ~UpdaterShell() = default;

    // Shows a status text (ending in three dots) in the status line.
    virtual void SetStatus(const QString& text) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // A message the user confirms before anything else happens; an empty
    // title leaves the program's own.
    virtual void ShowMessage(const QString& text, Icon icon, const QString& title) = 0;
    virtual void MakeVisible() = 0;
    // Shows the manual-download link.
    virtual void ShowDownloadLink() = 0;
    // Shows the progress bar filled to `fraction` (0 to 1) and `file` above
    // it; an empty `file` hides that line.
    virtual void ShowProgress(const QString& file, double fraction) = 0;
    // Shows a status text that does not end in dots; the dots leave it alone.
    virtual void SetFixedStatus(const QString& text) = 0;
    // Ends the program at once; called once, after every download stopped.
    virtual void EndProgram() = 0;
};

}  // namespace launcher
