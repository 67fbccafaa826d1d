#!/usr/bin/env bash
# Fails when product code opens a file for writing, makes, renames or removes
# one without the file layer that applies the link rule (a symbolic link
# another account made is never followed, a link to nothing gets no file):
# through a raw call, one account's link could make another account's program
# write or delete a file of the first one's choosing.
#
# The layer, where raw calls belong: platform/paths/, platform/userdata/,
# launch/disk/ and replay/support/LibraryFiles.*. Checked: every file of
# client/, launch/, platform/ and replay/ outside it (tests, testkit, bench
# and fuzz are not product code). Flagged:
# - the system's calls that make, rename or remove a name: open, openat,
#   creat, rename, renameat, unlink, remove (one argument: three are the
#   algorithm), link, symlink, mkdir, rmdir, mkfifo, mknod, truncate,
#   mkstemp, tmpfile and their kin, bare, through "::" or "std::"; an open
#   only where its flags write or make (O_WRONLY, O_RDWR, O_CREAT, O_TRUNC,
#   O_APPEND, O_TMPFILE) or cannot be seen (a variable); fopen and freopen
#   where the mode writes ("w", "a", "+") or cannot be seen;
# - the same calls through the updater's replaceable table (Disk().open with
#   such flags, Disk().rename, unlink, mkdir);
# - QFile::remove, rename, copy, link, moveToTrash, resize; and on an object
#   declared as a QFile or QDir (in the file or its header) or made in place
#   (QDir().mkpath): remove, rename, copy, link, mkdir, mkpath, and open
#   unless its mode is only ReadOnly; open with a writing QIODevice mode on
#   any object; rmdir, removeRecursively, moveToTrash, save_file on any;
#   save on a QImage or QPixmap;
# - std::filesystem's remove, remove_all, rename, copy, copy_file,
#   create_directory (and _directories, _symlink, _hard_link), resize_file,
#   also through a namespace alias;
# - the classes that write files by themselves: std::ofstream, std::fstream,
#   QSaveFile, QTemporaryFile, QTemporaryDir, QLockFile, QSettings,
#   QImageWriter.
# Comments and string literals are not code; a call may run over lines. A
# name the file declares itself (a lambda "open", a variable "link") and a
# member call on anything else (a list's remove) are not the system's.
# Exceptions are named, each with its reason, in scripts/check-files.allow
# ("<path> <call> <why>"); an entry that excuses nothing fails the check too.
# Sockets, changes of mode and calls on descriptors (ftruncate) are outside
# what this checks.
# Usage: check-files.sh [checkout]   (default: this one)
set -uo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" 2>/dev/null || { echo "check-files: cannot enter $root" >&2; exit 2; }
folders=()
for folder in client launch platform replay; do [ -d "$folder" ] && folders+=("$folder"); done
[ ${#folders[@]} -gt 0 ] || { echo "check-files: no product folder in $root" >&2; exit 2; }

files=$(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) \
    ! -path 'platform/paths/*' ! -path 'platform/userdata/*' ! -path 'launch/disk/*' \
    ! -path 'replay/support/LibraryFiles.*' | sort)
[ $? -eq 0 ] || { echo "check-files: cannot search $root" >&2; exit 2; }

allow=scripts/check-files.allow
[ -f "$allow" ] || allow=/dev/null

# Prints "file:line: call: text" for every raw call.
hits=$(echo "$files" | perl -e '
use strict;
use warnings;

my @system = qw(open open64 openat openat64 openat2 creat creat64 fopen fopen64 freopen freopen64 rename renameat
    renameat2 unlink unlinkat remove link linkat symlink symlinkat mkdir mkdirat rmdir mkfifo mkfifoat mknod mknodat
    truncate truncate64 mkstemp mkstemps mkostemp mkostemps mkdtemp tmpfile tmpnam);
my %system = map { $_ => 1 } @system;
# Every name a flagged call may have.
my $names = join "|", @system, qw(remove_all copy copy_file copy_symlink create_directory create_directories
    create_symlink create_directory_symlink create_hard_link resize_file mkpath removeRecursively moveToTrash
    save_file save resize);
$names = qr/(?:$names)\b/;
my %opens = map { $_ => 1 } qw(open open64 openat openat64 openat2);
my %fopens = map { $_ => 1 } qw(fopen fopen64 freopen freopen64);
my $fsCalls = qr/remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories|create_symlink|create_directory_symlink|create_hard_link|resize_file/;
my $writeFlags = qr/\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)\b/;
my $writeModes = qr/\b(?:QIODevice|QFile|QFileDevice|QIODeviceBase)\s*::\s*(?:OpenModeFlag\s*::\s*)?(?:WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b/;
my $writerTypes = qr/\b(?:std\s*::\s*)?(?:basic_)?(?:ofstream|fstream)\b|\b(?:QSaveFile|QTemporaryFile|QTemporaryDir|QLockFile|QSettings|QImageWriter)\b/;
my $fileTypes = qr/QFile|QDir|QSaveFile|QTemporaryFile|QFileDevice/;
my %callWords = map { $_ => 1 } qw(return co_return throw else do case and or not);

# The text between the bracket at $open and its partner; undef when unmatched.
# (The text is passed by alias, never copied: a file is searched once.)
sub inside {
    my $open = $_[1];
    my $depth = 0;
    for (my $i = $open; $i < length $_[0]; ++$i) {
        my $c = substr($_[0], $i, 1);
        ++$depth if $c eq "(";
        --$depth if $c eq ")";
        return substr($_[0], $open + 1, $i - $open - 1) if $depth == 0;
    }
    return undef;
}

# How many arguments a call has (commas outside brackets, plus one).
sub arguments {
    my ($args) = @_;
    return 0 if $args =~ /^\s*$/;
    my ($depth, $count) = (0, 1);
    for my $c (split //, $args) {
        ++$depth if $c =~ /[(\[{]/;
        --$depth if $c =~ /[)\]}]/;
        ++$count if $c eq "," && $depth == 0;
    }
    return $count;
}

# Argument $n (from 0) of a call, as the source writes it: $code is the
# argument text with literals blanked, $literal the same span as written.
sub argument {
    my ($code, $literal, $n) = @_;
    my ($depth, $index, $from) = (0, 0, 0);
    for (my $i = 0; $i <= length $code; ++$i) {
        my $c = $i < length $code ? substr($code, $i, 1) : ",";
        ++$depth if $c =~ /[(\[{]/;
        --$depth if $c =~ /[)\]}]/;
        next unless $c eq "," && $depth == 0;
        return substr($literal, $from, $i - $from) if $index == $n;
        ++$index;
        $from = $i + 1;
    }
    return "";
}

# The code just before $at: enough to see the tokens that stand there.
sub before {
    my $at = $_[1];
    my $from = $at > 200 ? $at - 200 : 0;
    return substr($_[0], $from, $at - $from);
}

# The token before $at (spaces skipped): a word, or one character.
sub token_before {
    my $before = before($_[0], $_[1]);
    return $1 if $before =~ /(\w+)\s*$/;
    return $1 if $before =~ /(\S)\s*$/;
    return "";
}

# What the object before a member call at $dot ("." or "->" starting there)
# is: the callee of a call, or the name of a variable.
sub receiver {
    my $end = $_[1];
    --$end while $end > 0 && substr($_[0], $end - 1, 1) =~ /\s/;
    if (substr($_[0], $end - 1, 1) eq ")") {
        my ($depth, $i) = (0, $end - 1);
        for (; $i >= 0; --$i) {
            my $c = substr($_[0], $i, 1);
            ++$depth if $c eq ")";
            --$depth if $c eq "(";
            last if $depth == 0;
        }
        return before($_[0], $i) =~ /(\w+)\s*$/ ? ["call", $1] : ["", ""];
    }
    return before($_[0], $end) =~ /(\w+)\s*$/ ? ["name", $1] : ["", ""];
}

sub read_file {
    my ($path) = @_;
    open(my $in, "<", $path) or return undef;
    local $/;
    my $text = <$in>;
    close $in;
    return $text;
}

# Comments and literals become spaces (line breaks stay), and so do
# include lines: what is left is code.
sub code_of {
    my ($text) = @_;
    $text =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27|^[ \t]*\#[ \t]*include[^\n]*}{
        (my $blank = $&) =~ s/[^\n]/ /g; $blank }gsme;
    return $text;
}

while (my $file = <STDIN>) {
    chomp $file;
    my $original = read_file($file);
    die "cannot read $file\n" unless defined $original;
    my @lines = split /\n/, $original, -1;
    my $text = code_of($original);
    (my $pair = $file) =~ s/\.cpp$/.h/;
    my $declarations = $text;
    if ($pair ne $file) {
        my $header = read_file($pair);
        $declarations .= "\n" . code_of($header) if defined $header;
    }
    # Names of the file'"'"'s own: declared with a type before them.
    my %own;
    while ($declarations =~ /\b($names)\s*[=({]/g) {
        my ($name, $at) = ($1, $-[1]);
        next unless $system{$name};
        next unless before($declarations, $at) =~ /(?:\b(\w+)|(?<!-)>)\s*(?:\*+|&(?!&))?\s*$/;
        next if defined $1 && $callWords{$1};
        $own{$name} = 1;
    }
    my %fileObject;
    while ($declarations =~ /\b(?:$fileTypes)\b\s*>?\s*[*&]*\s*(\w+)\s*[;=({,)\[]/g) { $fileObject{$1} = 1; }
    my %imageObject;
    while ($declarations =~ /\b(?:QImage|QPixmap)\b\s*[*&]*\s*(\w+)\s*[;=({,)\[]/g) { $imageObject{$1} = 1; }
    my @aliases = ("std\\s*::\\s*filesystem");
    while ($text =~ /\bnamespace\s+(\w+)\s*=\s*(?:::\s*)?std\s*::\s*filesystem\s*;/g) { push @aliases, $1; }
    my $filesystem = join "|", @aliases;
    my $usesFilesystem = $text =~ /\busing\s+namespace\s+(?:::\s*)?std\s*::\s*filesystem\b/;

    my %hit;
    my $flag = sub {
        my ($at, $call) = @_;
        $hit{$at} //= $call;
    };
    # Where the argument list of a call whose name ends at $end opens.
    my $args_of = sub {
        my ($end) = @_;
        my $open = $end;
        ++$open while $open < length $text && substr($text, $open, 1) =~ /\s/;
        return undef unless substr($text, $open, 1) eq "(";
        my $args = inside($text, $open);
        return undef unless defined $args;
        return [$args, substr($original, $open + 1, length $args)];
    };

    while ($text =~ /\b($names)\s*\(/g) {
        my ($name, $at, $end) = ($1, $-[1], $+[1]);
        pos($text) = $end;
        # What joins the name to what stands before it: "::" after a
        # qualifier (none for the global namespace), "." or "->" after an
        # object, or nothing.
        my $lead = before($text, $at);
        my ($qualifier, $join, $jointAt) = ("", "", 0);
        if ($lead =~ /(\w*)\s*::\s*$/) {
            ($qualifier, $join) = ($1, "::");
        } elsif ($lead =~ /(\.|->)\s*$/) {
            ($join, $jointAt) = ($1, $at - length($lead) + $-[1]);
        }
        my $args = $args_of->($end);
        next unless defined $args;
        my ($code, $literal) = @$args;
        if ($join eq "." || $join eq "->") {
            my ($kind, $object) = @{ receiver($text, $jointAt) };
            my $fileish = ($kind eq "call" && $object =~ /^(?:$fileTypes)$/) || ($kind eq "name" && $fileObject{$object});
            if ($kind eq "call" && $object eq "Disk") {
                if ($opens{$name}) {
                    $flag->($at, "Disk().$name") if $code =~ $writeFlags || $code !~ /\bO_[A-Z]+\b/;
                } elsif ($name =~ /^(?:rename|unlink|mkdir|rmdir|link|symlink)$/) {
                    $flag->($at, "Disk().$name");
                }
            } elsif ($name =~ /^(?:rmdir|removeRecursively|moveToTrash|save_file)$/) {
                $flag->($at, $name);
            } elsif ($name eq "open") {
                if ($code =~ $writeModes) {
                    $flag->($at, "open");
                } elsif ($fileish && $code !~ /\bReadOnly\b/) {
                    $flag->($at, "open");
                }
            } elsif ($name =~ /^(?:remove|rename|copy|link|mkdir|mkpath)$/ && $fileish) {
                $flag->($at, $name);
            } elsif ($name eq "save" && $kind eq "name" && $imageObject{$object}) {
                $flag->($at, "save");
            }
            next;
        }
        if ($join eq "::") {
            if ($qualifier =~ /^(?:QFile|QFileDevice)$/ && $name =~ /^(?:remove|rename|copy|link|moveToTrash|resize)$/) {
                $flag->($at, "QFile::$name");
                next;
            }
            my $before = before($text, $at);
            if ($name =~ /^(?:$fsCalls)$/ && $before =~ /(?:^|[^\w:])(?:$filesystem)\s*::\s*$/) {
                $flag->($at, "std::filesystem::$name");
                next;
            }
            # Only the global and the standard namespace hold the system'"'"'s calls.
            next unless $before =~ /(?:^|[^\w:])(?:std\s*)?::\s*$/;
        } else {
            if ($usesFilesystem && $name =~ /^(?:$fsCalls)$/ && !$system{$name}) {
                $flag->($at, "std::filesystem::$name");
                next;
            }
            next if $own{$name};
            my $before = token_before($text, $at);
            # A declaration: a type stands before the name.
            next if $before =~ /^(?:\w+|>|\*|&)$/ && !$callWords{$before} && before($text, $at) !~ /&&\s*$/;
        }
        next unless $system{$name};
        if ($opens{$name}) {
            next unless $code =~ $writeFlags || $code !~ /\bO_[A-Z]+\b/;
        } elsif ($fopens{$name}) {
            my $mode = argument($code, $literal, 1);
            next if $mode =~ /^\s*"([^"]*)"\s*$/ && $1 !~ /[wa+]/;
        } elsif ($name eq "remove") {
            next unless arguments($code) == 1;
        }
        $flag->($at, $name);
    }
    while ($text =~ /$writerTypes/g) { $flag->($-[0], do { (my $t = $&) =~ s/\s//g; $t }); }

    for my $at (sort { $a <=> $b } keys %hit) {
        my $line = substr($text, 0, $at) =~ tr/\n//;
        (my $shown = $lines[$line]) =~ s/^\s+//;
        print "$file:", $line + 1, ": $hit{$at}: $shown\n";
    }
}
')
[ $? -eq 0 ] || { echo "check-files: cannot read the sources of $root" >&2; exit 2; }

# Hits an entry of the allow-list excuses ("<path> <call> <why>").
status=0
raw=0
declare -A used
entries=()
while IFS= read -r entry; do
    [[ $entry =~ ^[[:space:]]*(#|$) ]] && continue
    read -r path call why <<<"$entry"
    if [ -z "$why" ]; then
        echo "check-files: $allow: \"$entry\" says no reason" >&2
        status=1
        continue
    fi
    entries+=("$path $call")
done <"$allow"

while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}
    rest=${hit#*: }
    call=${rest%%:*}
    excused=
    for entry in "${entries[@]}"; do
        if [ "$entry" = "$file $call" ]; then
            excused=1
            used[$entry]=1
        fi
    done
    [ -n "$excused" ] && continue
    echo "$hit"
    raw=1
done <<<"$hits"

for entry in "${entries[@]}"; do
    if [ -z "${used[$entry]+set}" ]; then
        echo "check-files: $allow: \"$entry\" excuses nothing; remove it" >&2
        status=1
    fi
done

if [ $raw -ne 0 ]; then
    status=1
    echo "check-files: files are written, made, renamed or removed outside the file layer (platform/paths," \
        "platform/userdata, launch/disk, replay/support/LibraryFiles); use it, or name the exception and why in" \
        "scripts/check-files.allow" >&2
fi
[ $status -eq 0 ] || exit 1
exit 0
