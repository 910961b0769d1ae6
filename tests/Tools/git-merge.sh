#!/bin/sh
# A real `git merge` of two branches that edited one component document, with kestrel-json
# configured as the merge driver of *.kestrel.json files as docs/merging.md shows: a clean merge
# gives the merged document and a clean exit; a conflicting one stops the merge with the report,
# and the document still holds a valid stored form (ours at the conflict).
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
# The two lines of docs/merging.md.
echo '*.kestrel.json merge=kestrel' > .gitattributes
report="$work.report.json"
git config merge.kestrel.driver "\"$tool\" merge --report \"$report\" %O %A %B"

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

cp "$golden" component.kestrel.json
git add .gitattributes edit.py component.kestrel.json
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

# A conflicting merge: both sides change Text2 differently.
git checkout -q -b theirs2
$python edit.py component.kestrel.json "Text2=theirs"
git commit -q -am "theirs: Text2"
git checkout -q main
$python edit.py component.kestrel.json "Text2=ours" "Text3=only ours"
git commit -q -am "ours: Text2"
if git merge --no-edit theirs2 > merge.out 2>&1; then
    cat merge.out
    fail "the conflicting merge went through"
fi
cat merge.out
grep -q '^/record/Text2: conflict (both sides changed it differently): base ".*", ours "ours", theirs "theirs"$' merge.out ||
    fail "the conflict is not reported"
$python - "$report" <<'PY' || fail "the report does not hold the conflict"
import json, sys
conflicts = json.load(open(sys.argv[1], encoding="utf-8"))["conflicts"]
assert [(c["place"], c["ours"], c["theirs"]) for c in conflicts] == [("/record/Text2", "ours", "theirs")], conflicts
PY
git ls-files -u | grep -q component.kestrel.json || fail "git does not hold the document as conflicting"
"$tool" check component.kestrel.json || fail "the conflicting merge left no valid document"
$python - <<'PY' || fail "the conflicting merge holds other than ours at the conflict"
import json
r = json.load(open("component.kestrel.json", encoding="utf-8"))["record"]
assert r["Text2"] == "ours", r["Text2"]
assert r["Text3"] == "only ours", r["Text3"]
PY
echo "git-merge.sh: both merges as expected"
