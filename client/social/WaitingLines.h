#pragma once

#include <QString>
#include <QStringList>

namespace korvath {

// The lines a private chat window's input box sent and still holds: the box
// lets go of them only when the chat server answers a line (its echo, or its
// report that the line was not delivered), which can take seconds while the
// server holds a line to a friend whose link just closed, or never come
// when the answer is lost. Meanwhile the user may type on behind them and
// send again; no line goes out glued to another, and the answer takes from
// the box only what went out.
class WaitingLines {
public:
    // The lines a send takes from the box that holds `typed`: what was typed
    // behind the lines that wait, as one line; when nothing but blanks was,
    // the lines that wait again, each as it went (their answers may be
    // lost); when no line waits at the box's start, the whole box. Each
    // without blanks around and cut to a line's length.
    QStringList TakeToSend(const QString& typed);
    // The box now holds `typed`: lines no longer at its start (the answer
    // emptied the box, or the user changed them) wait no more.
    void Typed(const QString& typed);
    // The server answered the lines that wait in the box that holds `typed`:
    // how many characters at its start they hold, which the box lets go of,
    // keeping what was typed behind them; they wait no more.
    qsizetype Answered(const QString& typed);

private:
    QString sent_;       // the start of the box that went out
    QStringList parts_;  // sent_, as each send took it
};

}  // namespace korvath
