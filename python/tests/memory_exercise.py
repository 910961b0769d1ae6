"""Every kind of call of the module a few times over, for valgrind (the PythonModuleMemory test):
no invalid access and nothing definitely lost, including on the paths that raise."""

import copy
import os
import pickle
import tempfile

import kestrelcore as kc

folder = tempfile.mkdtemp()

for _ in range(3):
    angle = kc.IParameterDefinition(Name="Angle", UnitType="Angle", StorageType="Double", EnumValues={"a": "b"})
    component = kc.IEditingProjectComponent(ParameterDefinitions={"Angle": angle}, Legends={1: kc.ILegend(Id=1)})
    component.Specifications["FP-34"] = kc.ISpecification(
        Parameters={"Angle": kc.IParameter(ParameterDefinition=angle, Value="1.5")})
    clone = component.Clone()
    clone.Specifications["FP-34"].Parameters["Angle"].SetValue("\ud800\U00010000")
    document = kc.write_json(clone, indented=True)
    kc.get_differences(component, kc.read_json(document), kc.DifferenceView.MemberByMember)
    kc.render_differences(kc.get_differences(component, clone))
    kc.write_json(clone, as_bytes=True)
    for bad in ("{", '{"format":"KestrelCore","version":1,"type":"INope"}', document[:-9]):
        try:
            kc.read_json(bad)
        except kc.JsonError:
            pass
    for member, value in (("Number", 2**40), ("Text1", 1), ("Legends", {"x": None}), ("Specifications", [1])):
        try:
            setattr(component, member, value)
        except (TypeError, OverflowError):
            pass
    try:
        kc.write_json(kc.ILegend(Text1="\ud800\udc00"))
    except kc.JsonError:
        pass
    curve = kc.IPerformanceCurve(Points=[kc.IXYPoint(X=1)])
    curve.Points.append(kc.IXYPoint())
    del curve.Points[0]
    mapping = kc.ICategoryMapping()
    category = mapping.Category
    category.TextList = ["x"]
    del mapping
    try:
        for key in component.ParameterDefinitions:
            component.ParameterDefinitions.pop(key)
    except RuntimeError:  # changed size during the iteration
        pass
    list(clone.ParameterDefinitions.items())
    dict(clone.ParameterDefinitions), list(reversed(clone.ParameterDefinitions))
    for key in ("Angle", "none", 1):
        try:
            clone.ParameterDefinitions[key]
        except KeyError:
            pass
    repr(clone), pickle.loads(pickle.dumps(clone)), copy.deepcopy(clone), kc.same_stored_form(clone, component)
    kc.merge(component, clone, component)
    kc.read_json(memoryview(document.encode("utf-8"))), kc.read_json(bytearray(document.encode("utf-8")))

    path = os.path.join(folder, "clone.json")
    kc.write_json_file(clone, path)
    kc.read_json_file(path)
    for call in (lambda: kc.read_json_file(folder), lambda: kc.render_differences([1]),
                 lambda: kc.read_json("\ufeff{}"), lambda: kc.IParameter().SetIsValueSpecified(1)):
        try:
            call()
        except (OSError, TypeError, kc.JsonError):
            pass
