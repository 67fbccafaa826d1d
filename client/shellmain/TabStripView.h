#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// The main window's page tabs (a caption label over a stretched picture
// each, in pixels), its back button and its page area, as the page
// switching sees them. Colours are 0x00BBGGRR.
class TabStripView {
public:
    static constexpr int kTabs = 3;

    virtual ~TabStripView() = default;

    // The label sizes itself to the caption, which shows as plain text.
    virtual void SetTabCaption(int tab, const QString& caption) = 0;
    virtual QString TabCaption(int tab) const = 0;
    virtual void SetTabShown(int tab, bool shown) = 0;
    virtual bool TabLabelShown(int tab) const = 0;
    virtual bool TabPictureShown(int tab) const = 0;
    virtual int TabLabelLeft(int tab) const = 0;
    virtual int TabLabelWidth(int tab) const = 0;
    virtual void SetTabLabelLeft(int tab, int left) = 0;
    virtual void SetTabLabelWidth(int tab, int width) = 0;
    virtual void SetTabPictureWidth(int tab, int width) = 0;
    // The picture takes the left edge and the width of its label.
    virtual void FitTabPicture(int tab) = 0;
    virtual uint32_t TabCaptionColour(int tab) const = 0;
    virtual void SetTabCaptionColour(int tab, uint32_t colour) = 0;
    virtual void SetTabPicture(int tab, const QString& skinPath) = 0;

    virtual void SetBackShown(bool shown) = 0;
    virtual bool BackShown() const = 0;
    virtual void SetPageAreaShown(bool shown) = 0;
    virtual bool WindowShown() const = 0;
    virtual void ShowWindow() = 0;
};

}  // namespace korvath
