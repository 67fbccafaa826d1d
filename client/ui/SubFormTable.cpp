#include "client/ui/SubFormTable.h"

namespace korvath {
namespace {

constexpr std::array<const char*, SubFormTable::kSize> kNames = {
    "frmchat",     "frmcommon",   "frmcreatewarteam", "frmemptyweb",  "frmenterwar",
    "frmexit",     "frmfriend",   "frmhostlist",      "frmhostteam",  "frmiconchoose",
    "frmlead",     "frmmain",     "frmmapdown",       "frmnowchat",   "frmpichelp0",
    "frmroomlist", "frmroomplayer", "frmscore",       "frmsearch",    "frmsetpath",
    "frmvideoroom", "frmwar3key", "frmwarchat",       "frmwarteam",   "frmweb",
};

}  // namespace

SubFormTable::SubFormTable() {
    for (size_t i = 0; i < kNames.size(); ++i) entries_[i].name = QString::fromLatin1(kNames[i]);
}

int SubFormTable::Find(const QString& formName) const {
    const QString lower = formName.toLower();
    for (int i = 0; i < kSize; ++i) {
        if (entries_[static_cast<size_t>(i)].name == lower) return i;
    }
    return -1;
}

int SubFormTable::FindHandle(const QObject* hWnd) const {
    if (!hWnd) return -1;
    for (int i = 0; i < kSize; ++i) {
        if (entries_[static_cast<size_t>(i)].hWnd == hWnd) return i;
    }
    return -1;
}

}  // namespace korvath
