#pragma once

#include <cstdint>

class QLineEdit;

namespace korvath {

// Keeps a text box within `limit` bytes from its change event: the
// characters just before the caret go, in one call, until the text fits.
void CheckTextLenIsOk(QLineEdit* box, int32_t limit);

}  // namespace korvath
