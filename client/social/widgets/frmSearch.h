#pragma once

#include <QList>
#include <QWidget>
#include <utility>

class QLabel;

namespace korvath::social {

// The search wizard as far as the friend list reaches it: the found user's
// four labels, shown at the step the search reply asks for. The wizard's
// steps and buttons are the social dialogs' part; this window shows the
// labels and keeps every Display asked of it.
class frmSearch final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmsearch";

    explicit frmSearch(QWidget* owner);
    ~frmSearch() override;

    // Shows the wizard at step `btype`, centred on the screen; `flg` true:
    // war-team invitation, false: add a friend.
    Q_INVOKABLE void Display(qint16 btype, bool flg);
    // lblInfo(index) := text, for index 0 … 3.
    Q_INVOKABLE void SetInfo(qint16 index, const QString& text);
    Q_INVOKABLE void ShutDown() { hide(); }

    QLabel* lblInfo[4] = {};
    QList<std::pair<qint16, bool>> displays;  // every (btype, flg) asked
};

}  // namespace korvath::social
