"""The type stubs installed in the package name every class, member and operation it has, type the
members as the module describes them, pass mypy --strict, accept typed uses (the README's Python
lines among them) and refuse the mistakes a script makes."""

import ast
import os
import pathlib
import re
import subprocess
import sys

import pytest

import kestrelcore

STUBS = pathlib.Path(kestrelcore.__file__).with_name("__init__.pyi")
TYPING = pathlib.Path(__file__).resolve().parent / "typing"
README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def stub_classes():
    tree = ast.parse(STUBS.read_text(encoding="utf-8"))
    classes = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names = set()
            for item in ast.walk(node):
                if isinstance(item, (ast.FunctionDef, ast.ClassDef)) and item is not node:
                    names.add(item.name)
                elif isinstance(item, ast.AnnAssign):
                    names.add(item.target.id)
            classes[node.name] = names
    functions = {node.name for node in tree.body if isinstance(node, ast.FunctionDef)}
    names = {target.id for node in tree.body if isinstance(node, ast.Assign) for target in node.targets}
    names |= {node.target.id for node in tree.body if isinstance(node, ast.AnnAssign)}
    return classes, functions | names


def public_names(cls):
    return {name for name in vars(cls) if not name.startswith("_") or name in ("__init__", "__eq__", "__ne__")}


def test_every_class_and_member_of_the_module_is_in_the_stubs():
    classes, functions = stub_classes()
    for name in kestrelcore.__all__:
        value = getattr(kestrelcore, name)
        if isinstance(value, type):
            assert name in classes, f"class {name} is not in {STUBS.name}"
            missing = public_names(value) - classes[name] - {"__init__"}
            assert not missing, f"{name}: {sorted(missing)} not in {STUBS.name}"
        else:
            assert name in functions, f"{name} is not in {STUBS.name}"


def test_the_members_are_typed_as_the_module_describes_them():
    tree = ast.parse(STUBS.read_text(encoding="utf-8"))
    annotations = {(node.name, item.target.id): ast.unparse(item.annotation)
                   for node in tree.body if isinstance(node, ast.ClassDef)
                   for item in node.body if isinstance(item, ast.AnnAssign)}
    for name, described in kestrelcore._members.items():
        for member, reads_as, takes, _ in described:
            assert annotations[(name, member)] == f"_Member[{reads_as}, {takes}]"


def mypy(*paths, cwd=None):
    # mypy finds the package as PEP 561 says, where the Python that runs it imports it from.
    environment = dict(os.environ, MYPY_CACHE_DIR=os.devnull,
                       PYTHONPATH=str(pathlib.Path(kestrelcore.__file__).resolve().parents[1]))
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--show-error-codes",
                           "--no-error-summary", *map(str, paths)], capture_output=True, text=True,
                          env=environment, cwd=cwd)


def readme_lines(tmp_path):
    section = README.read_text(encoding="utf-8").split("\n## Python\n", 1)[1].split("\n## ", 1)[0]
    path = tmp_path / "readme.py"
    path.write_text(re.search(r"```python\n(.*?)```", section, re.S).group(1), encoding="utf-8")
    return path


def test_the_stubs_the_readme_and_typed_uses_pass_mypy_strict(tmp_path):
    run = mypy(STUBS, readme_lines(tmp_path), TYPING / "uses.py", cwd=tmp_path)
    assert run.returncode == 0, run.stdout + run.stderr


def test_mypy_refuses_each_planted_mistake_and_nothing_else(tmp_path):
    # Each line marked "# refused: CODE" must give that error, and no other line any.
    mistakes = TYPING / "mistakes.py"
    expected = {number: re.search(r"# refused: ([\w-]+)", line).group(1)
                for number, line in enumerate(mistakes.read_text(encoding="utf-8").splitlines(), 1)
                if "# refused:" in line}
    run = mypy(mistakes, cwd=tmp_path)
    found = {}
    for line in run.stdout.splitlines():
        match = re.match(r".*mistakes\.py:(\d+): error: .*\[([\w-]+)\]$", line)
        if match:
            found.setdefault(int(match.group(1)), match.group(2))
    assert found == expected, run.stdout
