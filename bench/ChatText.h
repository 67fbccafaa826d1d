#pragma once

// The text of a chat view as two sides of a benchmark must both leave it:
// the lines without the times they were shown at, which two sides shown a
// second apart do not share.

#include <QRegularExpression>
#include <QString>
#include <QTextDocument>

namespace bench {

inline QString ChatTextWithoutTimes(const QTextDocument& view) {
    static const QRegularExpression time(QStringLiteral("\\[\\d\\d:\\d\\d:\\d\\d\\]"));
    return view.toPlainText().replace(time, QStringLiteral("[]"));
}

}  // namespace bench
