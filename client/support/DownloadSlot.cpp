#include "client/support/DownloadSlot.h"

namespace korvath {

void ResetDownloadSlot(DownloadSlot& slot) { slot = DownloadSlot{}; }

}  // namespace korvath
