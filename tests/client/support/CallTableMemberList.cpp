// Compiled on its own by the tests of tests/client/support/CMakeLists.txt,
// never linked: a call table whose member list KORVATH_MEMBER_LIST chooses.
// The table takes the name of one of the program's tables, so that the list
// itself is all that can keep it from compiling.
#include "client/support/CallTable.h"

namespace korvath {

struct LogOutCalls {
    void (*forget)() = nullptr;
    void (*close)() = nullptr;
    int (*count)() = nullptr;

    static constexpr auto Members() {
#if KORVATH_MEMBER_LIST == 0  // every member, once
        return std::tuple{CallMember{"forget", &LogOutCalls::forget}, CallMember{"close", &LogOutCalls::close},
                          CallMember{"count", &LogOutCalls::count}};
#elif KORVATH_MEMBER_LIST == 1  // one entry twice, in place of another member
        return std::tuple{CallMember{"forget", &LogOutCalls::forget}, CallMember{"forget", &LogOutCalls::forget},
                          CallMember{"count", &LogOutCalls::count}};
#elif KORVATH_MEMBER_LIST == 2  // one member under two names
        return std::tuple{CallMember{"forget", &LogOutCalls::forget}, CallMember{"close", &LogOutCalls::forget},
                          CallMember{"count", &LogOutCalls::count}};
#elif KORVATH_MEMBER_LIST == 3  // one name for two members
        return std::tuple{CallMember{"forget", &LogOutCalls::forget}, CallMember{"forget", &LogOutCalls::close},
                          CallMember{"count", &LogOutCalls::count}};
#else  // a member left out
        return std::tuple{CallMember{"forget", &LogOutCalls::forget}, CallMember{"count", &LogOutCalls::count}};
#endif
    }
};

LogOutCalls& LogOutWindows();
KORVATH_CALL_TABLE(LogOutCalls, LogOutWindows);

}  // namespace korvath
