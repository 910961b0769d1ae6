#!/usr/bin/env python3
"""Runs the stored-form suites with every document they write dumped into a fresh folder, then
validates each document against the format's JSON Schema. Also checks that the schema refuses a
few documents that the reader refuses, so that a schema which accepts anything fails here.

Usage: check_schema.py SCHEMA TEST-EXECUTABLE [RUNNER ...]
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

import jsonschema


def main():
    schema_path, executable, runner = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    with tempfile.TemporaryDirectory() as folder:
        environment = dict(os.environ, KESTREL_JSON_DUMP_DIR=folder)
        subprocess.run(runner + [executable, "--gtest_filter=Json*"], env=environment, check=True,
                       stdout=subprocess.DEVNULL)
        documents = sorted(glob.glob(os.path.join(folder, "*.json")))
        if len(documents) < 100:
            sys.exit(f"only {len(documents)} documents were written; expected the stored-form suites' hundreds")
        failures = 0
        kinds = set()
        for path in documents:
            with open(path, "rb") as f:
                # Lone surrogates are \u escapes, which Python's json keeps as such.
                document = json.loads(f.read().decode("utf-8"))
            kinds.add(document.get("type"))
            for error in validator.iter_errors(document):
                failures += 1
                print(f"{os.path.basename(path)}: {'/'.join(map(str, error.absolute_path))}: {error.message}")
        if failures:
            sys.exit(f"{failures} schema violations in {len(documents)} documents")
        if len(kinds) != 23:
            sys.exit(f"documents of {len(kinds)} record types were written, not 23")

    refused = [
        {"format": "KestrelCore", "version": 2, "type": "IProject", "record": {}},
        {"format": "KestrelCore", "version": 1, "type": "IProject", "record": {"Text3": ""}},
        {"format": "KestrelCore", "version": 1, "type": "ILegend", "record": {"Number": 2147483648}},
        {"format": "KestrelCore", "version": 1, "type": "ILegend", "record": {"Number": 1.5}},
        {"format": "KestrelCore", "version": 1, "type": "IXYPoint", "record": {"X": "nan"}},
        {"format": "KestrelCore", "version": 1, "type": "IEditingProjectComponent",
         "record": {"Legends": {"01": None}}},
        {"format": "KestrelCore", "version": 1, "type": "ISpecification",
         "record": {"Parameters": {"a": {"$ref": "/x", "Value": ""}}}},
    ]
    for document in refused:
        if validator.is_valid(document):
            sys.exit(f"the schema accepts a document the reader refuses: {json.dumps(document)}")
    print(f"schema: {len(documents)} documents of 23 record types valid; {len(refused)} bad ones refused")


if __name__ == "__main__":
    main()
