/*
 * Holds both request stamps in one static, made on first use.
 */
#include "client/catalog/WebFileTimes.h"

namespace korvath {

WebFileTimesState& WebFileTimes() {
    static WebFileTimesState state;
    return state;
}

}  // namespace korvath
