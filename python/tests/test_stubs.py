"""The type stubs installed beside the module name every class, member and operation it has."""

import ast
import pathlib

import kestrelcore

STUBS = pathlib.Path(kestrelcore.__file__).with_name("kestrelcore.pyi")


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
    return classes, functions


def public_names(cls):
    return {name for name in vars(cls) if not name.startswith("_") or name in ("__init__", "__eq__", "__ne__")}


def test_every_class_and_member_of_the_module_is_in_the_stubs():
    classes, functions = stub_classes()
    for name, value in vars(kestrelcore).items():
        if name.startswith("_"):
            continue
        if isinstance(value, type) and value.__module__ == "kestrelcore":
            assert name in classes, f"class {name} is not in {STUBS.name}"
            if name in kestrelcore._members or name in ("Difference",):
                missing = public_names(value) - classes[name] - {"__init__"}
                assert not missing, f"{name}: {sorted(missing)} not in {STUBS.name}"
        elif callable(value):
            assert name in functions, f"function {name} is not in {STUBS.name}"


def test_the_members_are_typed_as_the_module_describes_them():
    tree = ast.parse(STUBS.read_text(encoding="utf-8"))
    getters = {(node.name, item.name): ast.unparse(item.returns)
               for node in tree.body if isinstance(node, ast.ClassDef)
               for item in node.body if isinstance(item, ast.FunctionDef) and item.decorator_list
               and ast.unparse(item.decorator_list[0]) == "property"}
    for name, described in kestrelcore._members.items():
        for member, reads_as, _, _ in described:
            assert getters[(name, member)] == reads_as
