"""Every kind of call of the module a few times over, for valgrind (the PythonModuleMemory test):
no invalid access and nothing definitely lost, including on the paths that raise."""

import kestrelcore as kc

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
    for key in component.ParameterDefinitions:
        component.ParameterDefinitions.pop(key)
    list(clone.ParameterDefinitions.items())
