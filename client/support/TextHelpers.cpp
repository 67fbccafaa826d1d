/*
 * Measures text by its GBK bytes: "a中" gives 3.
 */
#include "client/support/TextHelpers.h"

#include "platform/text/Gbk.h"

namespace korvath {

int StringLenB(const QString& text) { return platform::GbkLength(text); }

}  // namespace korvath
