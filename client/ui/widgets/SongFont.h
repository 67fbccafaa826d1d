#pragma once

#include <QFont>

namespace korvath {

// The skinned windows' text face at `points`, with the face this system has
// when the skin's own is missing.
QFont SongFont(qreal points);

}  // namespace korvath
