#pragma once

#include <QString>

namespace korvath {

// The caption of the login and main windows; the single-instance test and
// `launch` look for it.
inline const QString ClientWindowTitle = QStringLiteral(" Korvath对战平台 ");
// The title of the message boxes that name the product.
inline const QString ProductTitle = QStringLiteral("Korvath对战平台");

}  // namespace korvath
