#pragma once

#include <QString>
#include <memory>
#include <sys/types.h>

namespace platform {

// What this account may do with a file or a folder, as the system answers
// for the process's effective user. The rules between accounts that take
// turns on one install rest on these answers; a test puts a view of its own
// in their place, as the system denies root nothing.
class AccountAccess {
public:
    virtual ~AccountAccess() = default;
    // The file at `path` exists and belongs to this account.
    virtual bool Owns(const QString& path) const;
    // The name `path` itself (not what a link there leads to) belongs to
    // this account or to root: a record there is this account's own, or the
    // system's.
    virtual bool OwnsOrRoot(const QString& path) const;
    // This account may open the file at `path` for reading.
    virtual bool MayRead(const QString& path) const;
    // This account may make files in `folder`.
    virtual bool MayWriteIn(const QString& folder) const;
    // `group` is this account's own: the group of its name that it has as
    // its primary group, which no other account is a member of. A file only
    // such a group may write is written by this account alone.
    virtual bool HasGroupToItself(gid_t group) const;
};

// The view in use: the process's own unless a test set another.
const AccountAccess& ThisAccount();
// Puts `view` in use; nullptr goes back to the process's own.
void SetThisAccount(std::shared_ptr<const AccountAccess> view);

}  // namespace platform
