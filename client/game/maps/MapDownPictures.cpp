#include "client/game/maps/MapDownPictures.h"

#include "SkinPainter.h"

#include <QImage>

namespace korvath {
namespace {

Picture Paint(const QString& style, int width, int height, const QString& tone, const QString& label) {
    return std::make_shared<const QImage>(PaintSkinPicture(SkinPicture{QString(), width, height, style, tone, label}));
}

MapDownPictures PaintAll() {
    MapDownPictures pictures;
    // A title strip only as high as the close button's row: the note below it
    // starts at y 48 and must not run over a lit header.
    QImage ground = PaintSkinPicture(SkinPicture{QString(), 350, 189, QStringLiteral("dialog"), QStringLiteral("accent"), QString()});
    PaintPlacements(ground, {SkinPlacement{QString(), QStringLiteral("title"), QRect(145, 2, 120, 22), 15, QStringLiteral("地图下载")},
                             SkinPlacement{QString(), QStringLiteral("well"), QRect(18, 103, 313, 22), 0, QString()}});
    pictures.background = std::make_shared<const QImage>(ground);
    pictures.bar = Paint(QStringLiteral("bar"), 313, 22, QStringLiteral("confirm"), QString());
    struct Face {
        int width, height;
        const char* style;
        const char* tone;
        const char* label;
    };
    const Face faces[4] = {{111, 24, "button", "confirm", "下载"},
                           {111, 24, "button", "danger", "取消"},
                           {14, 15, "close", "danger", ""},
                           {99, 24, "button", "confirm", "确定"}};
    for (int i = 0; i < 4; ++i) {
        const QString style = QLatin1String(faces[i].style);
        const QString tone = QLatin1String(faces[i].tone);
        const QString label = QString::fromUtf8(faces[i].label);
        pictures.normal[i] = Paint(style, faces[i].width, faces[i].height, tone, label);
        pictures.hover[i] = Paint(style + QStringLiteral("-hover"), faces[i].width, faces[i].height, tone, label);
    }
    return pictures;
}

}  // namespace

const MapDownPictures& MapDownWindowPictures() {
    static const MapDownPictures pictures = PaintAll();
    return pictures;
}

}  // namespace korvath
