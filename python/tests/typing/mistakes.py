"""Mistakes mypy --strict must refuse with the stubs, one a line, each marked with its error code."""

import kestrelcore as kc

legend = kc.ILegend(Idd=3)  # refused: call-arg
legend = kc.ILegend(Id="3")  # refused: arg-type
legend.Text1 = 5  # refused: assignment
parameter: kc.IParameter = kc.read_json("{}", kc.ILegend)  # refused: assignment
mapping = kc.ICategoryMapping(Category=kc.ILegend())  # refused: arg-type
component = kc.IEditingProjectComponent()
component.Specifications = {"FP-34": kc.IParameter()}  # refused: dict-item
component.Specifications["FP-34"] = kc.ILegend()  # refused: assignment
curve = kc.IPerformanceCurve(Points=[kc.ILimit()])  # refused: list-item
flag: str = kc.get_differences(legend, legend)[0].in_ours  # refused: attr-defined
side: str = kc.merge(legend, legend, legend)[1][0].in_theirs  # refused: assignment
kc.apply_differences(legend, [1])  # refused: list-item
kc.IParameter().SetIsValueSpecified(1)  # refused: arg-type
