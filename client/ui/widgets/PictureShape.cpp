#include "client/ui/widgets/PictureShape.h"

#include "client/ui/SkinPalette.h"
#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include <QImage>
#include <QWidget>

namespace korvath {

void ShapeToPicture(QWidget& widget, const Picture& picture) {
    if (!picture || picture->isNull()) {
        widget.clearMask();
        return;
    }
    Zr_cDIBSectionRegion region;
    region.CreateFromPicture(picture);
    // The region object goes, the shape it gave stays with the widget.
    region.CreateInDibRg(palette::Cutout);
    region.SetApplied(&widget, true);
}

}  // namespace korvath
