// Not built: compiled by a test that expects the build to stop here, at the walk's static_assert
// naming the member's type (a float, which no kind of value holds).

#include <KestrelCore/Storage/Internal/Walk.h>

#include <string>
#include <vector>

struct WithAFloat {
    float Ratio = 0;
};

namespace kestrel {
namespace detail {

template <>
struct RecordTable<WithAFloat> {
    using Record = WithAFloat;
    using Base = void;
    static constexpr const char* kName = "WithAFloat";
    static constexpr auto kMembers = MemberList(0, MakeMember("Ratio", &WithAFloat::Ratio, kPlainMember));
};

} // namespace detail
} // namespace kestrel

struct Reached {
    template <typename V>
    bool At(V&)
    {
        return true;
    }
    bool Empty(std::size_t) { return false; }
    bool NoPlace(std::size_t) { return false; }
};

bool ReachRatio(WithAFloat& record)
{
    Reached reached;
    return kestrel::detail::Follow<true>(record, std::vector<std::wstring>{L"record", L"Ratio"}, 1, reached);
}
