#pragma once

#include "client/ui/Picture.h"

#include <QString>
#include <cstdint>

namespace korvath {

// One cell of a list row. Owners write the fields directly; nothing is
// validated. A text cell's text is drawn literally.
struct cls_Item {
    int32_t cType = 0;       // 1 text, 2 picture; anything else draws nothing
    int32_t Alig = 0;        // 0 left, 1 right, 2 centred; other values act as left
    uint32_t ForeColor = 0;  // 0x00BBGGRR
    float FontSize = 0;      // points
    QString Tag;             // the owner's data, never drawn
    QString text;
    korvath::Picture Picture;  // shown by a picture cell
    bool Link = false;       // the text reacts to the pointer and raises ItemLinkClick
    bool FontUnderLine = false;
    bool Checked = false;    // a click on the picture raises ItemCheckClick
};

}  // namespace korvath
