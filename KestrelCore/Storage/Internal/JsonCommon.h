#pragma once

// What the stored form's writer (JsonWriter.cpp) and reader (JsonReader.cpp) share: the format's
// name, which members are records, a tag for each kind of shared object, and the place each is
// at. Internal to KestrelCore; not installed.

#include <KestrelCore/Storage/Internal/JsonRecords.h>
#include <KestrelCore/Storage/Internal/Walk.h>
#include <KestrelCore/Storage/Json.h>

#include <type_traits>

namespace kestrel {
namespace detail {

inline constexpr const char* kFormatName = "KestrelCore";

template <typename T>
using IsRecord = HasRecordEntry<T>;

// A tag of its own for each kind T of shared object.
template <typename T>
const void* KindOf()
{
    static const char kKind = 0;
    return &kKind;
}

// Empties `error`, when given.
inline void ClearError(JsonError* error)
{
    if (!error)
        return;
    error->message.clear();
    error->pointer.clear();
    error->line = error->column = error->offset = 0;
}

// Keeps `here` at `segment` while it lives, and then at the segment that one is in
// (`segment.up`): where a walk of the records is, held by the calls that walk there, so that
// nothing beyond their own frames records it.
template <typename Segment>
class SegmentStep {
public:
    SegmentStep(const Segment*& here, const Segment& segment) : m_Here(here), m_Segment(segment) { here = &m_Segment; }
    SegmentStep(const SegmentStep&) = delete;
    SegmentStep& operator=(const SegmentStep&) = delete;
    ~SegmentStep() { m_Here = m_Segment.up; }

private:
    const Segment*& m_Here;
    const Segment m_Segment;
};

} // namespace detail
} // namespace kestrel
