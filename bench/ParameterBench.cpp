// IParameter::GetDisplayValue for each kind and the numeric operator==, over the parameters of
// the large workload, each beside the least work of its kind.

#include "Workload.h"

#include <KestrelCore/Paramters/IParameterDefinition.h>

#include <benchmark/benchmark.h>

#include <QLatin1Char>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace kestrel_bench {
namespace {

using kestrel::IParameter;
using ParameterList = std::vector<std::shared_ptr<IParameter>>;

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

template <typename Show>
void MeasureShowing(benchmark::State& state, Kind kind, Show show)
{
    const ParameterList& parameters = Parameters(kind);
    for (auto _ : state) {
        for (const auto& parameter : parameters) {
            std::wstring shown = show(*parameter);
            benchmark::DoNotOptimize(shown.data());
        }
    }
    state.counters["items"] = static_cast<double>(parameters.size());
}

void Display(benchmark::State& state, Kind kind)
{
    MeasureShowing(state, kind, [](const IParameter& parameter) { return parameter.GetDisplayValue(); });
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

// The trim, the lower-casing and the compare with the two storage texts.
std::wstring ShowLogic(const IParameter& parameter)
{
    const std::wstring normalised = QString::fromStdWString(parameter.Value).trimmed().toLower().toStdWString();
    if (normalised == L"true")
        return L"是";
    if (normalised == L"false")
        return L"否";
    return parameter.Value;
}

// The Qt conversion and the formatting alone.
std::wstring ShowAngle(const IParameter& parameter)
{
    const double radians = QString::fromStdWString(parameter.Value).trimmed().toDouble();
    return QString("%1").arg(radians * 180.0 / 3.141592653589793, 0, 'f', 2, QLatin1Char(' ')).toStdWString();
}

// Pairs of parameters whose values read as the same number in different texts ("12" and "012",
// "12.5" and "12.50"), so that both sides are converted. The right one shares the left one's
// definition, or holds an equal copy of it.
std::vector<std::pair<IParameter, IParameter>> NumericPairs(Kind kind, bool copiedDefinition)
{
    std::vector<std::pair<IParameter, IParameter>> pairs;
    for (const auto& parameter : Parameters(kind)) {
        IParameter right = *parameter;
        std::wstring& value = right.Value;
        if (kind == Kind::Integer)
            value.insert(value[0] == L'-' ? 1 : 0, L"0");
        else
            value += value.find(L'.') == std::wstring::npos ? L".0" : L"0";
        if (copiedDefinition)
            right.ParameterDefinition = std::make_shared<kestrel::IParameterDefinition>(*parameter->ParameterDefinition);
        pairs.emplace_back(*parameter, right);
    }
    return pairs;
}

void MeasureNumericPairs(benchmark::State& state, Kind kind, bool copiedDefinition, bool baseline)
{
    auto pairs = NumericPairs(kind, copiedDefinition);
    for (auto _ : state) {
        for (auto& pair : pairs) {
            bool equal = false;
            if (!baseline) {
                equal = pair.first == pair.second;
            } else if (kind == Kind::Integer) {
                bool leftOk = false;
                bool rightOk = false;
                const int l = QString::fromStdWString(pair.first.Value).toInt(&leftOk, 10);
                const int r = QString::fromStdWString(pair.second.Value).toInt(&rightOk, 10);
                equal = leftOk && rightOk && l == r;
            } else {
                bool leftOk = false;
                bool rightOk = false;
                const double l = QString::fromStdWString(pair.first.Value).toDouble(&leftOk);
                const double r = QString::fromStdWString(pair.second.Value).toDouble(&rightOk);
                equal = leftOk && rightOk && !(l - r > 0.000001 || r - l > 0.000001);
            }
            benchmark::DoNotOptimize(equal);
            if (!equal)
                state.SkipWithError("a numeric pair compared unequal");
        }
    }
    state.counters["items"] = static_cast<double>(pairs.size());
}

const int kRegistered = [] {
    const std::pair<const char*, Kind> kinds[] = {
        {"text", Kind::Text}, {"enumeration", Kind::Enumeration}, {"logic", Kind::Logic}, {"angle", Kind::Angle}};
    using ShowFn = std::wstring (*)(const IParameter&);
    const ShowFn baselines[] = {ShowText, ShowEnumeration, ShowLogic, ShowAngle};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        const std::string name = std::string("GetDisplayValue/") + kinds[i].first;
        const Kind kind = kinds[i].second;
        const ShowFn baseline = baselines[i];
        benchmark::RegisterBenchmark(name.c_str(), Display, kind);
        benchmark::RegisterBenchmark((name + "/baseline").c_str(),
                                     [kind, baseline](benchmark::State& state) { MeasureShowing(state, kind, baseline); });
    }

    const std::pair<const char*, Kind> storages[] = {{"Integer", Kind::Integer}, {"Double", Kind::Number}};
    for (const auto& storage : storages) {
        for (bool copiedDefinition : {false, true}) {
            const std::string name = std::string("ParameterEqual/") + storage.first +
                                     (copiedDefinition ? "/equal-definitions" : "/shared-definition");
            const Kind kind = storage.second;
            benchmark::RegisterBenchmark(name.c_str(), MeasureNumericPairs, kind, copiedDefinition, false);
            benchmark::RegisterBenchmark((name + "/baseline").c_str(), MeasureNumericPairs, kind, copiedDefinition, true);
        }
    }
    return 0;
}();

} // namespace
} // namespace kestrel_bench
