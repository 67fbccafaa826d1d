// Linked into every test program that hosts the real web view.
#include "platform/webengine/WebEngineBrowser.h"

extern "C" {

// Chromium frees some objects through a base pointer whose size differs
// from the allocated type's; AddressSanitizer reports that as a mismatch
// during the engine's teardown, not in our code.
const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

// The engine keeps allocations until the process ends (its own singletons).
const char* __lsan_default_suppressions() { return "leak:libQt6WebEngineCore.so\n"; }

}

namespace {

// Before any test makes the application object.
[[maybe_unused]] const QString kWebEngineNote = platform::PrepareWebEngine();

}  // namespace
