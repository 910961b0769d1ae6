#!/bin/sh
# kestrel-json writing into a folder it may not write: a merge's report there, OURS there (the
# file writable, its folder not, so no temporary can be made beside it), and format -o there. Each
# exits 2 naming the file, leaves every target as it was and nothing behind. As root every folder
# is writable, so the command runs as the unprivileged user 65534 then (setpriv); where it cannot
# run so, the test is skipped (exit 77).
#
# read-only-folder.sh KESTREL_JSON DATA_FOLDER WORK_FOLDER
set -eu
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd)
work=$3

fail() {
    echo "read-only-folder.sh: $*" >&2
    exit 1
}

run=
if [ "$(id -u)" = 0 ]; then
    run="setpriv --reuid=65534 --regid=65534 --clear-groups"
    if ! $run "$tool" --version > /dev/null 2>&1; then
        echo "read-only-folder.sh: skipped: kestrel-json cannot be run as user 65534 here (setpriv, or a folder it cannot enter)"
        exit 77
    fi
fi

[ ! -d "$work" ] || chmod -R u+w "$work"
rm -rf "$work"
mkdir -p "$work/writable" "$work/read-only"
cp "$data/merge-base.json" "$data/merge-ours.json" "$data/merge-theirs.json" "$data/legend-compact.json" "$work/writable/"
cp "$data/merge-ours.json" "$work/read-only/ours.json"
chmod 777 "$work/writable"
chmod 666 "$work/writable/merge-ours.json" "$work/read-only/ours.json"
chmod 555 "$work/read-only"
# What the run as that user would find it may not write, it may not write as itself either.
if [ -n "$run" ] && $run sh -c ": > '$work/read-only/probe'" 2> /dev/null; then
    fail "user 65534 can write $work/read-only: the test would prove nothing"
fi

# case NAME WHO-IS-NAMED ARGUMENTS...: exit status 2, one line naming the file and permission.
case_() {
    name=$1
    named=$2
    shift 2
    status=0
    # shellcheck disable=SC2086 # $run is the words of a command, or nothing
    $run "$tool" "$@" > "$work/$name.out" 2> "$work/$name.err" || status=$?
    [ "$status" = 2 ] || { cat "$work/$name.err"; fail "$name: exit status $status, expected 2"; }
    grep -q "^kestrel-json: [^ ]*$named: cannot be written: permission denied\$" "$work/$name.err" ||
        { cat "$work/$name.err"; fail "$name: no line naming $named and the permission"; }
    cmp "$work/writable/merge-ours.json" "$data/merge-ours.json" || fail "$name: OURS was replaced"
    cmp "$work/read-only/ours.json" "$data/merge-ours.json" || fail "$name: OURS in the folder was replaced"
    [ "$(ls -A "$work/read-only")" = ours.json ] || { ls -A "$work/read-only"; fail "$name: left a file in the folder"; }
    [ "$(ls -A "$work/writable" | wc -l)" = 4 ] || { ls -A "$work/writable"; fail "$name: left a file behind"; }
}

cd "$work/writable"
case_ report report.json merge --report "$work/read-only/report.json" merge-base.json merge-ours.json merge-theirs.json
case_ ours ours.json merge merge-base.json "$work/read-only/ours.json" merge-theirs.json
case_ format out.json format -o "$work/read-only/out.json" legend-compact.json
echo "read-only-folder.sh: every write into a read-only folder refused, every target as it was"
