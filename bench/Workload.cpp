/*
 * Builds made-up editing components from a seeded random source and supplies the counts, walks and
 * hand-written copies that benchmarks compare against. Component keeps one built component per
 * shape; on first request Build draws definitions, then specifications whose parameters point to
 * those definitions, then legends, all from a single TextSource, so the order of draws decides the
 * texts. KindOf recovers a definition's kind from its type texts, and both ValueFor and
 * ParametersOfKind rely on it. The counting and reading walks visit a definition through the
 * component's own map and not again through the parameters bound to it.
 */
#include "Workload.h"

#include <KestrelCore/Legends/ILegend.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>
#include <KestrelCore/Specifications/ISpecification.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace kestrel_bench {

using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;

// In each shape, definitions must be at least parametersPerSpecification, because Build divides
// the first by the second and then takes a remainder by the quotient. The quotients here are 1,
// 10, 10 and 20.
const WorkloadShape kSmall{"small", 20, 5, 20, 5, 0};
const WorkloadShape kMedium{"medium", 200, 50, 20, 50, 0};
const WorkloadShape kLarge{"large", 2000, 200, 200, 50, 8};
const WorkloadShape kExtraLarge{"xlarge", 8000, 400, 400, 50, 5};

namespace {

// Must equal the number of enumerators in Kind: MakeDefinition turns index % kKinds into a Kind
// and uses it as a row of kKindTypes.
constexpr int kKinds = 7;

// The type texts of each kind, in the order of Kind.
struct KindTypes {
    const wchar_t* valueType;
    const wchar_t* unitType;
    const wchar_t* storageType;
};
// The row number is the Kind's value, so a new kind needs its row at the same position. Number and
// Angle differ only in unitType, and Integer and Hidden only in storageType, so no single column
// identifies a kind; KindOf must tell these rows apart again.
const KindTypes kKindTypes[kKinds] = {
    {L"String", L"", L""}, {L"Int", L"", L"Integer"},        {L"Number", L"", L"Double"}, {L"Logic", L"", L""},
    {L"Enum", L"", L""},   {L"Number", L"Angle", L"Double"}, {L"Int", L"", L"ElementId"},
};
constexpr double kPi = 3.141592653589793;

// Adding, removing or moving a word changes the generated texts, since words are picked by
// position. Each character lies in the Basic Multilingual Plane, so it takes one wchar_t even
// where that is 16 bits, and Words can cut anywhere without splitting a character.
const wchar_t* const kWords[] = {
    L"墙体",     L"厚度",     L"高度",     L"宽度",       L"材质",    L"颜色",      L"角度",    L"功率",
    L"风量",     L"管径",     L"长度",     L"标高",       L"编号",    L"类型",      L"系统",    L"保温层",
    L"防火等级", L"安装方式", L"额定电流", L"设计流量",   L"Wall",    L"Thickness", L"Height",  L"Width",
    L"Material", L"Finish",   L"Rotation", L"Power",      L"Airflow", L"Diameter",  L"Length",  L"Elevation",
    L"Code",     L"Type",     L"System",   L"Insulation", L"Rating",  L"Mounting",  L"Current", L"Flow",
};

// Deterministic texts and numbers: the same workload on every run and every machine.
class TextSource {
public:
    explicit TextSource(unsigned seed) : m_Engine(seed) {}

    // Both ends are included. The distribution is made anew for each call, so the engine is the
    // only state carried from one draw to the next.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_Engine); }

    // Words joined by blanks or underscores, cut to exactly `length` characters.
    std::wstring Words(std::size_t length)
    {
        // The separator is drawn before the word, and none is drawn for the first word. The cut
        // may fall inside a word or just after a separator: for length 6, "Wall" and "Type" joined
        // by a blank become "Wall T". Length 0 draws nothing.
        std::wstring text;
        while (text.size() < length) {
            if (!text.empty())
                text += Between(0, 1) ? L' ' : L'_';
            text += kWords[Between(0, static_cast<int>(std::size(kWords)) - 1)];
        }
        text.resize(length);
        return text;
    }

    // A text of 10 to 40 characters.
    std::wstring Phrase() { return Words(static_cast<std::size_t>(Between(10, 40))); }

    // A text of 10 to 40 characters that ends in a number of its own, so that it is unique.
    std::wstring UniqueName(int index)
    {
        // The suffix is a dash and at least four digits, so index 7 gives "-0007" and, with 5 to
        // 35 characters before it, a name of 10 to 40. Eight units hold up to six digits and the
        // terminator. No word contains a dash, so different indices cannot give equal names.
        wchar_t suffix[8];
        std::swprintf(suffix, 8, L"-%04d", index);
        return Words(static_cast<std::size_t>(Between(5, 35))) + suffix;
    }

    // A GUID-shaped text of 36 characters.
    std::wstring Guid()
    {
        static const wchar_t kHex[] = L"0123456789abcdef";
        std::wstring text;
        // The four dash positions draw nothing, so a call takes 32 draws. The digits are plain
        // random hex, with no version or variant bits set.
        for (int i = 0; i < 36; ++i)
            text += (i == 8 || i == 13 || i == 18 || i == 23) ? L'-' : kHex[Between(0, 15)];
        return text;
    }

private:
    std::mt19937 m_Engine;
};

// Writes `digits` significant digits, with trailing zeros dropped by %g. Seventeen are enough to
// read the same double back; ten keep a two-decimal value short, so that 10 / 100.0 gives "0.1"
// and not "0.10000000000000001".
std::wstring Decimal(double value, int digits)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*g", digits, value);
    return text;
}

std::shared_ptr<IParameterDefinition> MakeDefinition(TextSource& texts, int index)
{
    auto definition = std::make_shared<IParameterDefinition>();
    definition->Text1 = texts.Guid();
    definition->Text2 = texts.Words(static_cast<std::size_t>(texts.Between(2, 8)));
    definition->Text3 = texts.Phrase();
    // Words is called only for every third index, so the number of draws differs between
    // definitions. Changing this condition shifts every text drawn afterwards.
    definition->Text4 = index % 3 == 0 ? texts.Words(6) : std::wstring();
    // The flags come from the index alone and use no draws. Their different divisors give
    // neighbouring definitions different combinations: index 15 sets Flag1 and Flag9, but not
    // Flag4 or Flag6.
    definition->Flag1 = index % 5 == 0;
    definition->Flag2 = index % 7 == 0;
    definition->Flag3 = index % 11 == 0;
    definition->Flag4 = index % 2 == 0;
    definition->Flag5 = index % 13 == 0;
    definition->Flag6 = index % 4 == 0;
    definition->Name = texts.UniqueName(index);
    const Kind kind = static_cast<Kind>(index % kKinds);
    const KindTypes& types = kKindTypes[static_cast<int>(kind)];
    definition->ValueType = types.valueType;
    definition->UnitType = types.unitType;
    definition->StorageType = types.storageType;
    // Indices 6, 20 and 34 keep the empty unit, while 13, 27 and 41 get this one. KindOf looks at
    // StorageType first, so it still returns Hidden for both.
    if (kind == Kind::Hidden && index % 2)
        definition->UnitType = L"NoDisplay"; // hidden either way
    // The keys run from "01" to "08", the same range ValueFor draws from, so every enumeration
    // value stored in a parameter has an entry here.
    if (kind == Kind::Enumeration) {
        for (int value = 1; value <= 8; ++value)
            definition->EnumValues.emplace(L"0" + std::to_wstring(value),
                                           texts.Words(static_cast<std::size_t>(texts.Between(2, 12))));
    }
    definition->Text5 = index % 2 ? texts.Words(4) : std::wstring();
    definition->Text6 = texts.Phrase();
    definition->Flag7 = index % 17 == 0;
    definition->Flag8 = index % 19 == 0;
    definition->Flag9 = index % 3 == 0;
    return definition;
}

// A value as the editor stores it for a definition of `kind`.
std::wstring ValueFor(TextSource& texts, const IParameterDefinition& definition)
{
    // The kind is read back from the definition's type texts, not passed in, so a change to
    // kKindTypes must keep KindOf in step or values of the wrong form are stored.
    switch (KindOf(definition)) {
    case Kind::Text:
        return texts.Phrase();
    case Kind::Integer:
        return std::to_wstring(texts.Between(-500, 5000));
    case Kind::Number:
        // Gives two-decimal values from -1000 to 1000; a draw of -1250 becomes "-12.5".
        return Decimal(texts.Between(-100000, 100000) / 100.0, 10);
    case Kind::Logic: {
        // Mixes spellings on purpose of coverage: lower case, a capital first letter, and blanks
        // around the word. Repeating the plain forms makes them four draws out of six.
        static const wchar_t* const kLogic[] = {L"true", L"false", L"true", L"false", L"True", L" false "};
        return kLogic[texts.Between(0, 5)];
    }
    case Kind::Enumeration:
        return L"0" + std::to_wstring(texts.Between(1, 8));
    // Values are in radians. A draw of 6 in the first branch means 90 degrees, stored as about
    // 1.5708; the range is -180 to 180 degrees. The free branch covers nearly the same range in
    // steps of 0.00001.
    case Kind::Angle:
        // Half are whole multiples of 15 degrees, as drawn; half are free.
        if (texts.Between(0, 1))
            return Decimal(texts.Between(-12, 12) * 15 * kPi / 180.0, 17);
        return Decimal(texts.Between(-314159, 314159) / 100000.0, 17);
    case Kind::Hidden:
        return std::to_wstring(texts.Between(100000, 9999999));
    }
    return std::wstring();
}

std::shared_ptr<IEditingProjectComponent> Build(const WorkloadShape& shape)
{
    // The constant seed makes the draws repeatable. Any draw added, removed or moved below changes
    // all later data, and with it the figures measured on the workload.
    TextSource texts(20261222u);
    auto component = std::make_shared<IEditingProjectComponent>();
    component->Text1 = texts.Guid();
    component->Text2 = texts.Phrase();
    component->Text3 = L"21-01 10 20";
    component->Number = 3;
    component->Text4 = texts.Phrase();
    component->Text5 = L"components/" + texts.Guid() + L".kcmp";

    // Keeps the definitions in index order for the binding below; the component's map is keyed by
    // Name, whose leading words are random.
    std::vector<std::shared_ptr<IParameterDefinition>> definitions;
    for (int index = 0; index < shape.definitions; ++index) {
        auto definition = MakeDefinition(texts, index);
        component->ParameterDefinitions.emplace(definition->Name, definition);
        definitions.push_back(definition);
    }

    // Each specification takes every step-th definition from its own offset, so its parameters
    // are bound to distinct definitions of the component.
    const int step = shape.definitions / shape.parametersPerSpecification;
    // In the medium shape step is 10, so specification 13 starts at offset 3 and takes definitions
    // 3, 13, 23 up to 193. Specification 23 takes the same ones, which is how several parameters
    // come to share a definition. Steps of 1, 10 and 20 have no factor in common with the seven
    // kinds, so each specification meets them all.
    for (int s = 0; s < shape.specifications; ++s) {
        auto specification = std::make_shared<ISpecification>();
        specification->Text1 = texts.Phrase();
        specification->Text2 = texts.Phrase();
        for (int p = 0; p < shape.parametersPerSpecification; ++p) {
            const auto& definition = definitions[static_cast<std::size_t>((s % step + p * step) % shape.definitions)];
            auto parameter = std::make_shared<IParameter>();
            // The parameter shares the object held in ParameterDefinitions rather than owning a
            // copy; the walks that count or read definitions once depend on this.
            parameter->ParameterDefinition = definition;
            parameter->Value = ValueFor(texts, *definition);
            parameter->ValueSpecified = p % 3 != 0;
            specification->Parameters.emplace(definition->Name, parameter);
        }
        wchar_t key[16];
        // Zero padding makes the text order of the keys match s up to 9999. The key takes 7 units
        // and a terminator, well within the 16.
        std::swprintf(key, 16, L"规格-%04d", s);
        component->Specifications.emplace(key, specification);
    }

    for (int l = 0; l < shape.legends; ++l) {
        auto legend = std::make_shared<ILegend>();
        legend->Id = 100000 + l;
        legend->Text1 = texts.Phrase();
        legend->Number = 1 + l % 3;
        legend->Text2 = L"legends/" + texts.Guid() + L".svg";
        legend->Text3 = l % 2 ? texts.Words(8) : std::wstring();
        component->Legends.emplace(l, legend);
    }
    return component;
}

bool IsLong(const std::wstring& text)
{
    // An empty string's capacity is taken as the size of the short-string buffer, which differs
    // between standard libraries and with the width of wchar_t. A text above it needs a heap block
    // of its own.
    static const std::size_t kShortCapacity = std::wstring().capacity();
    return text.size() > kShortCapacity;
}

// The leading 0LL makes the fold a long long and gives 0 for an empty list.
template <typename... Texts>
long long LongTexts(const Texts&... texts)
{
    return (0LL + ... + (IsLong(texts) ? 1 : 0));
}

long long LongKey(const std::wstring& key)
{
    return IsLong(key) ? 1 : 0;
}
// Lets MapAllocations also take the legends map, whose int keys live inside the node and allocate
// nothing.
long long LongKey(int)
{
    return 0;
}

// One node per entry, a long key, and what `ofElement` counts for each set element.
template <typename Map, typename OfElement>
long long MapAllocations(const Map& map, OfElement ofElement)
{
    long long count = 0;
    for (const auto& entry : map) {
        // An entry whose element is null still costs its node and any long key, but nothing for
        // the element.
        count += 1 + LongKey(entry.first);
        if (entry.second)
            count += ofElement(*entry.second);
    }
    return count;
}

// One node per enumeration value, with its long texts.
long long EnumAllocations(const std::map<std::wstring, std::wstring>& values)
{
    long long count = 0;
    for (const auto& entry : values)
        count += 1 + LongTexts(entry.first, entry.second);
    return count;
}

// Each map entry copied under its key into a map filled from the end, each set element copied
// into a new single-allocation shared object.
template <typename Map, typename CopyOne>
void CopyEntries(const Map& source, Map& target, CopyOne copyOne)
{
    // The source is walked in key order, so when the target starts empty each new key belongs at
    // the end and the hint spares a search. Null elements stay null.
    for (const auto& entry : source)
        target.emplace_hint(target.end(), entry.first,
                            entry.second ? copyOne(*entry.second) : typename Map::mapped_type());
}

} // namespace

IEditingProjectComponent& Component(const WorkloadShape& shape)
{
    // The key is the shape's address, not its contents, so a copy of kLarge would get a component
    // of its own. Callers receive the kept object itself: an edit made through the reference is
    // seen by everyone who asks for that shape later.
    static std::map<const WorkloadShape*, std::shared_ptr<IEditingProjectComponent>> built;
    auto& component = built[&shape];
    if (!component)
        component = Build(shape);
    return *component;
}

Kind KindOf(const IParameterDefinition& definition)
{
    // Angle must be tested before Number, since an angle is also stored as "Double" and would
    // otherwise be taken for a plain number. Anything that matches no test counts as Text.
    if (definition.StorageType == L"ElementId")
        return Kind::Hidden;
    if (definition.UnitType == L"Angle")
        return Kind::Angle;
    if (definition.ValueType == L"Enum")
        return Kind::Enumeration;
    if (definition.ValueType == L"Logic")
        return Kind::Logic;
    if (definition.StorageType == L"Integer")
        return Kind::Integer;
    if (definition.StorageType == L"Double")
        return Kind::Number;
    return Kind::Text;
}

// The members a definition's equality compares (all but Flag5, UnitType and StorageType).
bool SameDefinition(const IParameterDefinition& l, const IParameterDefinition& r)
{
    // Comparison stops at the first difference, and the enumeration map comes last, so it is
    // walked only when all the other members agree.
    return l.Text1 == r.Text1 && l.Text2 == r.Text2 && l.Text3 == r.Text3 && l.Text4 == r.Text4 && l.Flag1 == r.Flag1 &&
           l.Flag2 == r.Flag2 && l.Flag3 == r.Flag3 && l.Flag4 == r.Flag4 && l.Flag6 == r.Flag6 && l.Name == r.Name &&
           l.Text5 == r.Text5 && l.Text6 == r.Text6 && l.ValueType == r.ValueType && l.Flag7 == r.Flag7 &&
           l.Flag8 == r.Flag8 && l.Flag9 == r.Flag9 && l.EnumValues == r.EnumValues;
}

long long ElementCount(const IEditingProjectComponent& component)
{
    // For the small shape this is 20 + 5 + 5 and then 5 × 20 parameters, 130 in all. A definition
    // counts once however many parameters point to it.
    long long count = static_cast<long long>(component.ParameterDefinitions.size() + component.Specifications.size() +
                                             component.Legends.size());
    for (const auto& entry : component.Specifications) {
        if (entry.second)
            count += static_cast<long long>(entry.second->Parameters.size());
    }
    return count;
}

long long MinimumCloneAllocations(const IEditingProjectComponent& component)
{
    // The leading 1 in each of these lambdas is the shared object, with its control block in the
    // same allocation. Nodes and keys are added by MapAllocations.
    const auto ofDefinition = [](const IParameterDefinition& d) {
        return 1 +
               LongTexts(d.Text1, d.Text2, d.Text3, d.Text4, d.Name, d.UnitType, d.StorageType, d.Text5, d.Text6,
                         d.ValueType) +
               EnumAllocations(d.EnumValues);
    };
    // The bound definition is left out because the component's own map already accounts for it.
    // With a long name as key and the value "01" short, a parameter costs 3: node, key and object.
    const auto ofParameter = [](const IParameter& p) { return 1 + LongTexts(p.Value); };
    const auto ofSpecification = [&](const ISpecification& s) {
        return 1 + LongTexts(s.Text1, s.Text2) + MapAllocations(s.Parameters, ofParameter);
    };
    const auto ofLegend = [](const ILegend& l) { return 1 + LongTexts(l.Text1, l.Text2, l.Text3); };
    return 1 + LongTexts(component.Text1, component.Text2, component.Text3, component.Text4, component.Text5) +
           MapAllocations(component.ParameterDefinitions, ofDefinition) +
           MapAllocations(component.Specifications, ofSpecification) + MapAllocations(component.Legends, ofLegend);
}

namespace {

// The sum of every unit of `texts`: each text's characters read.
template <typename... Texts>
unsigned long long Units(const Texts&... texts)
{
    // Needs at least one text, as the loop runs over a braced list of their addresses. The sum is
    // unsigned, so it wraps on overflow without undefined behaviour.
    unsigned long long sum = 0;
    for (const std::wstring* text : {&texts...})
        for (const wchar_t unit : *text)
            sum += static_cast<unsigned long long>(unit);
    return sum;
}

// Chosen over the template for the legends' int keys, so MapUnits can treat every map alike.
unsigned long long Units(int key)
{
    return static_cast<unsigned long long>(key);
}

// Every entry's key and set element read, each element by `ofElement`.
template <typename Map, typename OfElement>
unsigned long long MapUnits(const Map& map, OfElement ofElement)
{
    unsigned long long sum = 0;
    for (const auto& entry : map)
        sum += Units(entry.first) + (entry.second ? ofElement(*entry.second) : 0);
    return sum;
}

} // namespace

unsigned long long ReadEveryText(const IEditingProjectComponent& component)
{
    const auto ofDefinition = [](const IParameterDefinition& d) {
        unsigned long long sum =
            Units(d.Text1, d.Text2, d.Text3, d.Text4, d.Name, d.UnitType, d.StorageType, d.Text5, d.Text6, d.ValueType);
        for (const auto& entry : d.EnumValues)
            sum += Units(entry.first, entry.second);
        return sum + d.Flag1 + d.Flag2 + d.Flag3 + d.Flag4 + d.Flag5 + d.Flag6 + d.Flag7 + d.Flag8 + d.Flag9;
    };
    // Only whether a definition is bound is added; reading its texts here would repeat them for
    // every parameter that shares it.
    const auto ofParameter = [](const IParameter& p) {
        return Units(p.Value) + p.ValueSpecified + (p.ParameterDefinition ? 1 : 0);
    };
    const auto ofSpecification = [&](const ISpecification& s) {
        return Units(s.Text1, s.Text2) + MapUnits(s.Parameters, ofParameter);
    };
    const auto ofLegend = [](const ILegend& l) {
        return Units(l.Text1, l.Text2, l.Text3) + static_cast<unsigned long long>(l.Id + l.Number);
    };
    return Units(component.Text1, component.Text2, component.Text3, component.Text4, component.Text5) +
           MapUnits(component.ParameterDefinitions, ofDefinition) +
           MapUnits(component.Specifications, ofSpecification) + MapUnits(component.Legends, ofLegend);
}

namespace {

// `take` called with every parameter of the component that is set, in map order.
template <typename Take>
void EachParameter(const IEditingProjectComponent& component, Take take)
{
    // Every specification must be set, as it is dereferenced unchecked; null parameters are
    // skipped. `take` receives the shared pointer itself, so a caller can either copy it or keep
    // just the address.
    for (const auto& specification : component.Specifications) {
        for (const auto& parameter : specification.second->Parameters) {
            if (parameter.second)
                take(parameter.second);
        }
    }
}

} // namespace

std::vector<const IParameter*> ParametersOfKind(const IEditingProjectComponent& component, Kind kind)
{
    // The pointers are valid only while the component keeps these parameters. Parameters with no
    // definition are left out.
    std::vector<const IParameter*> parameters;
    EachParameter(component, [&](const std::shared_ptr<IParameter>& parameter) {
        if (parameter->ParameterDefinition && KindOf(*parameter->ParameterDefinition) == kind)
            parameters.push_back(parameter.get());
    });
    return parameters;
}

std::vector<std::shared_ptr<IParameter>> SecondOwners(const IEditingProjectComponent& component)
{
    // Each push_back copies the shared pointer, so the parameters have the extra owner for as long
    // as the returned vector lives.
    std::vector<std::shared_ptr<IParameter>> owners;
    EachParameter(component, [&](const std::shared_ptr<IParameter>& parameter) { owners.push_back(parameter); });
    return owners;
}

std::shared_ptr<IEditingProjectComponent> CopyBuild(const IEditingProjectComponent& source, bool bindByName)
{
    auto copy = std::make_shared<IEditingProjectComponent>();
    copy->Text1 = source.Text1;
    copy->Text2 = source.Text2;
    copy->Text3 = source.Text3;
    copy->Number = source.Number;
    copy->Text4 = source.Text4;
    copy->Text5 = source.Text5;
    // Definitions go first because binding by name looks them up in the copy's map while the
    // specifications are being copied.
    CopyEntries(source.ParameterDefinitions, copy->ParameterDefinitions, [](const IParameterDefinition& definition) {
        return std::make_shared<IParameterDefinition>(definition);
    });
    const auto& definitions = copy->ParameterDefinitions;
    const auto copyParameter = [&definitions, bindByName](const IParameter& parameter) {
        // Copying the whole parameter copies its definition pointer too, so it stays bound to the
        // source's definition.
        if (!bindByName)
            return std::make_shared<IParameter>(parameter);
        auto made = std::make_shared<IParameter>();
        made->Value = parameter.Value;
        // The parameter must have a definition whose Name is a key of the copied map, since the
        // result of find is used unchecked. Build ensures this by entering every definition under
        // its Name.
        made->ParameterDefinition = definitions.find(parameter.ParameterDefinition->Name)->second;
        made->ValueSpecified = parameter.ValueSpecified;
        return made;
    };
    CopyEntries(source.Specifications, copy->Specifications, [&copyParameter](const ISpecification& specification) {
        // Made member by member so that Parameters is filled with new parameters and not with the
        // source's.
        auto made = std::make_shared<ISpecification>();
        made->Text1 = specification.Text1;
        made->Text2 = specification.Text2;
        CopyEntries(specification.Parameters, made->Parameters, copyParameter);
        return made;
    });
    CopyEntries(source.Legends, copy->Legends, [](const ILegend& legend) { return std::make_shared<ILegend>(legend); });
    return copy;
}

std::vector<kestrel::IParameter*> ParametersInOrder(kestrel::IEditingProjectComponent& component)
{
    // Null parameters are kept as null pointers, unlike in EachParameter, so the lists of two
    // components with the same keys match position by position.
    std::vector<kestrel::IParameter*> parameters;
    for (auto& specification : component.Specifications)
        for (auto& parameter : specification.second->Parameters)
            parameters.push_back(parameter.second.get());
    return parameters;
}

} // namespace kestrel_bench
