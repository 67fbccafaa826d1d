#include "replay/app/LibraryConfig.h"

namespace quillbay {

LibraryConfig& Config()
{
    static LibraryConfig config;
    return config;
}

void ResetConfig() { Config() = LibraryConfig(); }

}  // namespace quillbay
