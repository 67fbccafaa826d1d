#pragma once

#include <QString>
#include <QStringList>

namespace korvath {

struct AdTable;

// The three notice lines the main window types when the advertisements give
// none; the third names the platform's web host.
QStringList BuiltInNoticeLines(const QString& webHost);

// The notice lines of the first advertisement of type 3: its text split at
// every line feed, after its first character became a blank (written back
// into the entry); a text without a line feed is one line, left unchanged.
// Without such an entry, the built-in lines.
QStringList NoticeLinesFromAds(AdTable& ads, const QString& webHost);

}  // namespace korvath
