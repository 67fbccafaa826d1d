#pragma once

#include <QSize>
#include <QString>
#include <cstdint>

namespace korvath {

// What the main window's loading, set-up and shutdown do to the window
// itself; the window (frmMain) carries them out, tests record them.
class MainFrameView {
public:
    virtual ~MainFrameView() = default;

    virtual QSize ScreenPixels() const = 0;
    // The window ends at its fixed size whatever is asked.
    virtual void SetSizeTwips(int32_t width, int32_t height) = 0;
    virtual QSize SizeTwips() const = 0;
    virtual void MoveTwips(int32_t left, int32_t top) = 0;
    virtual int32_t LeftTwips() const = 0;
    virtual int32_t TopTwips() const = 0;
    // Background picture, the controls in their places and pictures, the
    // notice labels emptied for the typewriter.
    virtual void DressControls() = 0;
    virtual void SetBackVisible(bool visible) = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // False, with the reason, when there is no notification area.
    virtual bool AddTrayIcon(const QString& tip, QString* why) = 0;
    virtual void RemoveTrayIcon() = 0;
    virtual void SubClass() = 0;
    virtual void UnSubAllForms() = 0;
    virtual void CreateMessageBoxPool() = 0;
    virtual void ClearMessageBoxPool() = 0;
    // Cuts the window to the outline of its skin picture; false, with the
    // reason, when the picture is missing.
    virtual bool ApplyOutline(QString* why) = 0;
    // Takes the window's and the statistics panel's outlines off.
    virtual void DestroyOutlines() = 0;
    // Lets pending window events run once.
    virtual void PumpEvents() = 0;
};

}  // namespace korvath
