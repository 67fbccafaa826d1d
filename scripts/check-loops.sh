#!/usr/bin/env bash
# Fails when a counting loop runs on a counter narrower than int: compared
# with a bound it may never exceed, it wraps and the loop never ends (a count
# of 32767 read from a file is enough). Flagged: a `for` that declares such a
# counter (also as `auto i = int16_t{0}`), and a `for`, `while` or `do` loop
# that compares and steps a narrow variable declared before it. Range-for over
# narrow values and pointer walks are not counting loops and pass.
# Usage: check-loops.sh [folder ...]   (default: the product sources)
set -uo pipefail
cd "$(dirname "$0")/.."

folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(client launch platform replay)

files=$(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
status=$?
if [ $status -ne 0 ] || [ -z "$files" ]; then
    echo "check-loops: cannot search ${folders[*]}" >&2
    exit 2
fi

# Reads each file whole, with comments and literals blanked (lines kept), and
# prints file:line:text for every loop on a narrow counter.
hits=$(echo "$files" | perl -e '
use strict;
use warnings;

my $narrow = qr/(?:std::)?(?:u?int(?:8|16)_t|q(?:u)?int(?:8|16)|u(?:char|short)|(?:(?:un)?signed\s+)?(?:char|short)(?:\s+int)?)/;
my $declared = qr/(?:const\s+)?$narrow\s+(\w+)\s*[={;]|\bauto\s+(\w+)\s*=\s*(?:$narrow\s*[{(]|static_cast\s*<\s*$narrow\s*>)/;

# The text between the bracket at $open and its partner; undef when unmatched.
sub inside {
    my ($text, $open, $left, $right) = @_;
    my $depth = 0;
    for (my $i = $open; $i < length $text; ++$i) {
        my $c = substr($text, $i, 1);
        ++$depth if $c eq $left;
        --$depth if $c eq $right;
        return substr($text, $open + 1, $i - $open - 1) if $depth == 0;
    }
    return undef;
}

# Where the block around $at ends.
sub block_end {
    my ($text, $at) = @_;
    my $depth = 0;
    for (my $i = $at; $i < length $text; ++$i) {
        my $c = substr($text, $i, 1);
        ++$depth if $c eq "{";
        if ($c eq "}") {
            return $i if $depth == 0;
            --$depth;
        }
    }
    return length $text;
}

# The statement after a loop head ending before $at: a block or up to its ";".
sub body_after {
    my ($text, $at) = @_;
    my $rest = substr($text, $at);
    if ($rest =~ /^\s*\{/) {
        my $open = $at + $-[0] + length($&) - 1;
        return inside($text, $open, "{", "}") // "";
    }
    return $rest =~ /^([^;]*;)/ ? $1 : "";
}

sub steps { my ($code, $name) = @_; return $code =~ /(?:\+\+|--)\s*\b$name\b|\b$name\b\s*(?:\+\+|--|[-+]=)/; }
sub compares { my ($code, $name) = @_; return $code =~ /\b$name\b\s*(?:[<>]=?|!=)|(?:[<>]=?|!=)\s*\b$name\b/; }

while (my $file = <STDIN>) {
    chomp $file;
    open(my $in, "<", $file) or die "cannot read $file\n";
    local $/;
    my $original = <$in>;
    close $in;
    my @lines = split /\n/, $original, -1;
    # Comments and literals become spaces; line breaks stay.
    (my $text = $original) =~ s{//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27}{
        (my $blank = $&) =~ s/[^\n]/ /g; $blank }gse;

    # Narrow variables with the stretch of text where they are visible.
    # (A counter declared in a loop head is judged with its loop.)
    my @narrow;
    while ($text =~ /$declared/g) {
        my ($name, $from, $end) = (defined $1 ? $1 : $2, $-[0], $+[0]);
        next if substr($text, $from > 16 ? $from - 16 : 0, $from > 16 ? 16 : $from) =~ /\bfor\s*\(\s*$/;
        push @narrow, [$name, $from, block_end($text, $end)];
    }
    my %flagged;
    while ($text =~ /\b(for|while)\s*\(/g) {
        my ($kind, $at, $open) = ($1, $-[0], $+[0] - 1);
        my $head = inside($text, $open, "(", ")");
        next unless defined $head;
        my $after = $open + length($head) + 2;
        my ($condition, $step, $body);
        if ($kind eq "for") {
            my @parts = split /;/, $head, -1;
            next unless @parts == 3;
            if ($parts[0] =~ /^\s*$declared/) {
                $flagged{$at} = 1;
                next;
            }
            ($condition, $step, $body) = ($parts[1], $parts[2], body_after($text, $after));
        } else {
            $condition = $head;
            $step = "";
            if (substr($text, $after) =~ /^\s*;/) {
                # The end of a do loop: its body is the block just before.
                my $close = rindex(substr($text, 0, $at), "}");
                my $depth = 0;
                my $start = $close;
                for (; $start >= 0; --$start) {
                    my $c = substr($text, $start, 1);
                    ++$depth if $c eq "}";
                    --$depth if $c eq "{";
                    last if $depth == 0;
                }
                $body = $start >= 0 ? substr($text, $start, $close - $start + 1) : "";
            } else {
                $body = body_after($text, $after);
            }
        }
        for my $variable (@narrow) {
            my ($name, $from, $to) = @$variable;
            next unless $at > $from && $at < $to;
            # A counter of the loop'"'"'s own, whatever its name, is not this one.
            next if $kind eq "for" && $head =~ /^[^;]*\b\w+\s+$name\s*[={]/;
            if (compares($condition, $name) && steps("$condition;$step;$body", $name)) {
                $flagged{$at} = 1;
                last;
            }
        }
    }
    for my $at (sort { $a <=> $b } keys %flagged) {
        my $line = () = substr($text, 0, $at) =~ /\n/g;
        print "$file:", $line + 1, ":", $lines[$line], "\n";
    }
}
')
status=$?
if [ $status -ne 0 ]; then
    echo "check-loops: cannot search ${folders[*]}" >&2
    exit 2
fi
if [ -n "$hits" ]; then
    echo "$hits"
    echo "check-loops: count with int; a narrow counter can wrap before it reaches its bound" >&2
    exit 1
fi
exit 0
