"""Typed uses of kestrelcore that mypy --strict must accept, as a script writes them."""

import pathlib
from typing import Dict, List, Optional, Tuple

import kestrelcore as kc

angle = kc.IParameterDefinition(Name="Angle", ValueType="Number", EnumValues={"a": "b"})
component = kc.IEditingProjectComponent(ParameterDefinitions={"Angle": angle}, Text1="泵")
component.Specifications = {"FP-34": kc.ISpecification()}
component.Specifications["FP-35"] = kc.ISpecification(Parameters={"x": kc.IParameter(Value="1")})
names: List[str] = sorted(component.Specifications)
curve = kc.IPerformanceCurve(Points=[kc.IXYPoint(X=1.0, Y=2)])
curve.Points = [kc.IXYPoint(X=3.0)]
curve.Points.append(kc.IXYPoint())
xs: List[float] = [point.X for point in reversed(curve.Points)]
limit: kc.ILimit = curve.Limit
legend: kc.ILegend = kc.read_json(kc.write_json(kc.ILegend(Id=3)), kc.ILegend)
by_name: kc.IAxis = kc.read_json(b"{}", "IAxis") if False else kc.IAxis()
anything: kc.Record = kc.read_json(bytearray(kc.write_json(legend, as_bytes=True)))
data: bytes = kc.write_json(legend, True, as_bytes=True)
text: str = kc.write_json(legend)
kind: str = kc.ILegend.GetTypeName(kc.ILegend.Plan)
merged, conflicts = kc.merge(legend, legend, kc.ILegend(Id=4), kc.MergeChoice.Theirs)
sides: List[bool] = [conflict.in_theirs for conflict in conflicts]
differences: List[kc.Difference] = kc.get_differences(legend, merged, kc.DifferenceView.MemberByMember)
kc.apply_differences(legend, differences)
same: bool = kc.same_stored_form(legend, merged) and legend == merged
kc.write_json_file(legend, pathlib.Path("legend.json")) if False else None
read: kc.ILegend = kc.read_json_file(pathlib.Path("legend.json"), kc.ILegend) if False else legend
values: Dict[str, str] = dict(angle.EnumValues)
parameter = kc.IParameter(ParameterDefinition=angle)
parameter.SetIsValueSpecified(True)
ok: bool = parameter.SetValue("0.5") and parameter.IsValueSpecified()
try:
    kc.read_json("{")
except kc.JsonError as error:
    where: int = error.offset + error.line
    name: Optional[str] = error.path
rows: List[Tuple[str, str]] = kc.IParameter.GetLogicValues() + parameter.GetEnumValues()
definitions: Dict[str, Optional[kc.IParameterDefinition]] = kc.ISpecification().GetDefinitions()
bound: kc.IParameter = parameter.CloneWithExternalParameterDefinition({"Angle": angle})
digital: int = kc.ILegend.GetLegendTypeInDigitalModule(2)
