#include "launch/core/StatusDots.h"

#include "client/support/NumberText.h"

namespace launcher {
namespace {

constexpr int kMostDots = 10;
const QString kThreeDots = QStringLiteral("...");

}  // namespace

void AdvanceStatusDots(QString& caption, QString& tag) {
    int dots = korvath::ReadNumber<int>(tag).value_or(0);
    if (dots < 0 || dots >= caption.size()) return;
    const QString base = caption.left(caption.size() - dots);
    ++dots;
    if (dots >= kMostDots) {
        caption = base + kThreeDots;
        tag = QStringLiteral("3");
    } else {
        caption = base + QString(dots, QLatin1Char('.'));
        tag = QString::number(dots);
    }
}

}  // namespace launcher
