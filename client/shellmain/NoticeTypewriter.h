#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace korvath {

// What the typewriter keeps of one notice label: the count of characters of
// its line already shown (the label's tag, as decimal text), its caption and
// whether it shows.
struct NoticeLabel {
    QString tag = QStringLiteral("0");
    QString caption;
    bool visible = false;
};

using NoticeLabels = std::array<NoticeLabel, 4>;

// One typewriter step: the first of lines 0 to 3 that is not fully shown
// gets one more character (its label shown). False when every line was
// complete: the caller switches its timer off. Lines past the fourth are
// never shown.
bool DoCharOneAndOneEx(const QStringList& lines, NoticeLabels& labels);

}  // namespace korvath
