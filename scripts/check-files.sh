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
#   O_APPEND, O_TMPFILE) or cannot be seen (anything beside the O_ flags: a
#   variable, a number); fopen and freopen where the mode writes ("w", "a",
#   "+") or cannot be seen;
# - the same calls through the updater's replaceable table (Disk().open with
#   such flags, Disk().rename, unlink, mkdir);
# - QFile::remove, rename, copy, link, moveToTrash, resize; and on a file or
#   folder object: remove, rename, copy, link, mkdir, mkpath, resize, and open
#   unless its mode is only read flags; open with a writing QIODevice mode on
#   any object; rmdir, rmpath, removeRecursively, moveToTrash, save_file on
#   any; save on a picture. A file or folder object is a name declared as a
#   QFile or QDir (in the file or its header; a function returning one too) or
#   made by new or make_unique, a temporary (QDir(), QFile{p}), or the folder
#   of a call (QFileInfo(p).dir(), absoluteDir(), QDir::home(), root(),
#   temp(), current()); a picture likewise a QImage, QPixmap, QBitmap or
#   QPicture, or what a picture call returns (scaled, copy, fromImage, grab...);
# - std::filesystem's remove, remove_all, rename, copy, copy_file,
#   create_directory (and _directories, _symlink, _hard_link), resize_file,
#   also through a namespace alias, "using namespace" or a using-declaration;
# - the classes that write files by themselves: std::ofstream, std::fstream,
#   QSaveFile, QTemporaryFile, QTemporaryDir, QLockFile, QSettings,
#   QImageWriter;
# - the names of local sockets, which another account could take first or
#   listen in: bind, bare or through "::", in a file that makes local
#   addresses (sockaddr_un, AF_UNIX, AF_LOCAL and their PF_ twins; an
#   internet socket's bind names nothing on disk); listen on a QLocalServer
#   (a name declared as one, or made by new or make_unique);
#   QLocalServer::removeServer. The file layer listens on them only in a
#   folder of the account's own (platform/userdata/LocalSocket).
# Comments and string literals are not code; a call may run over lines. A
# name the file declares itself (a lambda "open", a variable "link") and a
# member call on anything else (a list's remove) are not the system's; a
# declared name is the file's only where C++ finds it: one declared at
# namespace level everywhere, one of a class (in the file or its header) in
# that class and the bodies of its members, one of a function in that
# function.
# Exceptions are named, each with its reason and the one line it excuses, in
# scripts/check-files.allow (see there); an entry that excuses nothing, says
# no reason or names no line fails the check too.
# Connecting to a socket, changes of mode and calls on descriptors
# (ftruncate) are outside what this checks.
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
    truncate truncate64 mkstemp mkstemps mkostemp mkostemps mkdtemp tmpfile tmpnam bind);
my %system = map { $_ => 1 } @system;
# Every name a flagged call may have.
my $names = join "|", @system, qw(remove_all copy copy_file copy_symlink create_directory create_directories
    create_symlink create_directory_symlink create_hard_link resize_file mkpath removeRecursively moveToTrash
    save_file save resize rmpath listen removeServer);
$names = qr/(?:$names)\b/;
my %opens = map { $_ => 1 } qw(open open64 openat openat64 openat2);
my %fopens = map { $_ => 1 } qw(fopen fopen64 freopen freopen64);
my $fsCalls = qr/remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories|create_symlink|create_directory_symlink|create_hard_link|resize_file/;
my $writeFlags = qr/\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)\b/;
my $writeModes = qr/\b(?:QIODevice|QFile|QFileDevice|QIODeviceBase)\s*::\s*(?:OpenModeFlag\s*::\s*)?(?:WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b/;
my $writerTypes = qr/\b(?:std\s*::\s*)?(?:basic_)?(?:ofstream|fstream)\b|\b(?:QSaveFile|QTemporaryFile|QTemporaryDir|QLockFile|QSettings|QImageWriter)\b/;
my $fileTypes = qr/QFile|QDir|QSaveFile|QTemporaryFile|QFileDevice/;
# What names a local socket: its address, and the server that makes one.
my $localAddress = qr/\b(?:sockaddr_un|AF_UNIX|AF_LOCAL|PF_UNIX|PF_LOCAL)\b/;
my $serverTypes = qr/QLocalServer/;
my %callWords = map { $_ => 1 } qw(return co_return throw else do case and or not);
my $imageTypes = qr/QImage|QPixmap|QBitmap|QPicture/;
# Calls whose result is a picture.
my $imageCalls = qr/scaled|scaledToWidth|scaledToHeight|copy|convertToFormat|convertedTo|mirrored|transformed|rgbSwapped|grab|grabWindow|toImage|fromImage|fromData|createMaskFromColor|createHeuristicMask|pixmap|image/;
# What a read-only QIODevice mode may be made of.
my $readModes = qr/QIODevice|QFile|QFileDevice|QIODeviceBase|OpenModeFlag|ReadOnly|Text|Unbuffered|ExistingOnly/;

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

# Whether the flags of a call of open (or its kin) $name with the argument
# text $code may write or make: a writing flag, or anything but flags (a
# variable beside them, a number) that hides what it holds.
sub writes_flags {
    my ($code, $name) = @_;
    return 1 if $name eq "openat2";
    my $flags = argument($code, $code, $name =~ /^openat/ ? 2 : 1);
    return 1 if $flags =~ $writeFlags || $flags !~ /\S/;
    return $flags !~ /^(?:\s|\||\(|\)|\bO_[A-Z0-9_]+\b)*$/;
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
# is: the callee of a call or the type of a temporary ("QFile{p}"), with the
# qualifier before it ("QDir" of "QDir::home()"); or the name of a variable.
sub receiver {
    my $end = $_[1];
    --$end while $end > 0 && substr($_[0], $end - 1, 1) =~ /\s/;
    my $close = substr($_[0], $end - 1, 1);
    if ($close eq ")" || $close eq "}") {
        my $open = $close eq ")" ? "(" : "{";
        my ($depth, $i) = (0, $end - 1);
        for (; $i >= 0; --$i) {
            my $c = substr($_[0], $i, 1);
            ++$depth if $c eq $close;
            --$depth if $c eq $open;
            last if $depth == 0;
        }
        return ["", "", ""] unless before($_[0], $i) =~ /(?:(\w+)\s*::\s*)?(\w+)\s*(?:<[^<>;]*>\s*)?$/;
        return ["call", $2, $1 // ""];
    }
    return before($_[0], $end) =~ /(\w+)\s*$/ ? ["name", $1, ""] : ["", "", ""];
}

# The blocks at namespace level: ["class", start, end, name] for a class
# body, ["func", start, end, owner] for a function body, owner the class the
# function is a member of ("" for a free one). Namespace and extern blocks are
# seen through; a brace initializer is no block.
sub regions {
    my ($t) = @_;
    my (@stack, @out);
    my $headFrom = 0;
    my $inRegion = 0;
    for (my $i = 0; $i < length $t; ++$i) {
        my $c = substr($t, $i, 1);
        if ($c eq "{") {
            if ($inRegion) {
                push @stack, ["inner", $i];
            } elsif (@stack && $stack[-1][0] eq "init") {
                push @stack, ["init", $i];
            } else {
                my $head = substr($t, $headFrom, $i - $headFrom);
                if ($head =~ /\bnamespace\b[^;{}]*$/ || $head =~ /\bextern\s*$/) {
                    push @stack, ["ns", $i];
                    $headFrom = $i + 1;
                } elsif ($head =~ /\b(?:class|struct|union)\s+(\w+)[^;{}()=]*$/) {
                    push @stack, ["class", $i, $1];
                    ++$inRegion;
                } elsif ($head =~ /(?:\)|\b(?:const|override|final|noexcept|mutable|try))\s*(?:->[^;{}]*)?$/) {
                    my $owner = $head =~ /(\w+)\s*::\s*~?\w+\s*\(/ ? $1 : "";
                    push @stack, ["func", $i, $owner];
                    ++$inRegion;
                } else {
                    push @stack, ["init", $i];
                }
            }
        } elsif ($c eq "}") {
            my $block = pop @stack;
            next unless $block;
            my $kind = $block->[0];
            if ($kind eq "class" || $kind eq "func") {
                --$inRegion;
                push @out, [$kind, $block->[1], $i, $block->[2]];
            }
            $headFrom = $i + 1 if $kind ne "init" && $kind ne "inner";
        } elsif ($c eq ";" && !$inRegion && !(@stack && $stack[-1][0] eq "init")) {
            $headFrom = $i + 1;
        }
    }
    return \@out;
}

# The block of @$regions that holds $at, or undef at namespace level.
sub region_at {
    my ($regions, $at) = @_;
    for my $r (@$regions) { return $r if $r->[1] < $at && $at < $r->[2]; }
    return undef;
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
    my $header = "";
    if ($pair ne $file) {
        my $read = read_file($pair);
        $header = code_of($read) if defined $read;
    }
    my $declarations = "$text\n$header";
    my $regions = regions($text);
    my $headerRegions = regions($header);
    # Names of the file'"'"'s own: declared with a type before them. A name
    # declared at namespace level is the file'"'"'s wherever it is called; one
    # declared in a class only inside that class and its members'"'"' bodies;
    # one declared in a function of this file only inside that function.
    my (%ownFile, %ownClass, %ownLocal);
    for my $source ([$text, $regions, 1], [$header, $headerRegions, 0]) {
        my ($t, $blocks, $here) = @$source;
        while ($t =~ /\b($names)\s*[=({]/g) {
            my ($name, $at) = ($1, $-[1]);
            next unless $system{$name};
            next unless before($t, $at) =~ /(?:\b(\w+)|(?<!-)>)\s*(?:\*+|&(?!&))?\s*$/;
            next if defined $1 && $callWords{$1};
            my $block = region_at($blocks, $at);
            if (!$block) {
                $ownFile{$name} = 1;
            } elsif ($block->[0] eq "class") {
                $ownClass{$block->[3]}{$name} = 1;
            } elsif ($here) {
                $ownLocal{$block->[1]}{$name} = 1;
            }
        }
    }
    my $own = sub {
        my ($name, $at) = @_;
        return 1 if $ownFile{$name};
        my $block = region_at($regions, $at);
        return 0 unless $block;
        return 1 if $block->[3] ne "" && $ownClass{$block->[3]}{$name};
        return $block->[0] eq "func" && $ownLocal{$block->[1]}{$name};
    };
    # Objects known to be files, folders or pictures: declared with the type
    # (functions that return one too), or made by new or make_unique.
    my %fileObject;
    while ($declarations =~ /\b(?:$fileTypes)\b\s*>?\s*[*&]*\s*(\w+)\s*[;=({,)\[]/g) { $fileObject{$1} = 1; }
    while ($declarations =~ /(\w+)\s*(?:=\s*new\s+|[=({]\s*(?:std\s*::\s*)?make_(?:unique|shared)\s*<\s*)(?:$fileTypes)\b/g) {
        $fileObject{$1} = 1;
    }
    my %serverObject;
    while ($declarations =~ /\b(?:$serverTypes)\b\s*>?\s*[*&]*\s*(\w+)\s*[;=({,)\[]/g) { $serverObject{$1} = 1; }
    while ($declarations =~ /(\w+)\s*(?:=\s*new\s+|[=({]\s*(?:std\s*::\s*)?make_(?:unique|shared)\s*<\s*)(?:$serverTypes)\b/g) {
        $serverObject{$1} = 1;
    }
    # A bind names a local socket only where the file makes local addresses.
    my $localSockets = $declarations =~ $localAddress;
    my %imageObject;
    while ($declarations =~ /\b(?:$imageTypes)\b\s*>?\s*[*&]*\s*(\w+)\s*[;=({,)\[]/g) { $imageObject{$1} = 1; }
    while ($declarations =~ /(\w+)\s*(?:=\s*new\s+|[=({]\s*(?:std\s*::\s*)?make_(?:unique|shared)\s*<\s*)(?:$imageTypes)\b/g) {
        $imageObject{$1} = 1;
    }
    my @aliases = ("std\\s*::\\s*filesystem");
    while ($declarations =~ /\bnamespace\s+(\w+)\s*=\s*(?:::\s*)?std\s*::\s*filesystem\s*;/g) { push @aliases, $1; }
    my $filesystem = join "|", @aliases;
    my $usesFilesystem = $declarations =~ /\busing\s+namespace\s+(?:::\s*)?(?:$filesystem)\b/;
    # Calls brought in one by one: "using std::filesystem::remove;".
    my %usedFs;
    while ($declarations =~ /\busing\s+(?:::\s*)?(?:$filesystem)\s*::\s*(\w+)\s*;/g) { $usedFs{$1} = 1; }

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
            my ($kind, $object, $scope) = @{ receiver($text, $jointAt) };
            my $fileish = $kind eq "name" ? $fileObject{$object}
                : $kind eq "call" && ($object =~ /^(?:$fileTypes|dir|absoluteDir)$/ || $fileObject{$object}
                    || ($scope eq "QDir" && $object =~ /^(?:home|root|temp|current)$/));
            my $imageish = $kind eq "name" ? $imageObject{$object}
                : $kind eq "call" && ($object =~ /^(?:$imageTypes|$imageCalls)$/ || $imageObject{$object});
            if ($kind eq "call" && $object eq "Disk") {
                if ($opens{$name}) {
                    $flag->($at, "Disk().$name") if writes_flags($code, $name);
                } elsif ($name =~ /^(?:rename|unlink|mkdir|rmdir|link|symlink)$/) {
                    $flag->($at, "Disk().$name");
                }
            } elsif ($name =~ /^(?:rmdir|rmpath|removeRecursively|moveToTrash|save_file)$/) {
                $flag->($at, $name);
            } elsif ($name eq "open") {
                if ($code =~ $writeModes) {
                    $flag->($at, "open");
                } elsif ($fileish) {
                    my $mode = argument($code, $code, arguments($code) > 1 ? 1 : 0);
                    $flag->($at, "open") unless $mode =~ /\S/ && $mode =~ /^(?:\s|\||\(|\)|::|\b(?:$readModes)\b)*$/;
                }
            } elsif ($name =~ /^(?:remove|rename|copy|link|mkdir|mkpath|resize)$/ && $fileish) {
                $flag->($at, $name);
            } elsif ($name eq "save" && $imageish && arguments($code) > 0) {
                $flag->($at, "save");
            } elsif ($name eq "listen" && ($kind eq "name" || $kind eq "call") && ($serverObject{$object} || $object =~ /^(?:$serverTypes)$/)) {
                $flag->($at, "QLocalServer.listen");
            }
            next;
        }
        if ($join eq "::") {
            if ($qualifier =~ /^(?:QFile|QFileDevice)$/ && $name =~ /^(?:remove|rename|copy|link|moveToTrash|resize)$/) {
                $flag->($at, "QFile::$name");
                next;
            }
            if ($qualifier =~ /^(?:$serverTypes)$/ && $name eq "removeServer") {
                $flag->($at, "QLocalServer::removeServer");
                next;
            }
            my $before = before($text, $at);
            if ($name =~ /^(?:$fsCalls)$/ && $before =~ /(?:^|[^\w:])(?:$filesystem)\s*::\s*$/) {
                $flag->($at, "std::filesystem::$name");
                next;
            }
            # Only the global and the standard namespace hold the system'"'"'s calls;
            # std::bind binds arguments, not names.
            next unless $before =~ /(?:^|[^\w:])(?:std\s*)?::\s*$/;
            next if $name eq "bind" && $before =~ /\bstd\s*::\s*$/;
        } else {
            my $before = token_before($text, $at);
            # A declaration: a type stands before the name.
            next if $before =~ /^(?:\w+|>|\*|&)$/ && !$callWords{$before} && before($text, $at) !~ /&&\s*$/;
            if ($name =~ /^(?:$fsCalls)$/ && ($usedFs{$name} || ($usesFilesystem && !$system{$name}))) {
                $flag->($at, "std::filesystem::$name");
                next;
            }
            next if $own->($name, $at);
        }
        next unless $system{$name};
        if ($opens{$name}) {
            next unless writes_flags($code, $name);
        } elsif ($fopens{$name}) {
            my $mode = argument($code, $literal, 1);
            next if $mode =~ /^\s*"([^"]*)"\s*$/ && $1 !~ /[wa+]/;
        } elsif ($name eq "remove") {
            next unless arguments($code) == 1;
        } elsif ($name eq "bind") {
            next unless $localSockets;
        }
        $flag->($at, $name);
    }
    while ($text =~ /$writerTypes/g) { $flag->($-[0], do { (my $t = $&) =~ s/\s//g; $t }); }

    for my $at (sort { $a <=> $b } keys %hit) {
        my $line = substr($text, 0, $at) =~ tr/\n//;
        (my $shown = $lines[$line]) =~ s/^\s+|\s+$//g;
        print "$file:", $line + 1, ": $hit{$at}: $shown\n";
    }
}
')
[ $? -eq 0 ] || { echo "check-files: cannot read the sources of $root" >&2; exit 2; }

# Hits the allow-list excuses. An entry is "<path> <call> <why>" on one line
# and, on the next, indented, the text of the one line it excuses, as the
# source has it (spaces around it aside). An entry names the line by its text,
# not its number: edits elsewhere in the file leave it in force, while an edit
# of the excused line itself makes it excuse nothing, so that the changed call
# is looked at again. An entry excuses one line; two lines of the same text
# take two entries.
status=0
raw=0
declare -A allowed
declare -A said
entries=()
pending=
close_entry() {
    if [ -n "$pending" ]; then
        echo "check-files: $allow: \"$pending\" names no line (the line's text, indented, on the next line)" >&2
        status=1
    fi
    pending=
}
while IFS= read -r entry; do
    [[ $entry =~ ^[[:space:]]*(#|$) ]] && continue
    if [[ $entry =~ ^[[:space:]]+(.*[^[:space:]])[[:space:]]*$ ]]; then
        if [ -z "$pending" ]; then
            echo "check-files: $allow: \"${BASH_REMATCH[1]}\" is a line's text with no entry before it" >&2
            status=1
            continue
        fi
        if [ -z "$pending_key" ]; then
            pending=
            continue
        fi
        key="$pending_key"$'\t'"${BASH_REMATCH[1]}"
        [ -n "${allowed[$key]+set}" ] || entries+=("$key")
        allowed[$key]=$(( ${allowed[$key]:-0} + 1 ))
        said[$key]="$pending"
        pending=
        continue
    fi
    close_entry
    read -r path call why <<<"$entry"
    pending="$entry"
    pending_key="$path"$'\t'"$call"
    if [ -z "$why" ]; then
        echo "check-files: $allow: \"$entry\" says no reason" >&2
        status=1
        pending_key=
    fi
done <"$allow"
close_entry

while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    if [[ $hit =~ ^([^:]+):[0-9]+:\ ([^ ]+):\ (.*)$ ]]; then
        key="${BASH_REMATCH[1]}"$'\t'"${BASH_REMATCH[2]}"$'\t'"${BASH_REMATCH[3]}"
        if [ "${allowed[$key]:-0}" -gt 0 ]; then
            allowed[$key]=$(( allowed[$key] - 1 ))
            continue
        fi
    fi
    echo "$hit"
    raw=1
done <<<"$hits"

for key in "${entries[@]}"; do
    if [ "${allowed[$key]}" -gt 0 ]; then
        echo "check-files: $allow: \"${said[$key]}\" (${key##*$'\t'}) excuses nothing; remove it" >&2
        status=1
    fi
done

if [ $raw -ne 0 ]; then
    status=1
    echo "check-files: files are written, made, renamed or removed, or local sockets named, outside the file layer (platform/paths," \
        "platform/userdata, launch/disk, replay/support/LibraryFiles); use it, or name the exception and why in" \
        "scripts/check-files.allow" >&2
fi
[ $status -eq 0 ] || exit 1
exit 0
