#pragma once

#include <QLabel>
#include <QStringList>

class QFont;

namespace korvath {

// The lines `text` takes in a box `width` pixels wide: each line holds as
// many blank-separated words as fit, and a word that fits a line is never
// split; a longer word flows on from where the line stands, broken where
// the text's own line-breaking rules allow. A line feed always starts a new
// line.
QStringList BlankWrappedLines(const QString& text, const QFont& font, int width);

// A plain-text label that wraps its text as BlankWrappedLines does, so that a
// word between blanks ("确定", a nickname, a room name) stays on one line,
// where wrapping anywhere between Chinese characters would split it. The
// lines stand from the top, placed across as the label's alignment says.
class BlankWrapLabel final : public QLabel {
    Q_OBJECT

public:
    explicit BlankWrapLabel(QWidget* parent = nullptr);

    // The lines as the label shows them at its present width.
    QStringList Lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvath
