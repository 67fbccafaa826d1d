#pragma once

#include "client/ui/Picture.h"

#include <QPointer>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <vector>

class QImage;
class QWidget;

namespace korvath {

// A window outline from a skin picture: the picture is copied into a 24-bit
// bottom-up pixel buffer of its own, and the region keeps every pixel whose
// colour differs from a transparent colour. Windows pass white. The region is
// made in one step from each row's runs of kept pixels.
class Zr_cDIBSectionRegion {
public:
    // Copies the picture whole into a buffer of its size; transparent parts
    // of the picture count as white. No picture keeps the buffer as it was.
    void CreateFromPicture(const Picture& picThis);
    // A buffer of lWidth x lHeight pixels; false for a size that makes none.
    bool Create(int32_t lWidth, int32_t lHeight);
    // Row length in bytes: width x 3 rounded up to a multiple of 4.
    int32_t GetBytesPerScanLine() const { return (width_ * 3 + 3) & ~3; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    // The pixels, blue, green, red per pixel; memory row 0 is the bottom row.
    uint8_t* GetDIBSectionBitsPtr() { return bits_.empty() ? nullptr : bits_.data(); }
    // Copies a block of `source` from (lSrcLeft, lSrcTop) to (0, 0); a
    // negative width or height stands for the buffer's.
    void LoadPictureBlt(const QImage& source, int32_t lSrcLeft, int32_t lSrcTop, int32_t lSrcWidth,
                        int32_t lSrcHeight);
    // Frees the buffer; the region and the windows stay.
    void ClearUp();

    bool Applied(const QWidget* hWnd) const;
    // True gives the region to the window (listing it once); false takes any
    // region off the window and unlists it.
    void SetApplied(QWidget* hWnd, bool bState);
    // Every listed window gets its rectangle back; the list and the region are dropped.
    void Destroy();
    // Builds the region; lTransColor is 0x00BBGGRR.
    void CreateInDibRg(uint32_t lTransColor);
    const std::optional<QRegion>& Region() const { return region_; }

private:
    static void GiveRegion(QWidget* window, const QRegion& region);

    std::optional<QRegion> region_;
    std::vector<QPointer<QWidget>> windows_;
    std::vector<uint8_t> bits_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace korvath
