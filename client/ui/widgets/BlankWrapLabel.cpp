/*
 * Wraps plain text at blanks and paints the resulting lines itself instead of leaving that to
 * QLabel. Text is cut into paragraphs at newlines, each filled greedily word by word; QTextLayout
 * is used only for a word wider than the label. Painting wraps afresh from the current text, font
 * and contents width, so no wrapped lines are kept that could go stale.
 */
#include "client/ui/widgets/BlankWrapLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace korvath {
namespace {

// Lays `text` out at `width` the way a word-wrapping label would and hands
// back its lines.
QStringList FlowedLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's start and length are read, since it decides how
        // much text the line takes.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void WrapParagraph(const QString& paragraph, const QFontMetrics& metrics, const QFont& font, int width,
                   QStringList& lines) {
    QString line;
    // Skipping empty parts collapses runs of blanks and drops leading ones.
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
        } else if (metrics.horizontalAdvance(word) <= width) {
            if (!line.isEmpty()) lines << line;
            line = word;
        } else {
            QStringList flowed = FlowedLines(joined, font, width);
            // The last piece stays open so that following words can still join it.
            line = flowed.isEmpty() ? QString() : flowed.takeLast();
            lines << flowed;
        }
    }
    // Runs even when nothing is left, so an empty paragraph gives a blank line: "a\n\nb" makes
    // three lines.
    lines << line;
}

}  // namespace

QStringList BlankWrappedLines(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QStringList lines;
    if (text.isEmpty()) return lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) WrapParagraph(paragraph, metrics, font, width, lines);
    return lines;
}

BlankWrapLabel::BlankWrapLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QStringList BlankWrapLabel::Lines() const { return BlankWrappedLines(text(), font(), contentsRect().width()); }

void BlankWrapLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect box = contentsRect();
    const int lineHeight = fontMetrics().height();
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    int top = box.top();
    for (const QString& line : Lines()) {
        // A line that starts inside the box is still drawn when its foot is cut off: with top 0,
        // height 40 and 16-pixel lines, those at 0, 16 and 32 are painted.
        if (top >= box.bottom()) break;
        painter.drawText(QRect(box.left(), top, box.width(), lineHeight), static_cast<int>(across | Qt::AlignTop), line);
        top += lineHeight;
    }
}

}  // namespace korvath
