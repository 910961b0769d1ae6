"""Every operation a record declares in its public header is a method of its Python class, under
its C++ name; the special members and operators are Python's own (the constructor, ==, !=)."""

import pathlib
import re

import pytest

import kestrelcore
from records import CLASSES

HEADERS = pathlib.Path(__file__).resolve().parents[2] / "KestrelCore"


def declared_operations(name):
    """The names of the member functions the record `name` declares in its header, public ones only."""
    [header] = [path for path in HEADERS.glob(f"*/{name}.h")]
    text = header.read_text(encoding="utf-8")
    body = re.search(rf"(?:struct|class) KESTREL_CORE_API {name}\b[^{{]*\{{(.*?)\n}};", text, re.S).group(1)
    body = body.split("\nprivate:")[0]
    body = re.sub(r"//.*", "", body)
    names = set()
    for match in re.finditer(r"^\s*(?:static\s+|virtual\s+)?[\w:<>,\s&*]+?\b(\w+)\s*\(", body, re.M):
        operation = match.group(1)
        if operation not in (name, "operator") and not operation.startswith("operator"):
            names.add(operation)
    return names


@pytest.mark.parametrize("name", sorted(CLASSES))
def test_every_declared_operation_is_bound_by_its_name(name):
    missing = {operation for operation in declared_operations(name) if not hasattr(CLASSES[name], operation)}
    assert not missing, f"{name} lacks {sorted(missing)}"


def test_the_header_reading_finds_the_operations():
    # A check of the check: the operations of two records, as their headers declare them.
    assert declared_operations("IParameter") >= {"SetValue", "GetDisplayValue", "Clone", "IsVisible",
                                                 "CloneWithExternalParameterDefinition", "GetLogicStorageStr"}
    assert declared_operations("IProjectComponent") >= {"IsReleased", "SetVersionInLocalDb", "GetIsSyncable"}
    assert declared_operations("IAxis") == set()


def stored_records():
    """The records of KESTREL_STORED_RECORDS, in its order."""
    text = (HEADERS / "Library" / "Namespace.h").read_text(encoding="utf-8")
    body = re.search(r"#define KESTREL_STORED_RECORDS\(X\)((?:.*\\\n)*.*)", text).group(1)
    return re.findall(r"\bX\((\w+)\)", body)


def operations_over_every_record():
    """The names of the functions the headers of Storage/ declare once for every record, through a
    macro of R that KESTREL_STORED_RECORDS expands."""
    names = set()
    for header in sorted((HEADERS / "Storage").glob("*.h")):
        text = header.read_text(encoding="utf-8")
        for macro in re.findall(r"^KESTREL_STORED_RECORDS\((\w+)\)", text, re.M):
            body = re.search(rf"#define {macro}\(R\)((?:.*\\\n)*.*)", text).group(1)
            names.update(re.findall(r"KESTREL_CORE_API [\w:<>\s]+?\b(\w+)\(", body))
    return names


def test_every_operation_over_the_records_is_bound_for_every_record():
    # The module binds each as one function, in snake case, for records of every kind.
    assert stored_records() == list(CLASSES)
    operations = operations_over_every_record()
    assert operations >= {"WriteJson", "ReadJson", "GetDifferences", "ApplyDifferences", "Merge"}
    snake = {name: re.sub(r"(?<!^)(?=[A-Z])", "_", name).lower() for name in operations}
    missing = sorted(name for name in operations if not callable(getattr(kestrelcore, snake[name], None)))
    assert not missing, f"the module lacks {[snake[name] for name in missing]}"


STATUSES = [("PROCESSING", "IsProcessing"), ("PROCESSED_FAILED", "IsProcessedFailed"), ("DELETED", "IsDeleted"),
            ("RELEASED", "IsReleased"), ("released", None), ("RELEASED ", None), ("", None)]


@pytest.mark.parametrize("status, answering", STATUSES)
def test_the_status_queries_answer_as_in_cxx(status, answering):
    component = CLASSES["IDetailedProjectComponent"](Status=status)
    answers = {query: getattr(component, query)() for _, query in STATUSES if query}
    assert answers == {query: query == answering for query in answers}


def test_the_static_tables_and_the_legend_kinds():
    legend = CLASSES["ILegend"]
    assert [(legend.GetTypeName(kind), legend.GetLegendTypeInDigitalModule(kind))
            for kind in (legend.Plan, legend.Elevation, legend.LegendType.Side, 4, -(2**31))] == [
        ("平面图例", 0), ("立面图例", 1), ("侧面图例", 2), ("", -1), ("", -1)]
    with pytest.raises(OverflowError):
        legend.GetTypeName(2**31)
    assert CLASSES["IParameter"].GetLogicValues() == [("true", "是"), ("false", "否")]
    assert CLASSES["IParameterDefinition"].IsValidValueType("Logic")
    assert not CLASSES["IParameterDefinition"].IsValidValueType("Enum")
    category = CLASSES["ICategory"]()
    category.SetIsLeaf(False)
    assert category.m_IsLeaf is False and category.IsLeaf() is False
    assert CLASSES["ICategory"].GetCategorCodeOfTopOthersCategory() == "31900000"
