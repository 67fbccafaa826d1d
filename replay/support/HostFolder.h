#pragma once

#include <string>
#include <string_view>

namespace quillbay {

// The folder of the host program's executable, ending in "/". Every file the
// library writes lies under it; the process's current folder is never
// changed (the library shares the process with its host and its own threads).
std::string HostFolder();
// Tests point the library at a folder of their own; an empty text goes back
// to the executable's folder.
void SetHostFolder(std::string_view folder);

// Makes each folder of `path` (relative to the host folder, "\" or "/" as
// separators) that does not exist yet, stopping at the first that cannot be
// made. True when the whole path then exists as a folder.
bool MakeAllFolders(std::string_view path);

}  // namespace quillbay
