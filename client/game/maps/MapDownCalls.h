#pragma once

#include <QString>
#include <cstdint>

namespace korvath::frmMapDown {

// The missing-map download window as the map checks and the log-out
// clean-up reach it; the first offer loads it.

// Offers the map `mapname` from `httpurl` (`fileLen` bytes, MD5 `md5`) for
// the target path `filepath`.
void Display(const QString& mapname, const QString& httpurl, int32_t fileLen, const QString& md5,
             const QString& filepath);
// Ends a transfer and hides the window, when it was ever loaded.
void ShutDown();

}  // namespace korvath::frmMapDown
