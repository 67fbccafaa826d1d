#pragma once

#include "platform/paths/NoReplaceRename.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

namespace platform::test {

// The roads a rename that never replaces can take: the kernel's no-replace
// flag; a hard link, where the file system refuses the flag (EINVAL, as
// ntfs-3g and bindfs answer); a checked rename, where it refuses links too.
enum class RenameRoad { Flag, Link, CheckedRename };

// While it lives, the system answers as a file system that leaves a rename
// only `road`.
class RenameRoadScope {
public:
    explicit RenameRoadScope(RenameRoad road) {
        RenameCalls calls;
        if (road != RenameRoad::Flag) calls.renameNoReplace = [](const char*, const char*) { return EINVAL; };
        if (road == RenameRoad::CheckedRename) calls.link = [](const char*, const char*) { return EPERM; };
        SetRenameCalls(std::move(calls));
    }
    ~RenameRoadScope() { SetRenameCalls({}); }
    RenameRoadScope(const RenameRoadScope&) = delete;
    RenameRoadScope& operator=(const RenameRoadScope&) = delete;
};

inline std::string RenameRoadWords(RenameRoad road) {
    switch (road) {
        case RenameRoad::Flag: return "Flag";
        case RenameRoad::Link: return "LinkWhereTheFlagIsRefused";
        case RenameRoad::CheckedRename: return "CheckedRenameWhereLinksAreRefusedToo";
    }
    return "Unknown";
}
inline std::string RenameRoadName(const ::testing::TestParamInfo<RenameRoad>& info) { return RenameRoadWords(info.param); }
inline void PrintTo(RenameRoad road, std::ostream* out) { *out << RenameRoadWords(road); }

// Every road, for INSTANTIATE_TEST_SUITE_P.
inline auto EveryRenameRoad() {
    return ::testing::Values(RenameRoad::Flag, RenameRoad::Link, RenameRoad::CheckedRename);
}

}  // namespace platform::test
