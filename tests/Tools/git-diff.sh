#!/bin/sh
# kestrel-json as git's diff driver of *.kestrel.json files, in a real repository, with the lines
# of docs/kestrel-json.md: git diff, git diff --cached, git log -p --ext-diff and git show
# --ext-diff show a changed document member by member, as kestrel-json diff prints it, a renamed
# one under both names; an added or removed document whole; a broken one as text after a one-line note, and nothing fails. Then
# the guide's pre-commit hook: a broken staged document refuses the commit, a good one passes.
#
# git-diff.sh KESTREL_JSON GOLDEN_COMPONENT GUIDE WORK_FOLDER
set -eu
tool=$1
golden=$2
guide=$3
work=$4
python=/usr/bin/python3

rm -rf "$work"
mkdir -p "$work/bin"
cd "$work"
# The guide's lines name kestrel-json on PATH.
ln -s "$tool" bin/kestrel-json
PATH=$work/bin:$PATH
export PATH
mkdir repository
cd repository
git init -q -b main .
git config user.name "Diff Test"
git config user.email "diff@example.invalid"
git config commit.gpgsign false
git config core.pager cat
# The two lines of docs/kestrel-json.md.
echo '*.kestrel.json diff=kestrel' >> .gitattributes
git config diff.kestrel.command 'kestrel-json git-diff'

fail() {
    echo "git-diff.sh: $*" >&2
    exit 1
}

document="lib/a b/pump.kestrel.json"
mkdir -p "lib/a b"
cp "$golden" "$document"
git add .gitattributes "$document"
git commit -q -m base
$python - "$document" <<'PY'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    document = json.load(f)
document["record"]["Text1"] = "a \"quoted\" text"
document["record"]["Specifications"]["S"]["Parameters"]["a"]["Value"] = "2.5"
with open(path, "w", encoding="utf-8") as f:
    json.dump(document, f, ensure_ascii=False, indent=2)
PY
# What git must show: the header, then kestrel-json diff's own lines.
git show HEAD:"$document" > ../before.json
status=0
kestrel-json diff ../before.json "$document" > ../lines.txt || status=$?
[ "$status" = 1 ] || fail "kestrel-json diff found no differences"
{ echo "diff --git a/$document b/$document"; cat ../lines.txt; } > ../expected.txt
grep -q '^/record/Text1 changed ".*" -> "a \\"quoted\\" text"$' ../expected.txt || fail "no Text1 line"

git diff > ../diff.txt || fail "git diff failed"
cmp ../diff.txt ../expected.txt || { cat ../diff.txt; fail "git diff does not show the members"; }
git add "$document"
git diff --cached > ../cached.txt || fail "git diff --cached failed"
cmp ../cached.txt ../expected.txt || { cat ../cached.txt; fail "git diff --cached does not show the members"; }
git commit -q -m "a text and a value"
git log -p --ext-diff -1 > ../log.txt || fail "git log -p failed"
tail -n "$(wc -l < ../expected.txt)" ../log.txt | cmp - ../expected.txt ||
    { cat ../log.txt; fail "git log -p --ext-diff does not show the members"; }
git show --ext-diff > ../show.txt || fail "git show failed"
tail -n "$(wc -l < ../expected.txt)" ../show.txt | cmp - ../expected.txt ||
    { cat ../show.txt; fail "git show --ext-diff does not show the members"; }

# Added and removed: whole, as git shows them.
cp "$golden" added.kestrel.json
git add added.kestrel.json
git diff --cached > ../added.txt || fail "git diff --cached of an added document failed"
head -5 ../added.txt | grep -q '^+++ b/added.kestrel.json$' || { cat ../added.txt; fail "no header of the added file"; }
grep -q '^new file mode 100644$' ../added.txt || fail "the added file is not shown as new"
[ "$(grep -c '^+' ../added.txt)" = "$(($(wc -l < "$golden") + 1))" ] || fail "the added file is not shown whole"
git commit -q -m added
git rm -q added.kestrel.json
git diff --cached > ../removed.txt || fail "git diff --cached of a removed document failed"
grep -q '^deleted file mode 100644$' ../removed.txt || { cat ../removed.txt; fail "the removed file is not shown as removed"; }
grep -q '^--- a/added.kestrel.json$' ../removed.txt || fail "the removed file is not named"
git commit -q -m removed

# A rename with a change: both names in the header, git's own rename lines, then the members.
git mv "$document" "lib/a b/renamed.kestrel.json"
$python - "lib/a b/renamed.kestrel.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    document = json.load(f)
document["record"]["Text2"] = "renamed"
with open(path, "w", encoding="utf-8") as f:
    json.dump(document, f, ensure_ascii=False, indent=2)
PY
git add -A
git diff --cached -M > ../renamed.txt || fail "git diff --cached -M failed"
head -1 ../renamed.txt | grep -qx "diff --git a/$document b/lib/a b/renamed.kestrel.json" ||
    { cat ../renamed.txt; fail "the rename's header does not give both names"; }
grep -qx "rename to lib/a b/renamed.kestrel.json" ../renamed.txt || fail "git's rename lines are not shown"
grep -q '^/record/Text2 changed ".*" -> "renamed"$' ../renamed.txt || fail "the renamed document's change is not shown"
git reset -q --hard

# A document that does not read: the note, then the text as git shows it; git goes on.
printf '{"format": "KestrelCore",\n  "version": 1 "type"}\n' > "$document"
git diff > ../broken.txt || fail "git diff of a broken document failed"
head -1 ../broken.txt | grep -q "^lib/a b/pump\\.kestrel\\.json (after):2:16: error: " ||
    { cat ../broken.txt; fail "no note on the broken document"; }
sed -n 2p ../broken.txt | grep -q "^diff --git a/lib/a b/pump.kestrel.json b/lib/a b/pump.kestrel.json$" ||
    fail "the broken document's text has no header naming it"
grep -q '^+  "version": 1 "type"}$' ../broken.txt || fail "the broken document's text is not shown"
grep -q 'git-blob\|\.merge_file' ../broken.txt && fail "git's temporary names are shown"
git checkout -q -- "$document"

# The guide's pre-commit hook, as it stands there.
sed -n '/^<!-- the hook that tests\/Tools\/git-diff.sh installs/,/^```$/p' "$guide" | sed '1,2d;$d' > .git/hooks/pre-commit
grep -q 'kestrel-json check' .git/hooks/pre-commit || fail "no hook found in $guide"
chmod +x .git/hooks/pre-commit
printf '{"format": "KestrelCore",\n  "version": 1 "type"}\n' > "lib/a b/bad.kestrel.json"
git add "lib/a b/bad.kestrel.json"
if git commit -q -m "a broken document" 2> ../hook.txt; then
    fail "the hook let a broken document through"
fi
cat ../hook.txt
grep -q "^lib/a b/bad\\.kestrel\\.json:2:16: error: " ../hook.txt || fail "the hook does not name the broken document"
# What is staged counts, not the working tree: a good file staged broken is still refused.
cp "$golden" "lib/a b/bad.kestrel.json"
if git commit -q -m "a broken document" 2> /dev/null; then
    fail "the hook checked the working tree, not what is staged"
fi
git add "lib/a b/bad.kestrel.json"
git commit -q -m "a good document" || fail "the hook refused a good document"
echo "git-diff.sh: git shows the members, and the hook refuses a broken document"
