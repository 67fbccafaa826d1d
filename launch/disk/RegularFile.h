#pragma once

#include "platform/paths/RegularFile.h"

// The updater reads its own small files as the client reads its own.
namespace launcher {

using platform::HoldsOtherThanFile;
using platform::ReadRegularFile;

}  // namespace launcher
