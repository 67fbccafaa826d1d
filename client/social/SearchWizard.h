#pragma once

#include <QPoint>
#include <QString>

namespace korvath {

// What the add-friend and invitation wizard does apart from its widgets.

// The wizard's steps, kept in the window's Tag as text.
inline constexpr int kWizardCardStep = 2;
inline constexpr int kWizardDoneStep = 3;

// The note a friend request carries: the typed text without blanks around,
// its first 20 characters, then no more whole characters than fit the
// request's 32-byte GBK field (a double-byte character is never split).
QString WizardNote(const QString& typed);

// Where a hidden wizard of `width` x `height` pixels shows: centred in the
// main window of `mainWidth` x `mainHeight` twips.
QPoint WizardPlace(int mainWidth, int mainHeight, int width, int height);

// What Next did on the wizard.
enum class WizardNextResult {
    kIgnored,  // not on the user card
    kRefused,  // the user's own card, or a friend already: a notice, nothing sent
    kSent,     // the request (103) or the invitation (125) went out
};

// Next on the card of `target` at step `tag`: a war-team invitation when
// `inviteMode`, else a friend request with the note from `typedNote`.
// Refusals show their notice; the window hides on kRefused and moves on to
// the done step on kSent.
WizardNextResult SearchWizardNext(const QString& tag, bool inviteMode, const QString& target, const QString& typedNote);

}  // namespace korvath
