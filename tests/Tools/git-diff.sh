#!/bin/sh
# kestrel-json as git's diff driver of *.kestrel.json files, in a real repository, with the lines
# of docs/kestrel-json.md: git diff, git diff --cached, git log -p --ext-diff and git show
# --ext-diff show a changed document member by member, as kestrel-json diff prints it, a renamed
# one under both names; an added or removed document whole; a broken one as text after a one-line
# note, and nothing fails. git log -p and git show, which run the textconv instead, show each
# changed member as a removed and an added line that read back to diff's values, an added or
# removed document as all its members, a broken one as it is after a one-line note. Then the
# guide's pre-commit hook: a broken staged document refuses the commit, a good one passes.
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
# The lines of docs/kestrel-json.md.
sed -n '/^<!-- the lines that tests\/Tools\/git-diff.sh runs/,/^```$/p' "$guide" | sed '1,2d;$d' > ../setup.sh
grep -q 'diff.kestrel.textconv' ../setup.sh || { cat ../setup.sh; echo "git-diff.sh: no diff lines in $guide" >&2; exit 1; }
. ../setup.sh

fail() {
    echo "git-diff.sh: $*" >&2
    exit 1
}

# members SHOWN DIFF: the member lines ("-PLACE STRING", "+PLACE STRING") of git's output SHOWN
# are exactly the values of kestrel-json diff's lines DIFF, each read back: for a changed place
# its value before removed and after added, for an added one added, a removed one removed.
members() {
    $python - "$1" "$2" <<'PY' || { cat "$1"; fail "$1 does not show the members of $2"; }
import json, sys
decoder = json.JSONDecoder()

def string(text, at):
    value, end = decoder.raw_decode(text, at)
    assert isinstance(value, str), text
    return value, end

def shown(path):
    lines = []
    for line in open(path, encoding="utf-8").read().split("\n"):
        if line[:2] in ("-/", "+/"):
            place, _, rest = line[1:].partition(" ")
            value, end = string(rest, 0)
            assert end == len(rest), line  # one value, nothing after it
            lines.append((line[0], place, value))
    return sorted(lines)

def expected(path):
    lines = []
    for line in open(path, encoding="utf-8").read().splitlines():
        place, _, rest = line.partition(" ")
        what, _, rest = rest.partition(" ")
        value, end = string(rest, 0)
        if what == "changed":
            lines.append(("-", place, value))
            lines.append(("+", place, string(rest, end + len(" -> "))[0]))
        else:
            lines.append(({"added": "+", "removed": "-"}[what], place, value))
    return sorted(lines)

got, want = shown(sys.argv[1]), expected(sys.argv[2])
if got != want or not want:
    print("shown:", got, "\nexpected:", want, file=sys.stderr)
    sys.exit(1)
PY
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
document["record"]["Number"] += 1
document["record"]["Specifications"]["S"]["Parameters"]["a"]["Value"] = "2.5"
# A key whose place escapes "/", "~" and a space, and a text holding a line separator.
document["record"]["ParameterDefinitions"]["Kind"]["EnumValues"]["a/b~c d"] = "x\u2028y"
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
grep -q '^/record/ParameterDefinitions/Kind/EnumValues/a~1b~0c\\u0020d added "x\\u2028y"$' ../expected.txt ||
    { cat ../expected.txt; fail "no line of the added enum value"; }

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
# Without --ext-diff: git's line diff of the textconv's lines, a changed member a -/+ pair.
git log -p -1 > ../log-textconv.txt || fail "git log -p failed"
members ../log-textconv.txt ../lines.txt
git show > ../show-textconv.txt || fail "git show failed"
members ../show-textconv.txt ../lines.txt
grep -q '^-/record/Text1 ' ../show-textconv.txt || fail "git show shows no removed Text1 line"
# The pair of a place stands together, as git's line diff sees one line changed.
grep -A1 '^-/record/Text1 ' ../show-textconv.txt | tail -1 | grep -q '^+/record/Text1 "a \\"quoted\\" text"$' ||
    { cat ../show-textconv.txt; fail "the Text1 pair does not stand together"; }

# Added and removed: whole, as git shows them.
cp "$golden" added.kestrel.json
git add added.kestrel.json
git diff --cached > ../added.txt || fail "git diff --cached of an added document failed"
head -5 ../added.txt | grep -q '^+++ b/added.kestrel.json$' || { cat ../added.txt; fail "no header of the added file"; }
grep -q '^new file mode 100644$' ../added.txt || fail "the added file is not shown as new"
[ "$(grep -c '^+' ../added.txt)" = "$(($(wc -l < "$golden") + 1))" ] || fail "the added file is not shown whole"
git commit -q -m added
# In git show, all its members added, as diff prints a document against nothing but its envelope.
kestrel-json git-textconv added.kestrel.json > ../added-members.txt
git show > ../show-added.txt || fail "git show of an added document failed"
grep -q '^new file mode 100644$' ../show-added.txt || fail "git show does not show the added file as new"
grep '^[-+]/' ../show-added.txt > ../show-added-members.txt || true
sed 's/^/+/' ../added-members.txt | cmp - ../show-added-members.txt ||
    { cat ../show-added.txt; fail "git show does not show the added file whole, as its members"; }
git rm -q added.kestrel.json
git diff --cached > ../removed.txt || fail "git diff --cached of a removed document failed"
grep -q '^deleted file mode 100644$' ../removed.txt || { cat ../removed.txt; fail "the removed file is not shown as removed"; }
grep -q '^--- a/added.kestrel.json$' ../removed.txt || fail "the removed file is not named"
git commit -q -m removed
git log -p -1 > ../log-removed.txt || fail "git log -p of a removed document failed"
grep '^[-+]/' ../log-removed.txt > ../log-removed-members.txt || true
sed 's/^/-/' ../added-members.txt | cmp - ../log-removed-members.txt ||
    { cat ../log-removed.txt; fail "git log -p does not show the removed file whole, as its members"; }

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
# Committed, in git log -p and git show: the members before, removed; the note and the text after,
# added; git goes on.
git commit -q -a -m broken
for command in "log -p -1" "show"; do
    # shellcheck disable=SC2086 # the command's words
    git $command > ../broken-textconv.txt || fail "git $command of a broken document failed"
    grep -q '^+pump\.kestrel\.json:2:16: error: ' ../broken-textconv.txt ||
        { cat ../broken-textconv.txt; fail "git $command gives no note on the broken document"; }
    grep -A1 '^+pump\.kestrel\.json:2:16: error: ' ../broken-textconv.txt | tail -1 |
        grep -q '^+{"format": "KestrelCore",$' || fail "git $command does not show the broken text after the note"
    grep -q '^+  "version": 1 "type"}$' ../broken-textconv.txt || fail "git $command does not show the broken text"
    grep -q '^-/record/Text1 "a \\"quoted\\" text"$' ../broken-textconv.txt ||
        fail "git $command does not show the good document before as its members"
    grep -q 'git-blob' ../broken-textconv.txt && fail "git $command shows git's temporary names"
done
git reset -q --hard HEAD~1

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
