// IParameter::GetDisplayValue for each kind and the numeric operator==, over the parameters of
// the large workload, each beside the least work of its kind ("baseline") or beside the Qt code
// path of its rule ("Qt path"): the one the angle display and the numeric comparison took before
// they read plain decimals without Qt, and the one the logic display still takes.

#include "Paired.h"
#include "Workload.h"

#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <benchmark/benchmark.h>

#include <QLatin1Char>
#include <QString>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrel_bench {
namespace {

using kestrel::IParameter;
using ParameterList = std::vector<const IParameter*>;

const ParameterList& Parameters(Kind kind)
{
    static std::vector<std::pair<Kind, ParameterList>> lists;
    for (const auto& list : lists) {
        if (list.first == kind)
            return list.second;
    }
    lists.emplace_back(kind, ParametersOfKind(Component(kLarge), kind));
    return lists.back().second;
}

// The time of showing every parameter of the list once through `show`.
template <typename Show>
double TimeShowing(const ParameterList& parameters, Show show)
{
    return Seconds([&] {
        for (const auto& parameter : parameters) {
            std::wstring shown = show(*parameter);
            benchmark::DoNotOptimize(shown.data());
        }
    });
}

// A copy of the text.
std::wstring ShowText(const IParameter& parameter)
{
    return parameter.Value;
}

// A look-up among the enumeration's keys and a copy of the display text.
std::wstring ShowEnumeration(const IParameter& parameter)
{
    const auto& values = parameter.ParameterDefinition->EnumValues;
    const auto found = values.find(parameter.Value);
    return found != values.end() ? found->second : parameter.Value;
}

// The logic rule through Qt, as the path takes it: the trim, the lower-casing and the compare
// with the two storage texts, through a QString.
std::wstring ShowLogic(const IParameter& parameter)
{
    const std::wstring normalised = QString::fromStdWString(parameter.Value).trimmed().toLower().toStdWString();
    if (normalised == L"true")
        return L"是";
    if (normalised == L"false")
        return L"否";
    return parameter.Value;
}

// The angle rule as it was through Qt: the conversion and the formatting alone.
std::wstring ShowAngle(const IParameter& parameter)
{
    const double radians = QString::fromStdWString(parameter.Value).trimmed().toDouble();
    return QStringLiteral("%1").arg(radians * 180.0 / 3.141592653589793, 0, 'f', 2, QLatin1Char(' ')).toStdWString();
}

// Pairs of parameters whose values read as the same number in different texts ("12" and "012",
// "12.5" and "12.50"), so that both sides are converted. The right one shares the left one's
// definition, or, as in a clone, is bound to an equal copy of it made once for all its holders.
std::vector<std::pair<IParameter, IParameter>> NumericPairs(Kind kind, bool copiedDefinition)
{
    std::map<const kestrel::IParameterDefinition*, std::shared_ptr<kestrel::IParameterDefinition>> copies;
    std::vector<std::pair<IParameter, IParameter>> pairs;
    for (const auto& parameter : Parameters(kind)) {
        IParameter right = *parameter;
        std::wstring& value = right.Value;
        if (kind == Kind::Integer)
            value.insert(value[0] == L'-' ? 1 : 0, L"0");
        else
            value += value.find(L'.') == std::wstring::npos ? L".0" : L"0";
        if (copiedDefinition) {
            auto& copy = copies[parameter->ParameterDefinition.get()];
            if (!copy)
                copy = std::make_shared<kestrel::IParameterDefinition>(*parameter->ParameterDefinition);
            right.ParameterDefinition = copy;
        }
        pairs.emplace_back(*parameter, right);
    }
    return pairs;
}

// Both values converted through a QString made of each, as the comparison converted them before it
// read short texts in place; the baseline stays so, and the ratio shows what that reading saves.
bool ConvertedEqual(Kind kind, const std::wstring& left, const std::wstring& right)
{
    bool leftOk = false;
    bool rightOk = false;
    if (kind == Kind::Integer) {
        const int l = QString::fromStdWString(left).toInt(&leftOk, 10);
        const int r = QString::fromStdWString(right).toInt(&rightOk, 10);
        return leftOk && rightOk && l == r;
    }
    const double l = QString::fromStdWString(left).toDouble(&leftOk);
    const double r = QString::fromStdWString(right).toDouble(&rightOk);
    return leftOk && rightOk && !(l - r > 0.000001 || r - l > 0.000001);
}

void NumericEqual(benchmark::State& state, Kind kind, bool copiedDefinition)
{
    auto pairs = NumericPairs(kind, copiedDefinition);
    const auto timeComparing = [&](auto compare) {
        return Seconds([&] {
            for (auto& pair : pairs) {
                const bool equal = compare(pair.first, pair.second);
                benchmark::DoNotOptimize(equal);
                if (!equal)
                    state.SkipWithError("a numeric pair compared unequal");
            }
        });
    };
    std::vector<NamedBaseline> baselines = {{"Qt path", [&] {
                                                 return timeComparing([kind](const IParameter& l, const IParameter& r) {
                                                     return ConvertedEqual(kind, l.Value, r.Value);
                                                 });
                                             }}};
    // Distinct definitions are compared by content too, which the conversions alone leave out.
    if (copiedDefinition) {
        baselines.emplace_back("Qt path+definitions", [&] {
            return timeComparing([kind](const IParameter& l, const IParameter& r) {
                return ConvertedEqual(kind, l.Value, r.Value) &&
                       SameDefinition(*l.ParameterDefinition, *r.ParameterDefinition);
            });
        });
    }
    RunPaired(
        state, [&] { return timeComparing([](IParameter& l, const IParameter& r) { return l == r; }); }, baselines);
    state.counters["items"] = static_cast<double>(pairs.size());
}

void Display(benchmark::State& state, Kind kind, const char* floor, std::wstring (*baseline)(const IParameter&))
{
    const ParameterList& parameters = Parameters(kind);
    RunPaired(state, [&] { return TimeShowing(parameters, [](const IParameter& p) { return p.GetDisplayValue(); }); },
              {{floor, [&] { return TimeShowing(parameters, baseline); }}});
    state.counters["items"] = static_cast<double>(parameters.size());
}

const int kRegistered = [] {
    using ShowFn = std::wstring (*)(const IParameter&);
    const std::tuple<const char*, Kind, const char*, ShowFn> kinds[] = {
        {"text", Kind::Text, "baseline", ShowText},
        {"enumeration", Kind::Enumeration, "baseline", ShowEnumeration},
        {"logic", Kind::Logic, "Qt path", ShowLogic},
        {"angle", Kind::Angle, "Qt path", ShowAngle}};
    for (const auto& [name, kind, floor, baseline] : kinds) {
        benchmark::RegisterBenchmark((std::string("GetDisplayValue/") + name).c_str(), Display, kind, floor, baseline)
            ->UseManualTime();
    }

    const std::pair<const char*, Kind> storages[] = {{"Integer", Kind::Integer}, {"Double", Kind::Number}};
    for (const auto& [storage, kind] : storages) {
        for (bool copiedDefinition : {false, true}) {
            const std::string name = std::string("ParameterEqual/") + storage +
                                     (copiedDefinition ? "/equal-definitions" : "/shared-definition");
            benchmark::RegisterBenchmark(name.c_str(), NumericEqual, kind, copiedDefinition)->UseManualTime();
        }
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
