#pragma once

#include <QString>
#include <functional>

namespace korvath {

// The main window's war-team line (frmMain.lblTeamName) as the war-team
// handlers write it. The main window shows each text it is given once it
// has installed its view; the last text is kept for a view installed later.
void SetWarTeamLine(const QString& text);
const QString& WarTeamLineText();
void SetWarTeamLineView(std::function<void(const QString&)> view);

// The texts the line shows.
inline QString NoWarTeamText() { return QStringLiteral("您还没有加入战队!"); }
inline QString WarTeamNameText(const QString& teamName) { return QStringLiteral("战队名：") + teamName; }

}  // namespace korvath
