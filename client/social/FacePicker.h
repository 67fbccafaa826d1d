#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>

namespace korvath {

// The face picker's grid, apart from its window: 39 faces in 13 columns and
// 3 rows of 24-pixel boxes sharing their 1-pixel edges.
namespace facepicker {

constexpr int kFaces = 39;
constexpr int kColumns = 13;
constexpr int kRows = 3;
constexpr int kBox = 24;
constexpr int kWidth = kBox * kColumns + 1;  // 313
constexpr int kHeight = kBox * kRows + 1;    // 73
constexpr int kPreview = 47;
constexpr uint32_t kGridColour = 0x898989;   // 0xBBGGRR
constexpr uint32_t kFrameColour = 0xFF0000;  // blue

// The top left of face image `index`.
QPoint FacePlace(int index);
// The face image under a point of the grid, or -1.
int FaceAt(const QPoint& at);
// Where the preview box goes for face number n (1 to 39): at the left end
// when the face lies in the last two columns, else at the right end.
QPoint PreviewPlace(int n);
// The skin picture of face image `index`: "face\<index + 1>.gif".
QString FacePicturePath(int index);

}  // namespace facepicker
}  // namespace korvath
