#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace korvath {

// True when every character is a digit, a Latin letter or "_" (its code in
// the platform's code page is one of those single bytes); an empty text passes.
bool CheckUername(const QString& text);

// The 86 characters a password placeholder is drawn from.
QString PwdPlaceholderPool();

// Uniform numbers in [0, 1).
using UnitRandom = std::function<double()>;
// A random source seeded from the clock.
UnitRandom ClockSeededRandom();
// Six characters of the pool, each at position floor(r x 86) of a fresh r.
QString CreatePwdPlaceholder(const UnitRandom& random);

// Why a login attempt stops before anything is sent: the message the user
// sees and the box that gets the focus.
struct LoginInputError {
    QString message;
    bool focusPassword = false;
};
// The input tests of a login attempt, in order; nothing when they pass.
std::optional<LoginInputError> CheckLoginInput(const QString& name, const QString& password);

// The save-password switch: "2" becomes "1", anything else "2".
QString ToggledSavePwdTag(const QString& tag);

// The MD5 hex (lower case) of the MD5 hex of the text's platform bytes: the
// password hash from a password, the web hash from a password hash.
QString DoubleMd5(const QString& text);

// The text with leading and trailing blanks (spaces only) removed.
QString TrimBlanks(const QString& text);

}  // namespace korvath
