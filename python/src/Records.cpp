// The record classes, made from the record table: one class per record (derived from its base's),
// one attribute per member in declaration order, `==` and `!=` where the record has them, a
// keyword constructor, and the record's operations bound by their C++ names, each documented by
// the comment of its public header (GeneratedDocs.h).

#include "Docs.h"
#include "Module.h"
#include "Views.h"

#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>

#include <string>
#include <type_traits>
#include <utility>

namespace kestrel_python {
namespace {

using kestrel::detail::RecordTable;

// The Python type of a value of T in the type stubs.
template <typename T>
std::string PythonType()
{
    if constexpr (std::is_same_v<T, std::wstring>)
        return "str";
    else if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, long long>)
        return "int";
    else if constexpr (std::is_same_v<T, double>)
        return "float";
    else if constexpr (IsSharedRecord<T>::value)
        return std::string("Optional[") + RecordTable<typename T::element_type>::kName + "]";
    else if constexpr (IsRecord<T>::value)
        return RecordTable<T>::kName;
    else if constexpr (IsPair<T>::value)
        return "Tuple[" + PythonType<typename T::first_type>() + ", " + PythonType<typename T::second_type>() + "]";
    else if constexpr (IsVector<T>::value)
        return "List[" + PythonType<typename T::value_type>() + "]";
    else
        return "Dict[" + PythonType<typename T::key_type>() + ", " + PythonType<typename T::mapped_type>() + "]";
}

// The C++ type of an element, as the tests need it to choose values: an int's width.
template <typename T>
std::string ElementType()
{
    if constexpr (std::is_same_v<T, int>)
        return "int32";
    else if constexpr (std::is_same_v<T, long long>)
        return "int64";
    else if constexpr (IsPair<T>::value)
        return "Tuple[" + ElementType<typename T::first_type>() + ", " + ElementType<typename T::second_type>() + "]";
    else if constexpr (IsVector<T>::value)
        return "List[" + ElementType<typename T::value_type>() + "]";
    else if constexpr (IsMap<T>::value)
        return "Dict[" + ElementType<typename T::key_type>() + ", " + ElementType<typename T::mapped_type>() + "]";
    else
        return PythonType<T>();
}

// What a member reads as and what it takes, for the stubs (a container member reads as its view
// and takes any iterable or mapping), and its value's type with the widths of its ints.
template <typename M>
py::tuple MemberTypes(const char* name)
{
    if constexpr (IsVector<M>::value)
        return py::make_tuple(name, ViewName<M>(), "Iterable[" + PythonType<typename M::value_type>() + "]",
                              ElementType<M>());
    else if constexpr (IsMap<M>::value)
        return py::make_tuple(name, ViewName<M>(),
                              "Mapping[" + PythonType<typename M::key_type>() + ", " +
                                  PythonType<typename M::mapped_type>() + "]",
                              ElementType<M>());
    else
        return py::make_tuple(name, PythonType<M>(), PythonType<M>(), ElementType<M>());
}

template <typename T, typename = void>
struct HasEquality : std::false_type {
};
template <typename T>
struct HasEquality<T, std::void_t<decltype(std::declval<T&>() == std::declval<T&>())>> : std::true_type {
};

template <typename T>
using RecordClass = std::conditional_t<std::is_void_v<typename RecordTable<T>::Base>, py::class_<T, std::shared_ptr<T>>,
                                       py::class_<T, typename RecordTable<T>::Base, std::shared_ptr<T>>>;

// One member as an attribute: a record held by value reads as that very object inside the
// record (kept alive by it), a list or map as its live view, anything else as a new value.
template <typename T, typename Class, typename Entry>
void BindMember(py::module_& module, Class& cls, const Entry& entry, py::list& stubs)
{
    using M = typename Entry::Member;
    const auto pointer = entry.pointer;
    const Where where{RecordTable<T>::kName, entry.name};
    stubs.append(MemberTypes<M>(entry.name));
    auto setter = [pointer, where](T& record, py::handle value) { record.*pointer = FromPython<M>(value, where); };
    const char* doc = DocOf(RecordTable<T>::kName, entry.name);
    if constexpr (IsRecord<M>::value) {
        cls.def_property(
            entry.name,
            [pointer](py::object self) {
                return py::cast(&(self.cast<T&>().*pointer), py::return_value_policy::reference_internal, self);
            },
            setter, doc);
    } else if constexpr (IsVector<M>::value || IsMap<M>::value) {
        RegisterView<M>(module);
        cls.def_property(
            entry.name,
            [pointer, where](py::object self) {
                M& container = self.cast<T&>().*pointer;
                return py::cast(ContainerView<M>{self, &container, where});
            },
            setter, doc);
    } else {
        cls.def_property(
            entry.name, [pointer](const T& record) { return ToPython(record.*pointer); }, setter, doc);
    }
}

// Sets the member `name` of `record` (its base's included) from `value`; false when T has none.
template <typename T>
bool AssignMember(T& record, const std::string& name, py::handle value)
{
    bool found = false;
    kestrel::detail::ForEachMember<T>([&](const auto& entry) {
        using M = typename std::decay_t<decltype(entry)>::Member;
        if (found || name != entry.name)
            return;
        record.*entry.pointer = FromPython<M>(value, Where{RecordTable<T>::kName, entry.name});
        found = true;
    });
    return found;
}

// A const operation that gives a text.
template <typename R>
auto Text(std::wstring (R::*operation)() const)
{
    return [operation](const R& record) { return py::str(TextToPython((record.*operation)())); };
}

// Operations with a text or a definitions map among their arguments.
const Where kValue{"IParameter", "SetValue"};
const Where kDefinitions{"CloneWithExternalParameterDefinition", "definitions"};

// The methods of a record's class, each given the docstring of its C++ operation.
template <typename Class>
struct Documenting {
    Class& cls;
    const char* record;

    template <typename F, typename... Extra>
    Documenting& def(const char* name, F&& f, const Extra&... extra)
    {
        cls.def(name, std::forward<F>(f), extra..., DocOf(record, name));
        return *this;
    }
    template <typename F, typename... Extra>
    Documenting& def_static(const char* name, F&& f, const Extra&... extra)
    {
        cls.def_static(name, std::forward<F>(f), extra..., DocOf(record, name));
        return *this;
    }
    template <typename Get, typename Set>
    Documenting& def_property_static(const char* name, Get&& get, Set&& set)
    {
        // Python shows no docstring on pybind11's static property itself: its getter holds it.
        cls.def_property_static(name, py::cpp_function(std::forward<Get>(get), DocOf(record, name)),
                                py::cpp_function(std::forward<Set>(set)), DocOf(record, name));
        return *this;
    }
};

template <typename Class>
Documenting<Class> Document(Class& cls)
{
    return Documenting<Class>{cls, RecordTable<typename Class::type>::kName};
}

// An operation that takes a flag, which takes a bool as the members do (not 1, not None).
template <typename R, typename Argument>
auto Flag(void (R::*operation)(Argument), const char* name)
{
    return [operation, name](R& record, BoolArgument value) {
        (record.*operation)(BoolFromPython(value.object, Where{RecordTable<R>::kName, name}));
    };
}

void BindMethods(RecordClass<kestrel::IParameterDefinition>& cls)
{
    using kestrel::IParameterDefinition;
    Document(cls)
        .def("Clone", &IParameterDefinition::Clone)
        .def_static("GetAvailableValueTypes",
                    [] { return py::list(ToPython(IParameterDefinition::GetAvailableValueTypes())); })
        .def_static(
            "IsValidValueType",
            [](py::str valueType) {
                return IParameterDefinition::IsValidValueType(
                    TextFromPython(valueType, Where{"IParameterDefinition", "IsValidValueType"}));
            },
            py::arg("valueType"))
        .def("IsDeleteable", &IParameterDefinition::IsDeleteable)
        .def("IsIsInstanceEditable", &IParameterDefinition::IsIsInstanceEditable)
        .def("IsNameEditable", &IParameterDefinition::IsNameEditable)
        .def("IsUnitEditable", &IParameterDefinition::IsUnitEditable)
        .def("IsVisible", &IParameterDefinition::IsVisible);
}

void BindMethods(RecordClass<kestrel::IParameter>& cls)
{
    using kestrel::IParameter;
    Document(cls)
        .def("Clone", &IParameter::Clone)
        .def(
            "CloneWithExternalParameterDefinition",
            [](IParameter& parameter, DefinitionsArgument definitions) {
                return parameter.CloneWithExternalParameterDefinition(
                    FromPython<kestrel::ParameterDefinitionMap>(definitions.object, kDefinitions));
            },
            py::arg("definitions"))
        .def(
            "SetValue",
            [](IParameter& parameter, py::str value) { return parameter.SetValue(TextFromPython(value, kValue)); },
            py::arg("value"))
        .def("IsValueSpecified", &IParameter::IsValueSpecified)
        .def("SetIsValueSpecified", Flag(&IParameter::SetIsValueSpecified, "SetIsValueSpecified"),
             py::arg("valueSpecified"))
        .def("GetDisplayValue", Text(&IParameter::GetDisplayValue))
        .def("GetEnumValues", [](const IParameter& parameter) { return py::list(ToPython(parameter.GetEnumValues())); })
        .def_static("GetLogicValues", [] { return py::list(ToPython(IParameter::GetLogicValues())); })
        .def_static(
            "GetLogicStorageStr",
            [](BoolArgument value) {
                const bool flag = BoolFromPython(value.object, Where{"IParameter", "GetLogicStorageStr"});
                return py::str(TextToPython(IParameter::GetLogicStorageStr(flag)));
            },
            py::arg("value"))
        .def("IsValueEditable", &IParameter::IsValueEditable)
        .def("IsDeleteable", &IParameter::IsDeleteable)
        .def("IsIsInstanceEditable", &IParameter::IsIsInstanceEditable)
        .def("IsNameEditable", &IParameter::IsNameEditable)
        .def("IsUnitEditable", &IParameter::IsUnitEditable)
        .def("IsVisible", &IParameter::IsVisible);
}

void BindMethods(RecordClass<kestrel::ISpecification>& cls)
{
    using kestrel::ISpecification;
    Document(cls)
        .def("GetDefinitions",
             [](const ISpecification& specification) { return py::dict(ToPython(specification.GetDefinitions())); })
        .def("Clone", &ISpecification::Clone)
        .def(
            "CloneWithExternalParameterDefinition",
            [](ISpecification& specification, DefinitionsArgument definitions) {
                return specification.CloneWithExternalParameterDefinition(
                    FromPython<kestrel::ParameterDefinitionMap>(definitions.object, kDefinitions));
            },
            py::arg("definitions"));
}

void BindMethods(RecordClass<kestrel::IComponent>& cls)
{
    using kestrel::IComponent;
    Document(cls)
        .def("GetDisplayName", Text(&IComponent::GetDisplayName))
        .def_property_static(
            "FileSuffix", [](py::handle) { return TextToPython(IComponent::FileSuffix); },
            [](py::handle, py::handle value) {
                IComponent::FileSuffix = TextFromPython(value, Where{"IComponent", "FileSuffix"});
            });
}

void BindMethods(RecordClass<kestrel::IProjectComponent>& cls)
{
    using kestrel::IProjectComponent;
    const Where version{"IProjectComponent", "version"};
    Document(cls)
        .def("GetIsSyncable", &IProjectComponent::GetIsSyncable)
        .def("SetIsSyncable", Flag(&IProjectComponent::SetIsSyncable, "SetIsSyncable"), py::arg("isSyncable"))
        .def("GetIsUpdatable", &IProjectComponent::GetIsUpdatable)
        .def("SetIsUpdatable", Flag(&IProjectComponent::SetIsUpdatable, "SetIsUpdatable"), py::arg("isUpdatable"))
        .def("GetVersionInDocument", Text(&IProjectComponent::GetVersionInDocument))
        .def(
            "SetVersionInDocument",
            [version](IProjectComponent& component, py::str value) {
                component.SetVersionInDocument(TextFromPython(value, version));
            },
            py::arg("version"))
        .def("GetVersionInLocalDb", Text(&IProjectComponent::GetVersionInLocalDb))
        .def(
            "SetVersionInLocalDb",
            [version](IProjectComponent& component, py::str value) {
                component.SetVersionInLocalDb(TextFromPython(value, version));
            },
            py::arg("version"))
        .def("IsProcessing", &IProjectComponent::IsProcessing)
        .def("IsProcessedFailed", &IProjectComponent::IsProcessedFailed)
        .def("IsDeleted", &IProjectComponent::IsDeleted)
        .def("IsReleased", &IProjectComponent::IsReleased);
}

void BindMethods(RecordClass<kestrel::IEditingProjectComponent>& cls)
{
    Document(cls).def("Clone", &kestrel::IEditingProjectComponent::Clone);
}

kestrel::ILegend::LegendType LegendTypeFromPython(py::handle type)
{
    if (py::isinstance<kestrel::ILegend::LegendType>(type))
        return type.cast<kestrel::ILegend::LegendType>();
    return static_cast<kestrel::ILegend::LegendType>(
        IntegerFromPython(type, INT_MIN, INT_MAX, Where{"ILegend", "LegendType"}));
}

void BindMethods(RecordClass<kestrel::ILegend>& cls)
{
    using kestrel::ILegend;
    py::enum_<ILegend::LegendType>(cls, "LegendType", DocOf("ILegend", "LegendType"))
        .value("Plan", ILegend::Plan)
        .value("Elevation", ILegend::Elevation)
        .value("Side", ILegend::Side)
        .export_values();
    Document(cls)
        .def("Clone", &ILegend::Clone)
        .def_static(
            "GetTypeName",
            [](LegendTypeArgument type) {
                return py::str(TextToPython(ILegend::GetTypeName(LegendTypeFromPython(type.object))));
            },
            py::arg("type"))
        .def_static(
            "GetLegendTypeInDigitalModule",
            [](LegendTypeArgument type) {
                return ILegend::GetLegendTypeInDigitalModule(LegendTypeFromPython(type.object));
            },
            py::arg("type"));
}

void BindMethods(RecordClass<kestrel::ICategory>& cls)
{
    using kestrel::ICategory;
    Document(cls)
        .def_static("GetCategorCodeOfTopOthersCategory",
                    [] { return py::str(TextToPython(ICategory::GetCategorCodeOfTopOthersCategory())); })
        .def("IsLeaf", &ICategory::IsLeaf)
        .def("SetIsLeaf", Flag(&ICategory::SetIsLeaf, "SetIsLeaf"), py::arg("isLeaf"));
}

// The records with no operation beyond their members.
template <typename Class>
void BindMethods(Class&)
{
}

template <typename T>
void BindRecord(py::module_& module, py::dict& members, py::dict& bases)
{
    using Table = RecordTable<T>;
    // A derived record may hold its base at an offset (a polymorphic IProjectComponent holds a
    // plain IComponent after its vtable pointer), so pybind11 must cast to the base, not reuse the
    // pointer: it does so for the classes it takes for multiple inheritance.
    RecordClass<T> cls = [&module] {
        if constexpr (std::is_void_v<typename Table::Base>)
            return RecordClass<T>(module, Table::kName, DocOf(Table::kName, ""));
        else
            return RecordClass<T>(module, Table::kName, py::multiple_inheritance(), DocOf(Table::kName, ""));
    }();
    cls.def(py::init([](py::kwargs kwargs) {
                auto record = std::make_shared<T>();
                for (auto [name, value] : kwargs) {
                    const std::string text = name.template cast<std::string>();
                    if (!AssignMember(*record, text, value))
                        Raise(PyExc_TypeError, std::string(Table::kName) + " has no member named '" + text + "'");
                }
                return record;
            }),
            "A new record, each member as its C++ default unless given as a keyword argument; a value of the "
            "wrong type is a TypeError.");
    py::list stubs;
    std::apply([&](const auto&... entry) { (BindMember<T>(module, cls, entry, stubs), ...); }, Table::kMembers);
    members[Table::kName] = stubs;
    if constexpr (!std::is_void_v<typename Table::Base>)
        bases[Table::kName] = RecordTable<typename Table::Base>::kName;
    if constexpr (HasEquality<T>::value) {
        cls.def("__eq__", [](T& record, ObjectArgument other) -> py::object {
            if (!py::isinstance<T>(other.object))
                return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::bool_(record == other.object.cast<T&>());
        });
        cls.def("__ne__", [](T& record, ObjectArgument other) -> py::object {
            if (!py::isinstance<T>(other.object))
                return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::bool_(record != other.object.cast<T&>());
        });
    }
    // copy.copy is the C++ copy: it shares what the record shares.
    cls.def("__copy__", [](const T& record) { return std::make_shared<T>(record); });
    BindMethods(cls);
}

} // namespace

void BindRecords(py::module_& module)
{
    py::dict members; // record name -> [(member, reads as, takes, value type)]: the stubs' and tests' source
    py::dict bases;   // record name -> its base's name
#define KESTREL_PYTHON_RECORD(R) BindRecord<kestrel::R>(module, members, bases);
    KESTREL_STORED_RECORDS(KESTREL_PYTHON_RECORD)
#undef KESTREL_PYTHON_RECORD
    module.attr("_members") = members;
    module.attr("_bases") = bases;
}

} // namespace kestrel_python
