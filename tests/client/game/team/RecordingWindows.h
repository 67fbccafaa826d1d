#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace teamtest {

// Stand-ins for the result viewer and the notice window, reached by name as
// the program reaches them; each keeps the calls it was given.
class ScoreViewerStandIn : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void Display(int index) { shown << QString::number(index); }
    QStringList shown;
};

class TipsStandIn : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void Display(int btype, int actid, const QString& note) {
        shown << QStringLiteral("%1|%2|%3").arg(btype).arg(actid).arg(note);
    }
    QStringList shown;
};

}  // namespace teamtest
