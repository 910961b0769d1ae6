#!/usr/bin/env python3
"""Runs the stored-form suites with every document they write dumped into a fresh folder, then
validates each document against the format's JSON Schema. Also checks that the schema refuses a
few documents that the reader refuses, so that a schema which accepts anything fails here.

Then compares the schema with the reader on the documents written by hand in handwritten/: the
suites leave the reader's verdict on each (JsonHandWrittenTest), and each must agree with the
schema's, or disagree as its line in handwritten/cases.txt says, naming one of the things that
the schema's description says only the reader checks.

Usage: check_schema.py SCHEMA TEST-EXECUTABLE [RUNNER ...]
"""
import glob
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

HAND_WRITTEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "handwritten")


def strict_json(data):
    """The JSON value of `data` (bytes), or raises ValueError: UTF-8 JSON as RFC 8259 has it, so
    no byte-order mark and none of the NaN and Infinity literals that Python's json takes."""
    def refuse(literal):
        raise ValueError(f"{literal} is not JSON")
    return json.loads(data.decode("utf-8"), parse_constant=refuse)


def cases():
    """The lines of handwritten/cases.txt as (document, reader, schema, reason) tuples."""
    lines = []
    with open(os.path.join(HAND_WRITTEN, "cases.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.lstrip().startswith("#"):
                columns = [column.strip() for column in line.split("|", 3)]
                if len(columns) != 4:
                    sys.exit(f"cases.txt: not four columns: {line.rstrip()}")
                lines.append(tuple(columns))
    return lines


def compare_hand_written(validator, schema, verdicts_path):
    """Fails unless the schema and the reader agree on each hand-written document, or disagree
    exactly as cases.txt says; prints how often they agree."""
    if not os.path.exists(verdicts_path):
        sys.exit("the suites left no verdicts of the reader on the hand-written documents")
    with open(verdicts_path, encoding="utf-8") as f:
        reader_verdicts = dict(line.split() for line in f if line.strip())
    problems = []
    disagreements = {}
    agreeing = 0
    listed = cases()
    for document, reader_case, schema_case, reason in listed:
        with open(os.path.join(HAND_WRITTEN, document), "rb") as f:
            data = f.read()
        try:
            schema_verdict = "accepts" if validator.is_valid(strict_json(data)) else "refuses"
        except ValueError:  # not JSON, which no schema accepts
            schema_verdict = "refuses"
        reader_verdict = reader_verdicts.get(document)
        if reader_verdict != reader_case.split()[0]:
            problems.append(f"{document}: the reader {reader_verdict or 'never read it'}, not as cases.txt says")
        if schema_verdict != schema_case:
            problems.append(f"{document}: the schema {schema_verdict}, cases.txt says it {schema_case}")
        if reader_verdict == schema_verdict:
            agreeing += 1
        else:
            disagreements.setdefault(reason or "(no reason given)", []).append(document)
        if (reader_case.split()[0] != schema_case) != bool(reason):
            problems.append(f"{document}: cases.txt names what only the reader checks where the two disagree, "
                            "and only there")
        elif reason and reason not in schema["description"]:
            problems.append(f"{document}: \"{reason}\" is not among what the schema's description says only "
                            "the reader checks")
    for document in sorted(set(reader_verdicts) - {case[0] for case in listed}):
        problems.append(f"{document}: read by the suite but not in cases.txt")
    listed_files = {case[0] for case in listed}
    for document in sorted(set(os.listdir(HAND_WRITTEN)) - listed_files - {"cases.txt"}):
        problems.append(f"{document}: in handwritten/ but not in cases.txt")
    print(f"hand-written: the schema and the reader agree on {agreeing} of {len(listed)} documents")
    for reason, documents in sorted(disagreements.items()):
        print(f"  only the reader checks {reason}: {', '.join(documents)}")
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(f"{len(problems)} problems with the hand-written documents")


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
        compare_hand_written(validator, schema, os.path.join(folder, "handwritten-verdicts.txt"))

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
