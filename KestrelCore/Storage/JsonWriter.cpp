// Writing the stored form: the records walked in the canonical order (Internal/JsonWriter.h),
// each shared object met again written as a reference to the place it was first written at.

#include <KestrelCore/Storage/Json.h>

#include <KestrelCore/Storage/Internal/JsonCommon.h>
#include <KestrelCore/Storage/Internal/JsonText.h>
#include <KestrelCore/Storage/Internal/JsonWriter.h>
#include <KestrelCore/Storage/Internal/StoredRecords.h>

#include <string>

namespace kestrel {
namespace detail {

namespace {

template <bool kIndented, typename T>
bool Write(const T& record, std::string& document, JsonError* error)
{
    std::string written;
    JsonOut<std::string, kIndented> out(written);
    RecordWriter<JsonOut<std::string, kIndented>> writer(out);
    writer.Envelope(record);
    if (writer.Failed()) {
        if (error) {
            ClearError(error);
            error->pointer = PointerForPeople(writer.ProblemPointer());
            error->message =
                "cannot write the text at " + PointerForPeople(writer.ProblemPointer(), true) + ": " + writer.Problem();
        }
        return false;
    }
    out.Finish();
    document.swap(written);
    ClearError(error);
    return true;
}

} // namespace

} // namespace detail

#define KESTREL_WRITE_JSON(T) \
  bool WriteJson(const T& record, std::string& document, JsonLayout layout, JsonError* error) \
  { \
    return layout == JsonLayout::Indented ? detail::Write<true>(record, document, error) \
                                          : detail::Write<false>(record, document, error); \
  }

KESTREL_STORED_RECORDS(KESTREL_WRITE_JSON)

#undef KESTREL_WRITE_JSON

} // namespace kestrel
