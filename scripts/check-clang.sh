#!/usr/bin/env bash
# check-clang.sh [build folder [source folder ...]]: parses the C++
# translation units of a built tree (default build/asan, configured and built
# with GCC) with clang's front end, so that code GCC takes and clang 14
# refuses fails here rather than in the first clang build. By default the
# units of every source folder: the programs, libraries, stand-ins, harnesses,
# tests and benchmarks; name source folders, "." for all, to parse fewer.
# Each unit is parsed with its own include folders, definitions and language
# standard; code generation, the sanitizers and GCC's precompiled header are
# left out. Qt's, the standard library's and the test frameworks' headers
# are parsed once into a clang precompiled header that every unit loads:
# parsing them again for each unit would cost several times the whole check
# (for the tests, about twenty minutes more on two cores). So a source that
# misses an include of Qt's still parses here, as it compiles in the
# sanitizer build. Files moc generated are not ours and are skipped.
# KORVATH_JOBS sets how many units are parsed at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/asan}
shift || true
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(client launch platform replay testkit fuzz assets tests bench)
database=$build/compile_commands.json
[ -f "$database" ] || { echo "check-clang: no $database (configure and build $build first)" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "check-clang: clang++ is not installed (scripts/install-deps.sh)" >&2; exit 2; }

work=$build/clang-check
rm -rf "$work"
mkdir -p "$work"

# The outside headers the sources include, all in one header.
grep -rhoE '^#include <[^>]+>' "${folders[@]}" --include='*.cpp' --include='*.h' --exclude-dir=build |
  sed -E 's/^#include <([^>]+)>$/\1/' | grep -E '^(Q[A-Za-z]*|gtest/.*|gmock/.*|benchmark/.*|[a-z_]+)$' |
  sort -u | sed -E 's/.*/#include <&>/' >"$work/outside.h"

exec perl -MCwd -MJSON::PP -MText::ParseWords -e '
use strict;
use warnings;
my ($database, $work, $jobs, @folders) = @ARGV;
my $source = Cwd::getcwd();
# Each unit is parsed in its own folder.
$work = Cwd::abs_path($work);
# The units whose file (for a batch of a test program, whose first file)
# lies in one of the folders.
my @wanted = map { $_ eq "." ? qr{^\Q$source/\E} : qr{^\Q$source/$_/\E} } @folders;
my $units = decode_json(do { local $/; open(my $in, "<", $database) or die "cannot read $database\n"; <$in> });

# Every unit parses with these on top of its own folders, definitions and
# standard: one position-independent mode, threads on and the default
# visibility, as the precompiled header was made. Warnings are left to the
# GCC build.
my @common = ("-fsyntax-only", "-fPIC", "-pthread", "-w");
my (%systemFolders, @checks);
for my $unit (@$units) {
    my $file = $unit->{file};
    next unless $file =~ /\.(cpp|cc|cxx)$/;
    next if $file =~ m{_autogen/|/CMakeFiles/korvath_pch_};
    my $origin = $file;
    if ($file =~ m{_batches/batch_\d+\.cpp$} && open(my $batch, "<", $file)) {
        local $/;
        my ($first) = <$batch> =~ /#include "([^"]+)"/;
        $origin = "$source/$first" if defined $first;
    }
    next unless grep { ($origin // "") =~ $_ } @wanted;
    my @words = shellwords($unit->{command});
    shift @words;
    my @arguments;
    for (my $i = 0; $i < @words; ++$i) {
        my $word = $words[$i];
        if ($word eq "-o" || $word eq "-include") { ++$i; next; }
        next if $word eq "-c" || $word eq $file;
        next if $word =~ /^-(f(no-)?sanitize|g|fno-omit-frame-pointer|W|pthread$|fPI[CE]$|fvisibility)/;
        if ($word eq "-isystem") { $systemFolders{$words[$i + 1]} = 1; }
        push @arguments, $word;
    }
    push @checks, [$unit->{directory}, $file, @arguments];
}

my $pch = "$work/outside.pch";
my @systemIncludes = map { ("-isystem", $_) } sort keys %systemFolders;
# Templates the headers instantiate are instantiated once, in the header,
# instead of again at the end of every unit.
system("clang++", "-std=c++20", "-fPIC", "-pthread", "-w", @systemIncludes, "-fpch-instantiate-templates",
       "-x", "c++-header", "$work/outside.h", "-o", $pch) == 0 or die "check-clang: cannot precompile the outside headers\n";

my (%running, @failed);
my $next = 0;
while ($next < @checks || %running) {
    while ($next < @checks && keys(%running) < $jobs) {
        my ($directory, $file, @arguments) = @{$checks[$next]};
        my $log = "$work/unit-$next.log";
        my $pid = fork() // die "cannot fork\n";
        if ($pid == 0) {
            chdir $directory or die "cannot enter $directory\n";
            open(STDOUT, ">", $log) or die;
            open(STDERR, ">&", \*STDOUT) or die;
            exec("clang++", @arguments, @common, "-include-pch", $pch, $file) or die "cannot run clang++\n";
        }
        $running{$pid} = [$file, $log];
        ++$next;
    }
    my $pid = wait();
    my ($file, $log) = @{delete $running{$pid}};
    if ($? != 0) {
        push @failed, $file;
        # A header clang refuses fails every unit that includes it: the
        # first few say why.
        if (@failed <= 5) {
            open(my $in, "<", $log) or die;
            print STDERR <$in>;
        }
    }
}
printf "check-clang: %d units parsed, %d refused\n", scalar(@checks), scalar(@failed);
print STDERR "check-clang: refused by clang: $_\n" for @failed;
exit(@failed ? 1 : 0);
' "$database" "$work" "${KORVATH_JOBS:-$(nproc)}" "${folders[@]}"
