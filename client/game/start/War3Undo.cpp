#include "client/game/start/War3Undo.h"

#include "client/game/start/War3Names.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;
using Kind = War3Seen::Kind;

const QString kArchive = QStringLiteral("War3Patch.mpq");

QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

bool IsArchive(const QString& path) { return NameOf(path).compare(kArchive, Qt::CaseInsensitive) == 0; }

// The entries of one name of one swap.
struct Name {
    const Entry* backup = nullptr;
    const Entry* added = nullptr;
    QList<Entry> entries;
    qsizetype newest = -1;
};

enum class State { Undo, Done, Contradicts };

// War3's own file at its name: what the client moved aside, back.
bool HoldsOriginal(const War3Seen& seen, const Entry& backup) {
    if (!backup.link.isEmpty()) return seen.kind == Kind::OwnLink && seen.link == backup.link;
    return backup.HasBytes() && seen.Holds(backup.size, backup.digest);
}

bool Known(const Entry& backup) { return backup.HasBytes() || !backup.link.isEmpty(); }

// Two names of one file: a rename through a hard link killed before the old
// name went. Dropping one of them loses nothing.
bool OneFile(const War3Seen& a, const War3Seen& b) {
    const QList<QByteArray> x = a.stamp.text.split(':');
    const QList<QByteArray> y = b.stamp.text.split(':');
    return a.kind == Kind::File && b.kind == Kind::File && a.stored != b.stored && x.size() == 4 && y.size() == 4 &&
           x[0] == y[0] && x[1] == y[1];
}

// The inode and the change time of a stamp ("device:inode:modified:changed").
struct StampParts {
    QByteArray inode;
    QByteArray changed;
};
std::optional<StampParts> PartsOf(const SwapJournal::Stamp& stamp) {
    const QList<QByteArray> parts = stamp.text.split(':');
    if (parts.size() != 4) return std::nullopt;
    return StampParts{parts[1], parts[3]};
}

}  // namespace

War3Undo::Evidence War3Undo::Weigh(const QList<Entry>& entries, const War3Look& look) {
    bool copy = false;
    bool described = false;
    bool returned = true;
    for (const Entry& entry : entries) {
        if (entry.kind != Entry::Kind::Backup || !entry.link.isEmpty() || !entry.HasBytes()) continue;
        const std::optional<StampParts> moved = PartsOf(entry.stamp);
        if (!moved) continue;
        described = true;
        const War3Seen& seen = look.At(entry.backup);
        const War3Seen& back = look.At(entry.working);
        const std::optional<StampParts> atWorking = PartsOf(back.stamp);
        returned = returned && !seen.Present() && back.Holds(entry.size, entry.digest) && atWorking &&
                   atWorking->inode == moved->inode;
        if (seen.kind != Kind::File || seen.size != entry.size) continue;
        const std::optional<StampParts> now = PartsOf(seen.stamp);
        if (!now) continue;
        if (now->changed == moved->changed) return Evidence::Proven;
        // Its bytes in another file: a copy. The very file changed since (a
        // swap killed before it recorded the change time its move gave the
        // file, its mode changed) is no copy.
        copy = copy || (now->inode != moved->inode && seen.Holds(entry.size, entry.digest));
    }
    if (copy) return Evidence::Copy;
    return described && returned ? Evidence::Returned : Evidence::Unknown;
}

bool War3Undo::Holds(const War3Seen& seen, const Entry& backup) {
    if (!backup.link.isEmpty()) return seen.kind == Kind::OwnLink && seen.link == backup.link;
    if (backup.HasBytes()) {
        if (seen.kind != Kind::File || seen.size != backup.size) return false;
        return (backup.stamp.Known() && seen.stamp == backup.stamp) || seen.digest == backup.digest;
    }
    return seen.kind == Kind::File || seen.kind == Kind::OwnLink;
}

bool War3Undo::HoldsCopy(const War3Seen& seen, const Entry& added, bool held, const War3Look& look,
                         const QString& war3Files) {
    // The patch archive is written into after the copy: it is the client's
    // while the file it was copied from waits at its backup name. Records of
    // earlier versions copied the archive only where it was a link.
    if (added.patched || (added.swap == 0 && IsArchive(added.working))) return seen.kind == Kind::File && held;
    if (added.HasBytes()) return seen.Holds(added.size, added.digest);
    if (added.swap != 0) return false;  // the copy never took the name
    const War3Seen& copy = look.At(war3Files + NameOf(added.working));
    return copy.kind == Kind::File && seen.Holds(copy.size, copy.digest);
}

QString War3Undo::TemporaryOf(const Entry& entry) {
    if (!entry.temporary.isEmpty() || entry.swap != 0) return entry.temporary;
    if (entry.kind == Entry::Kind::Added) return entry.working + war3names::kTemporarySuffix;
    return QString();
}

QList<War3Look::Wanted> War3Undo::Wanted(const QList<Entry>& entries, const QString& war3Files) {
    QList<War3Look::Wanted> wanted;
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::Backup) {
            const QList<int64_t> sizes = entry.HasBytes() ? QList<int64_t>{entry.size} : QList<int64_t>{};
            const QList<SwapJournal::Stamp> stamps = entry.stamp.Known() ? QList{entry.stamp} : QList<SwapJournal::Stamp>{};
            wanted.append({entry.backup, sizes, stamps, false});
            wanted.append({entry.working, sizes, {}, false});
        } else if (entry.HasBytes()) {
            wanted.append({entry.working, {entry.size}, {}, false});
        } else {
            const bool legacy = entry.swap == 0 && !IsArchive(entry.working);
            wanted.append({entry.working, {}, {}, legacy});
            if (legacy) wanted.append({war3Files + NameOf(entry.working), {}, {}, true});
        }
        if (!TemporaryOf(entry).isEmpty()) wanted.append({TemporaryOf(entry), {}, {}, false});
        if (!entry.aside.isEmpty()) wanted.append({entry.aside, entry.HasBytes() ? QList<int64_t>{entry.size} : QList<int64_t>{}, {}, false});
        // A copied backup of earlier versions: its temporary beside it.
        if (entry.kind == Entry::Kind::Backup && entry.swap == 0 && entry.temporary.isEmpty() && IsArchive(entry.working))
            wanted.append({entry.backup + war3names::kTemporarySuffix, {}, {}, false});
    }
    return wanted;
}

War3Undo War3Undo::Decide(const QList<Entry>& entries, const War3Look& look, const QString& war3Files, bool known) {
    // Swaps by folder, each name with its entries, in the record's order.
    using SwapKey = std::pair<QString, int64_t>;
    std::map<SwapKey, QList<QString>> order;
    std::map<SwapKey, QHash<QString, Name>> swaps;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        const SwapKey key{war3names::FolderOf(entry.working), entry.swap};
        QHash<QString, Name>& names = swaps[key];
        // "war3.exe" moved aside and the client's "War3.exe" in its place
        // are one name: War3 knows its files in any letter case.
        const QString folded = entry.working.toCaseFolded();
        if (!names.contains(folded)) order[key].append(folded);
        Name& name = names[folded];
        const Entry*& slot = entry.kind == Entry::Kind::Backup ? name.backup : name.added;
        // A second entry of a kind for one name (a damaged record) stands apart.
        if (slot) {
            const QString apart = entry.working + QLatin1Char('\n') + QString::number(i);
            order[key].append(apart);
            Name& alone = names[apart];
            (entry.kind == Entry::Kind::Backup ? alone.backup : alone.added) = &entry;
            alone.entries.append(entry);
            alone.newest = i;
            continue;
        }
        slot = &entry;
        name.entries.append(entry);
        name.newest = i;
    }

    War3Undo undo;
    QList<std::pair<qsizetype, Change>> ordered;
    for (const auto& [key, names] : swaps) {
        const QString& folder = key.first;
        QList<Entry> all;
        for (const QString& working : order.at(key)) all += names.value(working).entries;
        if (look.Away(folder)) {
            undo.waiting.append({folder, Why::Away, QStringLiteral("it is not there or cannot be listed"), all});
            continue;
        }
        bool present = false;
        bool busy = false;
        QString contradiction;
        QList<std::pair<qsizetype, Change>> found;
        for (const QString& key2 : order.at(key)) {
            const Name& name = names.value(key2);
            const Entry* b = name.backup;
            const Entry* a = name.added;
            const QString working = (b ? b : a)->working;
            const War3Seen nothing;
            // The copy's name and War3's own (one file on a disk that
            // ignores letter case), the backup's, and the name a restore
            // moved the copy to before it went.
            const War3Seen& wa = a ? look.At(a->working) : nothing;
            const War3Seen& wb = look.At(working);
            const War3Seen& bs = b ? look.At(b->backup) : nothing;
            const War3Seen& as = a && !a->aside.isEmpty() ? look.At(a->aside) : nothing;
            Change change;
            change.folder = folder;
            change.entries = name.entries;
            change.working = working;
            for (const Entry& entry : name.entries) {
                QString temporary = TemporaryOf(entry);
                if (entry.kind == Entry::Kind::Backup && entry.swap == 0 && entry.temporary.isEmpty() && !a &&
                    IsArchive(entry.working))
                    temporary = entry.backup + war3names::kTemporarySuffix;
                if (temporary.isEmpty()) continue;
                const War3Seen& t = look.At(temporary);
                present = present || t.Present();
                // Only the one name recorded, stored in its own letter case:
                // "War3.exe.KORVATH-TMP" beside it is someone else's file.
                if (t.kind == Kind::File && t.stored == temporary) change.temporaries.append({t.stored, t.at});
            }
            present = present || wa.Present() || wb.Present() || bs.Present() || as.Present();
            if (wa.changing || wb.changing || bs.changing || as.changing) {
                busy = true;
                continue;
            }
            State state = State::Done;
            const bool held = b && Holds(bs, *b);
            QString changed;  // the name that holds what the client did not leave there
            // A restore that moved the copy aside and ended there: the copy
            // goes from there; anything else goes back to its name first.
            if (as.Present()) {
                if (as.kind == Kind::File && as.stored == a->aside && HoldsCopy(as, *a, held, look, war3Files)) {
                    change.temporaries.append({as.stored, as.at});
                } else if (!wa.Present() && !wb.Present()) {
                    change.backup = {as.stored, as.at};
                    change.returned = true;
                    found.append({name.newest, change});
                    continue;
                } else {
                    changed = as.stored;
                }
            }
            // A rename through a hard link not finished (here or by another
            // client) shows War3's own file under both names: it is no copy.
            const bool copy = a && HoldsCopy(wa, *a, held, look, war3Files) && !(b && OneFile(bs, wa));
            // What the working name holds, in the copy's spelling and in War3's
            // own (one file on a disk that ignores letter case).
            enum class At { Nothing, Copy, Original, Unknown, Other };
            const auto atWorking = [&]() {
                const bool same = wa.Present() && wa.stored == wb.stored;
                if (wa.Present() && !same && !copy) return At::Other;
                const War3Seen& own = same ? wa : wb;
                if (own.Present() && !(same && copy)) {
                    if (!b) return At::Other;
                    if (Known(*b)) return HoldsOriginal(own, *b) ? (wa.Present() && !same ? At::Other : At::Original) : At::Other;
                    // Records of earlier versions did not describe War3's own file.
                    return wa.Present() && !same ? At::Other : At::Unknown;
                }
                return copy ? At::Copy : At::Nothing;
            };
            const At at = atWorking();
            if (!changed.isEmpty()) {
                state = State::Contradicts;
            } else if (b && a) {
                if (held) {
                    if (at == At::Copy || at == At::Nothing) state = State::Undo;
                    // Two names of one file (a rename through a hard link
                    // killed midway, either way): the backup name goes.
                    else if ((at == At::Original || at == At::Unknown) && OneFile(bs, wb)) change.removed = {bs.stored, bs.at};
                    else if (at == At::Original) change.note = QStringLiteral("\"%1\" holds War3's own file; \"%2\" is left as it is").arg(wb.stored, bs.stored);
                    else state = State::Contradicts;
                } else if (bs.Present() || at == At::Other) {
                    state = State::Contradicts;
                } else if (at == At::Copy) {
                    change.note = QStringLiteral("the backup of \"%1\" is gone; the client's copy stays").arg(wa.stored);
                }
            } else if (b && b->swap == 0 && IsArchive(working)) {
                // A copied backup of earlier versions: War3's own archive was
                // patched where it is, and its copy waits at the backup name.
                if (bs.kind == Kind::File) state = wb.kind == Kind::Other ? State::Contradicts : State::Undo;
            } else if (b) {
                // Two names of one file are one file whatever the record
                // knows of its bytes: the backup name goes.
                if (held && (at == At::Original || at == At::Unknown) && OneFile(bs, wb)) change.removed = {bs.stored, bs.at};
                else if (held) state = at == At::Nothing ? State::Undo : at == At::Original ? State::Done : State::Contradicts;
                else if (bs.Present() || at == At::Other) state = State::Contradicts;
            } else if (wa.Present()) {
                state = copy ? State::Undo : State::Contradicts;
            }
            if (state == State::Contradicts) {
                if (changed.isEmpty()) changed = bs.Present() && !held ? bs.stored : wa.Present() && !copy ? wa.stored : wb.stored;
                if (!known) {
                    contradiction = QStringLiteral("\"%1\" holds what the client did not leave there").arg(changed);
                    continue;
                }
                // In the swap's own folder that is a change since the swap:
                // it keeps its new file, and so does every name of it.
                Change kept;
                kept.folder = folder;
                kept.entries = name.entries;
                kept.temporaries = change.temporaries;
                change = kept;
                change.kept = true;
                change.working = changed;
                change.left = held ? bs.stored : QString();
                for (const War3Seen* name : {&wa, &wb, &bs, &as}) {
                    if (name->Present()) change.seen.append({name->stored, name->at});
                }
                change.note = QStringLiteral("\"%1\" holds what the client did not leave there; it stays as it is").arg(changed);
                found.append({name.newest, change});
                continue;
            }
            if (state == State::Undo) {
                if (copy) {
                    change.removed = {wa.stored, wa.at};
                    change.asides = true;
                    if (!as.Present()) change.aside = a->aside;
                }
                if (!a && b->swap == 0 && wb.Present()) change.removed = {wb.stored, wb.at};
                if (b) change.backup = {bs.stored, bs.at};
            }
            found.append({name.newest, change});
        }
        if (busy) {
            undo.waiting.append({folder, Why::Busy, QStringLiteral("its names change while they are looked at"), all});
        } else if (!contradiction.isEmpty()) {
            undo.waiting.append({folder, Why::Other, contradiction, all});
        } else if (!present && !known) {
            // An empty mount point. The swap's own folder holds its record:
            // there none of its names means another restorer through another
            // view took the client's copies, and they are done.
            undo.waiting.append({folder, Why::Away, QStringLiteral("it shows none of the swap's names"), all});
        } else {
            ordered += found;
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [newest, change] : ordered) undo.changes.append(change);
    return undo;
}

}  // namespace korvath
