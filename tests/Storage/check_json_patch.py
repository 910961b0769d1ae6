#!/usr/bin/env python3
"""Runs the JSON Patch suites with every pair of documents they patch written into a fresh folder,
then applies each patch to its first document with Debian's JSON Patch library (python3-jsonpatch)
and checks that the result equals the second document as JSON.

Usage: check_json_patch.py TEST-EXECUTABLE [RUNNER ...]
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

import jsonpatch


def main():
    command = sys.argv[2:] + [sys.argv[1], "--gtest_filter=*JsonPatch*"]
    with tempfile.TemporaryDirectory() as folder:
        environment = dict(os.environ, KESTREL_JSON_PATCH_DIR=folder)
        subprocess.run(command, env=environment, check=True, stdout=subprocess.DEVNULL)
        stems = sorted(path[: -len(".patch.json")] for path in glob.glob(os.path.join(folder, "*.patch.json")))
        failures = 0
        changed = 0
        for stem in stems:
            def load(part):
                with open(f"{stem}.{part}.json", encoding="utf-8") as f:
                    return json.load(f)
            before, after, patch = load("before"), load("after"), load("patch")
            for operation in patch:
                if operation["op"] not in ("add", "remove", "replace"):
                    print(f"{stem}: operation {operation['op']}", file=sys.stderr)
                    failures += 1
            result = jsonpatch.apply_patch(before, patch)
            if result != after:
                print(f"{stem}: the patched document is not the second", file=sys.stderr)
                failures += 1
            changed += bool(patch)
        # The suites write hundreds of pairs, most of them different; fewer says the dump failed.
        if len(stems) < 500 or changed < 300:
            print(f"only {len(stems)} pairs, {changed} with a change", file=sys.stderr)
            failures += 1
        print(f"{len(stems)} patches applied by jsonpatch {jsonpatch.__version__}, {changed} not empty, "
              f"{failures} failures")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
