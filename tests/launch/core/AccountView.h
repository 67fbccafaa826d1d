#pragma once

// What the system would answer an account other than the one the test runs
// as, which any user can set up: the system denies root nothing, and a user
// cannot make files of another account.

#include "platform/paths/AccountAccess.h"

#include <QDir>
#include <QStringList>
#include <memory>
#include <optional>

namespace launcher::test {

class AccountView : public platform::AccountAccess {
public:
    QStringList others;      // files of another account, saved for every account to read
    QStringList roots;       // files of root's
    QStringList unreadable;  // files this account may not read
    QStringList readOnly;    // folders this account may not write in, with every folder below them
    // The groups this account has to itself; unset: as the system answers.
    std::optional<QList<gid_t>> ownGroups;

    bool Owns(const QString& path) const override {
        return !Holds(others, path) && !Holds(roots, path) && AccountAccess::Owns(path);
    }
    bool OwnsOrRoot(const QString& path) const override {
        return Holds(roots, path) || (!Holds(others, path) && AccountAccess::OwnsOrRoot(path));
    }
    bool MayRead(const QString& path) const override {
        return !Holds(unreadable, path) && AccountAccess::MayRead(path);
    }
    bool MayWriteIn(const QString& folder) const override {
        const QString clean = QDir::cleanPath(folder);
        for (const QString& top : readOnly) {
            if (clean == top || clean.startsWith(top + QLatin1Char('/'))) return false;
        }
        return AccountAccess::MayWriteIn(folder);
    }
    bool HasGroupToItself(gid_t group) const override {
        return ownGroups ? ownGroups->contains(group) : AccountAccess::HasGroupToItself(group);
    }

private:
    static bool Holds(const QStringList& paths, const QString& path) { return paths.contains(QDir::cleanPath(path)); }
};

// Puts a view in use for as long as it lives.
class ActingAs {
public:
    explicit ActingAs(std::shared_ptr<const AccountView> view) { platform::SetThisAccount(std::move(view)); }
    ~ActingAs() { platform::SetThisAccount(nullptr); }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;
};

}  // namespace launcher::test
