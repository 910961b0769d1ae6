#!/bin/sh
# A real `git mergetool --tool=kestrel` on a conflicting merge of a component document, with the
# two lines the README gives, the browser a stand-in that drives the page over HTTP: left, the
# document stays conflicted and unchanged; submitted, it holds the library's merge with the same
# resolutions, byte for byte, and git takes the merge as resolved.
#
# git-mergetool.sh KESTREL_JSON RESOLVED_MERGE WORK_FOLDER
set -eu
tool=$1
helper=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/mergetool
python=/usr/bin/python3

fail() {
    echo "git-mergetool.sh: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/repository"
cd "$work/repository"
git init -q -b main .
git config user.name "Mergetool Test"
git config user.email "mergetool@example.invalid"
git config commit.gpgsign false
# The README's two lines.
git config mergetool.kestrel.cmd "\"$tool\" mergetool \"\$BASE\" \"\$LOCAL\" \"\$REMOTE\" \"\$MERGED\""
git config mergetool.kestrel.trustExitCode true
git config mergetool.keepBackup false

cp "$fixtures/component-base.json" component.json
git add component.json
git commit -q -m base
git checkout -q -b theirs
cp "$fixtures/component-theirs.json" component.json
git commit -q -am theirs
git checkout -q main
cp "$fixtures/component-ours.json" component.json
git commit -q -am ours
if git merge -q --no-edit theirs >/dev/null 2>&1; then
    fail "the merge went through"
fi
git ls-files -u | grep -q component.json || fail "git does not hold the document as conflicting"
cp component.json "$work/conflicted.json"

# $BROWSER names a program: a script that runs the stand-in.
printf '#!/bin/sh\nexec %s %s "$@"\n' "$python" "$here/mergetool/browser_stand_in.py" >"$work/browser"
chmod +x "$work/browser"
export BROWSER="$work/browser"

# Left: git reports the merge unresolved, the document as it was.
if KESTREL_STAND_IN=leave git mergetool -y --tool=kestrel component.json >"$work/left.out" 2>&1; then
    cat "$work/left.out"
    fail "git mergetool took a left page as resolved"
fi
cmp -s component.json "$work/conflicted.json" || fail "leaving changed the document"
git ls-files -u | grep -q component.json || fail "leaving resolved the document"

# Submitted: the document is the library's merge with the resolutions, and resolved for git.
KESTREL_STAND_IN=submit KESTREL_STAND_IN_VALUE="typed by the user" KESTREL_STAND_IN_LOG="$work/resolutions.bin" \
    git mergetool -y --tool=kestrel component.json >"$work/submitted.out" 2>&1 ||
    { cat "$work/submitted.out"; fail "git mergetool failed"; }
"$helper" "$fixtures/component-base.json" "$fixtures/component-ours.json" "$fixtures/component-theirs.json" \
    "$work/expected.json" "$work/resolutions.bin" || fail "resolved-merge failed"
cmp component.json "$work/expected.json" || fail "the document is not the library's merge"
[ -z "$(git ls-files -u)" ] || fail "git still holds the document as conflicting"
git commit -q --no-edit || fail "the merge cannot be committed"
git log -1 --format=%P | grep -q ' ' || fail "no merge commit"
"$tool" check component.json || fail "no valid document"
grep -q '"typed by the user"' component.json || fail "the typed value is not in the document"
echo "git-mergetool.sh: left and submitted as expected"
