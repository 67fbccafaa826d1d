#pragma once

#include <QImage>
#include <QList>
#include <QString>

// One picture of the skin list: its size, how it is painted and with which
// palette family and label.
struct SkinPicture {
    QString path;   // relative to the skin folder, with "\"
    int width = 0;
    int height = 0;
    QString style;  // window, panel, button, button-hover, close, close-hover, row, row-hover, row-selected, icon, spinner
    QString tone;   // accent, confirm, danger, chat, web
    QString label;  // empty: no text
};

// Paints a picture of the list; a null image for a style it does not know.
QImage PaintSkinPicture(const SkinPicture& picture);

// The frames of a picture: several for an animated style, else the one
// picture; empty for a style it does not know.
QList<QImage> PaintSkinFrames(const SkinPicture& picture);

// Hundredths of a second each frame of an animated picture is shown.
constexpr int kSkinFrameDelay = 10;
