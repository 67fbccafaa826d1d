#include "client/video/VideoList.h"

namespace korvath {

VideoListData& VideoList() {
    static VideoListData list;
    return list;
}

}  // namespace korvath
