#!/usr/bin/env bash
# Runs a Windows program under wine64 as scripts/check-windows.sh has every program of the suites
# run (its CMAKE_CROSSCOMPILING_EMULATOR: CTest's starts of the test programs, GoogleTest's test
# discovery, the runs of kestrel-json and the checks that start a suite themselves), starting
# again a process that wine never started.
#
# Usage: scripts/wine-run.sh PROGRAM [ARGUMENT ...]
#
# Now and then wine fails to start a process: its loader cannot place the page it shares with the
# wine server, and it exits with 1 before the program's first instruction. With wine's messages
# off (WINEDEBUG=-all) nothing is printed, so to CTest such a test "failed" in no time with no
# output, as one that failed for real may. With the error messages of wine's "virtual" channel on
# (WINEDEBUG=-all,err+virtual, as check-windows.sh sets it), the loader says
#   err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018
# and that line is the whole of the start's standard error. Such a start, and only such a one, is made
# again, up to five starts in all; its line is kept from the program's standard error and written
# to the file KESTREL_WINE_NOT_STARTED names (when it is set), one line per start that failed, for
# check-windows.sh to count. A program that started is never run again, however it ended: the
# status returned is its own.
set -uo pipefail

wine=${KESTREL_WINE:-/usr/lib/wine/wine64}
starts=5
not_started_log=${KESTREL_WINE_NOT_STARTED:-/dev/null}
# The loader's line, and how it is told apart from a program's own text: it is the whole of the
# standard error of a start that exits with 1.
not_started='^err:virtual:[a-z_]+ wine: failed to map the shared user data: [0-9a-f]+$'

[ $# -ge 1 ] || { echo "Usage: $0 PROGRAM [ARGUMENT ...]" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
seen=$work/seen
mkfifo "$work/stderr" || exit 2

for ((start = 1; ; start++)); do
    : >"$seen"
    # Standard error passes through as it comes, but for the loader's line: perl notes it in $seen
    # and notes "other" there if anything else comes, so that only a start whose whole standard
    # error is that line counts as not started.
    perl -e '
        $| = 1;
        open(my $seen, ">>", $ARGV[0]) or die "$ARGV[0]: $!\n";
        $seen->autoflush(1);
        my $other = 0;
        while (my $line = <STDIN>) {
            (my $text = $line) =~ s/\r?\n\z//;
            if ($text =~ /$ARGV[1]/) {
                print $seen "not started: $text\n";
            } else {
                print STDERR $line;
                print $seen "other\n" unless $other++;
            }
        }' "$seen" "$not_started" <"$work/stderr" &
    filter=$!
    # wine is stopped with this script: a timeout of CTest's kills the script alone.
    setpriv --pdeathsig KILL "$wine" "$@" 2>"$work/stderr"
    status=$?
    # The filter has written all it read before the start is judged.
    wait "$filter"
    if [ "$status" -ne 1 ] || grep -qx other "$seen" || ! grep -q '^not started: ' "$seen"; then
        # It started: a line of the loader's among its output (of a process it started) is its own.
        sed -n 's/^not started: //p' "$seen" >&2
        exit "$status"
    fi
    message=$(sed -n 's/^not started: //p' "$seen" | head -n 1)
    if [ "$start" -ge "$starts" ]; then
        echo "wine-run: wine did not start $1 in $starts starts: $message" >&2
        echo "$1: start $start of $starts not started (the last): $message" >>"$not_started_log"
        exit "$status"
    fi
    echo "$1: start $start of $starts not started, started again: $message" >>"$not_started_log"
done
