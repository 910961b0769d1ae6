#!/bin/sh
# A real `git merge` of two branches that edited component documents, with kestrel-json configured
# as the merge driver of *.kestrel.json files as docs/kestrel-json.md shows: a clean merge gives
# the merged document and a clean exit; a conflicting one stops the merge with each conflict on a
# line naming its file, a report per file, and each document still a valid stored form (ours at
# the conflict). A broken side is named by the file's path, never git's temporary name; -X theirs
# does not reach a driver, and the --prefer line resolves the conflicts as theirs.
#
# git-merge.sh KESTREL_JSON GOLDEN_COMPONENT WORK_FOLDER
set -eu
tool=$1
golden=$2
work=$3
python=/usr/bin/python3

rm -rf "$work"
mkdir -p "$work"
cd "$work"
git init -q -b main .
git config user.name "Merge Test"
git config user.email "merge@example.invalid"
git config commit.gpgsign false
# The lines of docs/kestrel-json.md, with a report beside each file; kestrel-json by its full path.
echo '*.kestrel.json merge=kestrel' > .gitattributes
echo '*.conflicts.json' > .gitignore
git config merge.kestrel.driver "\"$tool\" merge --name %P --report %P.conflicts.json %O %A %B"

# edit.py FILE MEMBER=VALUE...: sets members of the record (a path of keys below "record").
cat > edit.py <<'PY'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    document = json.load(f)
for change in sys.argv[2:]:
    keys, value = change.split("=", 1)
    target = document["record"]
    keys = keys.split("/")
    for key in keys[:-1]:
        target = target[key]
    target[keys[-1]] = value
with open(path, "w", encoding="utf-8") as f:
    json.dump(document, f, ensure_ascii=False, indent=4)
PY

mkdir -p "lib/a b" other
cp "$golden" component.kestrel.json
cp "$golden" "lib/a b/two.kestrel.json"
cp "$golden" other/three.kestrel.json
git add .gitattributes .gitignore edit.py component.kestrel.json lib other
git commit -q -m base

fail() {
    echo "git-merge.sh: $*" >&2
    exit 1
}

# A clean merge: one side changes Text1, the other a parameter's value.
git checkout -q -b theirs
$python edit.py component.kestrel.json "Specifications/S/Parameters/a/Value=2.5"
git commit -q -am "theirs: a value"
git checkout -q main
$python edit.py component.kestrel.json "Text1=ours"
git commit -q -am "ours: Text1"
git merge -q --no-edit theirs || fail "the clean merge failed"
"$tool" check component.kestrel.json || fail "the clean merge left no valid document"
$python - <<'PY' || fail "the clean merge lost an edit"
import json
r = json.load(open("component.kestrel.json", encoding="utf-8"))["record"]
assert r["Text1"] == "ours", r["Text1"]
assert r["Specifications"]["S"]["Parameters"]["a"]["Value"] == "2.5"
PY
[ -z "$(git status --porcelain --untracked-files=no)" ] || fail "the clean merge left changes uncommitted"
git log -1 --format=%s | grep -q "^Merge branch 'theirs'" || fail "no merge commit"

# A conflicting merge: both sides change Text2 differently, in three files.
documents="component.kestrel.json|lib/a b/two.kestrel.json|other/three.kestrel.json"
each() { # each COMMAND...: runs COMMAND with each document's path after it
    old=$IFS
    IFS="|"
    for document in $documents; do
        IFS=$old
        "$@" "$document"
    done
    IFS=$old
}
edit_each() { # edit_each CHANGE...: the changes in every document
    IFS="|"
    for document in $documents; do
        IFS=" "
        $python edit.py "$document" "$@"
    done
    IFS=" "
}
git checkout -q -b theirs2
edit_each "Text2=theirs"
git commit -q -am "theirs: Text2"
git checkout -q main
edit_each "Text2=ours" "Text3=only ours"
git commit -q -am "ours: Text2"
git tag ours2
if git merge --no-edit theirs2 > merge.out 2>&1; then
    cat merge.out
    fail "the conflicting merge went through"
fi
cat merge.out
check_conflicted() {
    document=$1
    quoted=$(printf '%s' "$document" | sed 's/\./\\./g')
    [ "$(grep -c "^$quoted: /record/Text2: conflict (both sides changed it differently): base \".*\", ours \"ours\", theirs \"theirs\"$" merge.out)" = 1 ] ||
        fail "the conflict of $document is not reported on a line naming it"
    $python - "$document" <<'PY' || fail "the report of $document does not hold its conflict"
import json, sys
report = json.load(open(sys.argv[1] + ".conflicts.json", encoding="utf-8"))
assert report["file"] == sys.argv[1], report["file"]
assert [(c["place"], c["ours"], c["theirs"]) for c in report["conflicts"]] == [("/record/Text2", "ours", "theirs")], report
PY
    git ls-files -u -- "$document" | grep -q . || fail "git does not hold $document as conflicting"
    "$tool" check "$document" || fail "the conflicting merge left no valid document in $document"
    $python - "$document" <<'PY' || fail "the conflicting merge holds other than ours at the conflict"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))["record"]
assert r["Text2"] == "ours", r["Text2"]
assert r["Text3"] == "only ours", r["Text3"]
PY
}
each check_conflicted
! grep -q "merge_file" merge.out || fail "a message names git's temporary file"

# git's -X theirs reaches no merge driver: the same conflicts, ours held.
git merge --abort
if git merge -X theirs --no-edit theirs2 > merge.out 2>&1; then
    fail "-X theirs reached the driver"
fi
each check_conflicted

# The --prefer line of docs/kestrel-json.md: theirs at each conflict, the merge clean.
git merge --abort
git -c merge.kestrel.driver="\"$tool\" merge --prefer theirs --name %P %O %A %B || test \$? = 1" \
    merge -q --no-edit theirs2 || fail "the --prefer theirs merge did not go through"
check_theirs() {
    $python - "$1" <<'PY' || fail "the --prefer theirs merge holds other than theirs at the conflict in $1"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))["record"]
assert (r["Text2"], r["Text3"]) == ("theirs", "only ours"), r
PY
}
each check_theirs

# A broken document on their side: refused, named by its path and side, every file as it was.
git reset -q --hard ours2
git checkout -q -b broken theirs2
printf '{"format": "KestrelCore",\n  "version": 1 "type"}\n' > "lib/a b/two.kestrel.json"
git commit -q -am "theirs: broken"
git checkout -q main
if git merge --no-edit broken > merge.out 2>&1; then
    cat merge.out
    fail "the merge of a broken document went through"
fi
cat merge.out
grep -q '^lib/a b/two\.kestrel\.json (theirs):2:16: error: ' merge.out || fail "the broken document is not named by its path"
! grep -q "merge_file" merge.out || fail "a message names git's temporary file"
git show ours2:"lib/a b/two.kestrel.json" | cmp - "lib/a b/two.kestrel.json" || fail "the refused merge changed ours"
echo "git-merge.sh: the merges as expected"
