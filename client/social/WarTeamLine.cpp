/*
 * Holds the last war-team text and the callback showing it: a text set before any view exists is
 * passed on when one is installed, unless it is empty.
 */
#include "client/social/WarTeamLine.h"

namespace korvath {
namespace {

struct Line {
    QString text;
    std::function<void(const QString&)> view;
};

Line& TheLine() {
    static Line line;
    return line;
}

}  // namespace

void SetWarTeamLine(const QString& text) {
    TheLine().text = text;
    if (TheLine().view) TheLine().view(text);
}

const QString& WarTeamLineText() { return TheLine().text; }

void SetWarTeamLineView(std::function<void(const QString&)> view) {
    TheLine().view = std::move(view);
    if (TheLine().view && !TheLine().text.isEmpty()) TheLine().view(TheLine().text);
}

}  // namespace korvath
