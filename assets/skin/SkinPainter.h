#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// One picture of the skin list: its size, how it is painted and with which
// palette family and label.
struct SkinPicture {
    QString path;   // relative to the skin folder, with "\"
    int width = 0;
    int height = 0;
    QString style;  // window, backdrop, panel, button, check, arrow, close, row, icon, spinner, mainwindow, title, tab, room, info … (see pictures.txt)
    QString tone;   // accent, confirm, danger, chat, web
    QString label;  // empty: no text
};

// A word or an input well painted at a set place of a window's background.
struct SkinPlacement {
    QString path;  // the picture it belongs to
    QString kind;  // title (large, bold), word (right-aligned label), note (small), well (input ground)
    QRect rect;
    int pixelSize = 0;
    QString text;
};

// Paints a picture of the list; a null image for a style it does not know.
QImage PaintSkinPicture(const SkinPicture& picture);

// The frames of a picture: several for an animated style, else the one
// picture; empty for a style it does not know.
QList<QImage> PaintSkinFrames(const SkinPicture& picture);

// Paints the placements of `picture` onto it; false for an unknown kind.
bool PaintPlacements(QImage& picture, const QList<SkinPlacement>& placements);

// Hundredths of a second each frame of an animated picture is shown.
constexpr int kSkinFrameDelay = 10;
