#include "replay/support/HostFolder.h"

namespace {

// The only work done when the library is loaded: the host program's folder,
// so that every later path is built from it.
__attribute__((constructor)) void ComputeHostFolder() { quillbay::HostFolder(); }

}  // namespace
