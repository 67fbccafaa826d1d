#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace korvath {

bool Zr_cDIBSectionRegion::Create(int32_t lWidth, int32_t lHeight) {
    ClearUp();
    if (lWidth <= 0 || lHeight <= 0) return false;
    width_ = lWidth;
    height_ = lHeight;
    bits_.assign(static_cast<size_t>(GetBytesPerScanLine()) * static_cast<size_t>(lHeight), 0);
    return true;
}

void Zr_cDIBSectionRegion::ClearUp() {
    std::vector<uint8_t>().swap(bits_);
    width_ = 0;
    height_ = 0;
}

void Zr_cDIBSectionRegion::CreateFromPicture(const Picture& picThis) {
    if (!picThis) return;
    if (!Create(picThis->width(), picThis->height())) return;
    if (!picThis->hasAlphaChannel()) {
        LoadPictureBlt(*picThis, 0, 0, -1, -1);
        return;
    }
    // Whatever the picture leaves see-through is cut away like white.
    QImage flat(picThis->size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, *picThis);
    LoadPictureBlt(flat, 0, 0, -1, -1);
}

void Zr_cDIBSectionRegion::LoadPictureBlt(const QImage& source, int32_t lSrcLeft, int32_t lSrcTop,
                                          int32_t lSrcWidth, int32_t lSrcHeight) {
    if (bits_.empty()) return;
    const int32_t width = std::min(lSrcWidth < 0 ? width_ : lSrcWidth, width_);
    const int32_t height = std::min(lSrcHeight < 0 ? height_ : lSrcHeight, height_);
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    const int32_t stride = GetBytesPerScanLine();
    // The columns that fall inside the source, read straight from its rows.
    const int32_t firstX = std::max(0, -lSrcLeft);
    const int32_t endX = std::min(width, rgb.width() - lSrcLeft);
    for (int32_t y = 0; y < height && firstX < endX; ++y) {
        const int32_t sy = lSrcTop + y;
        if (sy < 0 || sy >= rgb.height()) continue;
        uint8_t* row = bits_.data() + static_cast<size_t>(height_ - 1 - y) * stride;
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(sy));
        for (int32_t x = firstX; x < endX; ++x) {
            const QRgb pixel = line[lSrcLeft + x];
            row[x * 3] = static_cast<uint8_t>(qBlue(pixel));
            row[x * 3 + 1] = static_cast<uint8_t>(qGreen(pixel));
            row[x * 3 + 2] = static_cast<uint8_t>(qRed(pixel));
        }
    }
}

void Zr_cDIBSectionRegion::CreateInDibRg(uint32_t lTransColor) {
    Destroy();
    const uint8_t red = lTransColor & 0xFF;
    const uint8_t green = (lTransColor >> 8) & 0xFF;
    const uint8_t blue = (lTransColor >> 16) & 0xFF;
    const int32_t stride = GetBytesPerScanLine();
    // The region is handed over in its final form: each row's runs of kept
    // pixels, with rows whose runs match the row above merged into one band.
    // Cutting the transparent runs out one at a time rebuilds the growing
    // region each time and costs far more on a large picture.
    std::vector<QRect> rects;
    std::vector<std::pair<int32_t, int32_t>> runs;
    std::vector<std::pair<int32_t, int32_t>> above;
    size_t band = 0;
    for (int32_t y = 0; y < height_ && !bits_.empty(); ++y) {
        const uint8_t* row = bits_.data() + static_cast<size_t>(height_ - 1 - y) * stride;
        runs.clear();
        for (int32_t x = 0; x < width_;) {
            const uint8_t* pixel = row + x * 3;
            if (pixel[0] == blue && pixel[1] == green && pixel[2] == red) {
                ++x;
                continue;
            }
            const int32_t start = x;
            do {
                ++x;
                pixel += 3;
            } while (x < width_ && !(pixel[0] == blue && pixel[1] == green && pixel[2] == red));
            runs.emplace_back(start, x);
        }
        if (y > 0 && !runs.empty() && runs == above) {
            for (size_t i = band; i < rects.size(); ++i) rects[i].setBottom(y);
        } else {
            band = rects.size();
            for (const auto& [start, end] : runs) rects.emplace_back(start, y, end - start, 1);
        }
        above.swap(runs);
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    region_ = region;
}

void Zr_cDIBSectionRegion::GiveRegion(QWidget* window, const QRegion& region) {
    // An empty mask means "no mask" to the window system; a window whose
    // picture is all transparent shows nothing instead.
    window->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

bool Zr_cDIBSectionRegion::Applied(const QWidget* hWnd) const {
    return hWnd && std::any_of(windows_.begin(), windows_.end(), [hWnd](const auto& w) { return w == hWnd; });
}

void Zr_cDIBSectionRegion::SetApplied(QWidget* hWnd, bool bState) {
    if (!hWnd) return;
    if (bState) {
        if (!Applied(hWnd)) windows_.emplace_back(hWnd);
        if (region_) GiveRegion(hWnd, *region_);
        return;
    }
    hWnd->clearMask();
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [hWnd](const auto& w) { return w == hWnd; }),
                   windows_.end());
}

void Zr_cDIBSectionRegion::Destroy() {
    for (const QPointer<QWidget>& window : windows_) {
        if (window) window->clearMask();
    }
    windows_.clear();
    region_.reset();
}

}  // namespace korvath
