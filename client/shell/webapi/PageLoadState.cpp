#include "client/shell/webapi/PageLoadState.h"

namespace korvath {

bool PageLoadState::Arrived() {
    if (tag_ == QLatin1String("3")) return false;
    tag_ = QStringLiteral("2");
    return true;
}

bool PageLoadState::Failed() {
    if (tag_ == QLatin1String("3")) return false;
    tag_ = QStringLiteral("3");
    return true;
}

}  // namespace korvath
