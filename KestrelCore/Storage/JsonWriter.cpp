// Writing the stored form: the records walked in the canonical order, each shared object met
// again written as a reference to the place it was first written at.

#include <KestrelCore/Storage/Json.h>

#include <KestrelCore/Storage/Internal/JsonCommon.h>
#include <KestrelCore/Storage/Internal/JsonRecords.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/ProbedTable.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel {
namespace detail {

namespace {

// RapidJSON's buffers through operator new, so that a failed allocation is std::bad_alloc (as
// everywhere else in the library) rather than a null pointer.
class JsonAllocator {
public:
    [[maybe_unused]] static constexpr bool kNeedFree = true; // part of RapidJSON's allocator concept
    void* Malloc(std::size_t size) { return size ? ::operator new(size) : nullptr; }
    void* Realloc(void* original, std::size_t originalSize, std::size_t newSize)
    {
        if (newSize == 0) {
            ::operator delete(original);
            return nullptr;
        }
        void* resized = ::operator new(newSize);
        if (original) {
            std::memcpy(resized, original, std::min(originalSize, newSize));
            ::operator delete(original);
        }
        return resized;
    }
    static void Free(void* block) { ::operator delete(block); }
};

using Buffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonAllocator>;
using IndentedWriter = rapidjson::PrettyWriter<Buffer, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator>;

// The compact layout, written straight into the document's bytes: each text converted once, in
// place, and no per-value bookkeeping beyond whether a comma comes first.
class CompactOut {
public:
    explicit CompactOut(std::string& bytes) : m_Bytes(bytes) { Room(4096); }

    void StartObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void StartArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Null() { Ascii("null"); }
    void Bool(bool value) { Ascii(value ? std::string_view("true") : std::string_view("false")); }
    void Int(long long value)
    {
        Room(24);
        Comma();
        m_At = std::to_chars(m_At, m_At + 22, value).ptr;
        m_Comma = true;
    }
    void Double(double value)
    {
        Room(kJsonDoubleRoom + 1);
        Comma();
        m_At = EncodeJsonDouble(m_At, value);
        m_Comma = true;
    }
    // A JSON value or member name given as its bytes.
    void Raw(std::string_view json, bool name)
    {
        Room(json.size() + 2);
        Comma();
        std::memcpy(m_At, json.data(), json.size());
        m_At += json.size();
        Ended(name);
    }
    // A member name known when compiled (a string literal), copied in a piece of that size.
    template <std::size_t N>
    void Name(const char (&name)[N])
    {
        Room(N + 3);
        Comma();
        m_At[0] = '"';
        std::memcpy(m_At + 1, name, N - 1);
        m_At[N] = '"';
        m_At[N + 1] = ':';
        m_At += N + 2;
        m_Comma = false;
    }
    // A reference to a shared object: {"$ref":} around `json`, the pointer as a JSON string.
    void Reference(std::string_view json)
    {
        static constexpr char kOpen[] = "{\"$ref\":";
        constexpr std::size_t kOpenSize = sizeof kOpen - 1;
        Room(kOpenSize + json.size() + 2);
        Comma();
        std::memcpy(m_At, kOpen, kOpenSize);
        std::memcpy(m_At + kOpenSize, json.data(), json.size());
        m_At += kOpenSize + json.size();
        *m_At++ = '}';
        m_Comma = true;
    }
    void IntName(int key)
    {
        Room(16);
        Comma();
        *m_At++ = '"';
        m_At = std::to_chars(m_At, m_At + 12, key).ptr;
        *m_At++ = '"';
        Ended(true);
    }
    bool Text(const std::wstring& text, std::string* problem, bool name)
    {
        Room(JsonStringRoom(text.size()) + 2);
        Comma();
        char* const end = EncodeJsonString(m_At, text, problem);
        if (!end)
            return false;
        m_At = end;
        Ended(name);
        return true;
    }

    // The bytes written, which `m_Bytes` then holds alone.
    void Finish() { m_Bytes.resize(Used()); }

private:
    void Room(std::size_t bytes)
    {
        if (static_cast<std::size_t>(m_End - m_At) < bytes)
            Grow(bytes);
    }
    // The document is made in `m_Bytes` a step at a time within a capacity that doubles: resize
    // zeroes only the bytes about to be written, which are then in the cache, and touches no page
    // of the capacity that the document does not reach.
    void Grow(std::size_t bytes)
    {
        constexpr std::size_t kStep = 64 * 1024;
        const std::size_t used = m_At ? Used() : 0;
        const std::size_t size = used + std::max(bytes, kStep);
        if (size > m_Bytes.capacity())
            m_Bytes.reserve(std::max(size, 2 * m_Bytes.capacity()));
        m_Bytes.resize(size);
        m_At = m_Bytes.data() + used;
        m_End = m_Bytes.data() + m_Bytes.size();
    }
    std::size_t Used() const { return static_cast<std::size_t>(m_At - m_Bytes.data()); }
    void Comma()
    {
        if (m_Comma)
            *m_At++ = ',';
    }
    void Ended(bool name)
    {
        if (name)
            *m_At++ = ':';
        m_Comma = !name;
    }
    void Ascii(std::string_view text) { Raw(text, false); }
    void Open(char bracket)
    {
        Room(2);
        Comma();
        *m_At++ = bracket;
        m_Comma = false;
    }
    void Close(char bracket)
    {
        Room(1);
        *m_At++ = bracket;
        m_Comma = true;
    }

    std::string& m_Bytes;
    char* m_At = nullptr;
    char* m_End = nullptr;
    bool m_Comma = false;
};

// The indented layout, through RapidJSON's PrettyWriter (which places the line breaks).
class IndentedOut {
public:
    explicit IndentedOut(std::string&) : m_Writer(m_Buffer) {}

    void StartObject() { m_Writer.StartObject(); }
    void EndObject() { m_Writer.EndObject(); }
    void StartArray() { m_Writer.StartArray(); }
    void EndArray() { m_Writer.EndArray(); }
    void Null() { m_Writer.Null(); }
    void Bool(bool value) { m_Writer.Bool(value); }
    void Int(long long value) { m_Writer.Int64(value); }
    void Double(double value)
    {
        m_Scratch.clear();
        AppendJsonDouble(m_Scratch, value);
        m_Writer.RawValue(m_Scratch.data(), m_Scratch.size(),
                          m_Scratch[0] == '"' ? rapidjson::kStringType : rapidjson::kNumberType);
    }
    void Raw(std::string_view json, bool) { m_Writer.RawValue(json.data(), json.size(), rapidjson::kStringType); }
    void Name(std::string_view name)
    {
        m_Scratch.clear();
        AppendJsonName(m_Scratch, name);
        Raw(m_Scratch, true);
    }
    void Reference(std::string_view json)
    {
        StartObject();
        Name("$ref");
        Raw(json, false);
        EndObject();
    }
    void IntName(int key)
    {
        char text[16];
        const auto digits = std::to_chars(text + 1, text + sizeof text - 1, key).ptr;
        text[0] = '"';
        *digits = '"';
        Raw(std::string_view(text, static_cast<std::size_t>(digits + 1 - text)), true);
    }
    bool Text(const std::wstring& text, std::string* problem, bool name)
    {
        m_Scratch.clear();
        if (!AppendJsonString(m_Scratch, text, problem))
            return false;
        Raw(m_Scratch, name);
        return true;
    }

    std::string Finish() const
    {
        std::string written(m_Buffer.GetString(), m_Buffer.GetSize());
        written.push_back('\n');
        return written;
    }

private:
    Buffer m_Buffer;
    IndentedWriter m_Writer;
    std::string m_Scratch;
};

// The shared objects written so far, by address, each with where its reference text lies.
class FirstOccurrences {
public:
    struct Reference {
        std::size_t at = 0;
        std::size_t size = 0;
    };

    const Reference* Find(const void* object) const
    {
        const Slot* slot = m_Table.Find(Hash(object), [object](const Slot& s) { return s.object == object; });
        return slot ? &slot->reference : nullptr;
    }

    // The reference of `object`, which Find does not find, to be filled in.
    Reference& Add(const void* object) { return m_Table.Insert(Slot{object, {}}).reference; }

private:
    static std::uint64_t Hash(const void* object)
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    }

    struct Slot {
        const void* object = nullptr; // null in a free slot
        Reference reference;
        bool Free() const { return !object; }
        std::uint64_t Hash() const { return FirstOccurrences::Hash(object); }
    };

    ProbedTable<Slot> m_Table;
};

template <typename Out>
class RecordWriter {
public:
    explicit RecordWriter(Out& out) : m_Out(out) {}

    bool Failed() const { return m_Failed; }
    const std::string& Problem() const { return m_Problem; }
    const std::wstring& ProblemPointer() const { return m_ProblemPointer; }

    template <typename T>
    void Envelope(const T& record)
    {
        m_Out.StartObject();
        m_Out.Name("format");
        m_Out.Raw(std::string("\"") + kFormatName + "\"", false);
        m_Out.Name("version");
        m_Out.Int(kJsonFormatVersion);
        m_Out.Name("type");
        m_Out.Raw(std::string("\"") + JsonRecord<T>::kName + "\"", false);
        m_Out.Name("record");
        const Step here(*this, "record");
        Write(record);
        if (m_Failed)
            return;
        m_Out.EndObject();
    }

    // One member of a record.
    template <std::size_t N, typename Member>
    void operator()(const char (&name)[N], const Member& member)
    {
        if (m_Failed)
            return;
        const Step here(*this, name);
        m_Out.Name(name);
        Write(member);
    }

private:
    bool Text(const std::wstring& text, bool name = false)
    {
        if (m_Out.Text(text, &m_Problem, name))
            return true;
        m_Failed = true;
        m_ProblemPointer = Path();
        return false;
    }

    void Write(const std::wstring& text) { Text(text); }
    void Write(bool value) { m_Out.Bool(value); }
    void Write(int value) { m_Out.Int(value); }
    void Write(long long value) { m_Out.Int(value); }
    void Write(double value) { m_Out.Double(value); }

    void Write(const std::pair<std::wstring, std::wstring>& pair)
    {
        m_Out.StartObject();
        (*this)("first", pair.first);
        (*this)("second", pair.second);
        if (!m_Failed)
            m_Out.EndObject();
    }

    template <typename T>
    void Write(const std::vector<T>& list)
    {
        m_Out.StartArray();
        for (std::size_t i = 0; i < list.size() && !m_Failed; ++i) {
            const Step here(*this, static_cast<long long>(i));
            Write(list[i]);
        }
        if (!m_Failed)
            m_Out.EndArray();
    }

    // Entries in code point order of their keys: the map's own order, except with a 16-bit
    // wchar_t where keys past U+D7FF may sort apart.
    template <typename T>
    void Write(const std::map<std::wstring, T>& map)
    {
        m_Out.StartObject();
        Entries(map, MayOrderApart(map), [&](const auto& entry) { Entry(entry); });
        if (!m_Failed)
            m_Out.EndObject();
    }

    // Whether a key of `map` may sort apart from the map's order (only with a 16-bit wchar_t).
    // With a 32-bit one the map is not walked for it: a walk of nodes spread over the heap is a
    // wait for memory at every node.
    template <typename T>
    static bool MayOrderApart(const std::map<std::wstring, T>& map)
    {
        if constexpr (sizeof(wchar_t) == 2)
            return std::any_of(map.begin(), map.end(),
                               [](const auto& entry) { return detail::MayOrderApart(entry.first); });
        else
            return false;
    }

    // Appends the entries of `map` to m_Gathered in the code point order of their keys; gives
    // where they start there (the caller takes them off again).
    template <typename T>
    std::size_t GatherInCodePointOrder(const std::map<std::wstring, T>& map)
    {
        using Value = typename std::map<std::wstring, T>::value_type;
        const std::size_t base = m_Gathered.size();
        for (const Value& entry : map)
            m_Gathered.push_back(&entry);
        std::sort(m_Gathered.begin() + static_cast<std::ptrdiff_t>(base), m_Gathered.end(),
                  [](const void* left, const void* right) {
                      return CodePointLess(static_cast<const Value*>(left)->first,
                                           static_cast<const Value*>(right)->first);
                  });
        return base;
    }

    template <typename T>
    void Entry(const std::pair<const std::wstring, T>& entry)
    {
        const Step here(*this, entry.first);
        if (Text(entry.first, true))
            Write(entry.second);
    }

    template <typename T>
    void Write(const std::map<int, T>& map)
    {
        m_Out.StartObject();
        Entries(map, false, [this](const auto& entry) {
            m_Out.IntName(entry.first);
            const Step here(*this, entry.first);
            Write(entry.second);
        });
        if (!m_Failed)
            m_Out.EndObject();
    }

    // Calls `write` with each entry of `map` in the map's order or,
    // with `inCodePointOrder`, in the code point order of its keys, until writing fails.
    template <typename Map, typename WriteOne>
    void Entries(const Map& map, bool inCodePointOrder, WriteOne write)
    {
        using Value = typename Map::value_type;
        if constexpr (std::is_same_v<typename Map::key_type, std::wstring>) {
            if (inCodePointOrder) {
                const std::size_t base = GatherInCodePointOrder(map);
                for (std::size_t i = base; i < base + map.size() && !m_Failed; ++i)
                    write(*static_cast<const Value*>(m_Gathered[i]));
                m_Gathered.resize(base);
                return;
            }
        }
        for (auto it = map.begin(); it != map.end() && !m_Failed; ++it)
            write(*it);
    }

    template <typename T>
    void Write(const std::shared_ptr<T>& pointer)
    {
        if (!pointer) {
            m_Out.Null();
            return;
        }
        // An object met before is found by its address alone: its use count, which sits with
        // the object in memory the walk may have left, is read only for an object not found. No
        // object of a kind none of which was remembered can be found, so for those kinds (a
        // component's parameters, say) the table is not searched and the count, beside the
        // object the walk reads next, is read first.
        const FirstOccurrences::Reference* found =
            SharedKind(KindOf<T>()) ? m_FirstOccurrence.Find(pointer.get()) : nullptr;
        if (!found) {
            // An object no other pointer owns cannot occur twice: only the others are remembered.
            if (pointer.use_count() == 1) {
                Write(*pointer);
                return;
            }
            if (!SharedKind(KindOf<T>()))
                m_SharedKinds.push_back(KindOf<T>());
            FirstOccurrences::Reference& first = m_FirstOccurrence.Add(pointer.get());
            // Its JSON Pointer kept as the JSON string a reference to it writes, one after the
            // other in one text. The keys on the way were written already, so the pointer holds
            // nothing the format refuses.
            const std::size_t at = m_References.size();
            if (!AppendJsonString(m_References, Path(), &m_Problem)) {
                m_Failed = true;
                m_ProblemPointer = Path();
                return;
            }
            first = {at, m_References.size() - at};
            Write(*pointer);
            return;
        }
        m_Out.Reference(std::string_view(m_References).substr(found->at, found->size));
    }

    // Whether an object of `kind` was remembered.
    bool SharedKind(const void* kind) const
    {
        return std::find(m_SharedKinds.begin(), m_SharedKinds.end(), kind) != m_SharedKinds.end();
    }

    template <typename T, typename = std::enable_if_t<IsRecord<T>::value>>
    void Write(const T& record)
    {
        m_Out.StartObject();
        JsonRecord<T>::Members(*this, record);
        if (!m_Failed)
            m_Out.EndObject();
    }

    // Where the writer is: a member name, a map key, or a list index (or an int map key), each
    // held by the call that writes there, after the place it is in.
    struct Segment {
        const Segment* up;
        const char* name;
        const std::wstring* key;
        long long index;
    };

    // The writer is at a segment while one of these lives (needed only for the path, on an
    // error or at a shared object's first occurrence).
    class Step : SegmentStep<Segment> {
    public:
        Step(RecordWriter& writer, const char* name)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, name, nullptr, 0})
        {
        }
        Step(RecordWriter& writer, const std::wstring& key)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, nullptr, &key, 0})
        {
        }
        Step(RecordWriter& writer, long long index)
            : SegmentStep<Segment>(writer.m_Here, {writer.m_Here, nullptr, nullptr, index})
        {
        }
    };

    // The JSON Pointer of where the writer is (in one text made again each time, so that the
    // pointers of the shared objects take no block each).
    const std::wstring& Path()
    {
        m_Path.clear();
        AppendPath(m_Path, m_Here);
        return m_Path;
    }

    // The segments up to `segment`, the outermost first.
    static void AppendPath(std::wstring& path, const Segment* segment)
    {
        if (!segment)
            return;
        AppendPath(path, segment->up);
        if (segment->name)
            AppendPointerSegment(path, std::string_view(segment->name));
        else if (segment->key)
            AppendPointerSegment(path, *segment->key);
        else
            AppendPointerSegment(path, std::to_string(segment->index));
    }

    Out& m_Out;
    const Segment* m_Here = nullptr;
    std::wstring m_Path;
    FirstOccurrences m_FirstOccurrence;     ///< In m_References.
    std::vector<const void*> m_SharedKinds; ///< The kinds of the objects m_FirstOccurrence holds.
    std::vector<const void*> m_Gathered;    ///< The entries of the maps written in code point order.
    std::string m_References;
    bool m_Failed = false;
    std::string m_Problem;
    std::wstring m_ProblemPointer;
};

template <typename T>
bool Write(const T& record, std::string& document, JsonLayout layout, JsonError* error)
{
    std::string written;
    const auto write = [&](auto& out) {
        RecordWriter<std::remove_reference_t<decltype(out)>> writer(out);
        writer.Envelope(record);
        if (!writer.Failed())
            return true;
        if (error) {
            ClearError(error);
            error->pointer = PointerForPeople(writer.ProblemPointer());
            error->message =
                "cannot write the text at " + PointerForPeople(writer.ProblemPointer(), true) + ": " + writer.Problem();
        }
        return false;
    };
    if (layout == JsonLayout::Indented) {
        IndentedOut out(written);
        if (!write(out))
            return false;
        written = out.Finish();
    } else {
        CompactOut out(written);
        if (!write(out))
            return false;
        out.Finish();
    }
    document.swap(written);
    ClearError(error);
    return true;
}

} // namespace

} // namespace detail

#define KESTREL_WRITE_JSON(T) \
  bool WriteJson(const T& record, std::string& document, JsonLayout layout, JsonError* error) \
  { \
    return detail::Write(record, document, layout, error); \
  }

KESTREL_STORED_RECORDS(KESTREL_WRITE_JSON)

#undef KESTREL_WRITE_JSON

} // namespace kestrel
