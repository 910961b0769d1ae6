// resolved-merge BASE OURS THEIRS OUT RESOLUTIONS: the library's merge of three documents with
// the resolutions of a file, written indented to OUT, as kestrel-json mergetool writes MERGED.
// RESOLUTIONS holds triples "PLACE\0HOW\0VALUE\0", HOW ours, theirs, base or value (the value
// empty but for value). Exit status 0 written, 1 the merge refused a resolution (its place and
// message printed), 2 a document or a file that cannot be read.

#include <KestrelCore/KestrelCore.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

bool Load(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

bool Resolutions(const std::string& bytes, std::vector<kestrel::Resolution>& out)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : bytes) {
        if (c == '\0') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty() || fields.size() % 3 != 0)
        return false;
    for (std::size_t i = 0; i < fields.size(); i += 3) {
        kestrel::Resolution r;
        if (!kestrel::FromUtf8(fields[i], r.Place) || !kestrel::FromUtf8(fields[i + 2], r.Value))
            return false;
        const std::string& how = fields[i + 1];
        r.HasValue = how == "value";
        r.Choice = how == "theirs" ? kestrel::MergeChoice::Theirs
                   : how == "base" ? kestrel::MergeChoice::Base
                                   : kestrel::MergeChoice::Ours;
        if (!r.HasValue && how != "ours" && how != "theirs" && how != "base")
            return false;
        out.push_back(r);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fputs("usage: resolved-merge BASE OURS THEIRS OUT RESOLUTIONS\n", stderr);
        return 2;
    }
    std::string documents[3];
    std::string resolutionBytes;
    std::vector<kestrel::Resolution> resolutions;
    for (int i = 0; i < 3; ++i) {
        if (!Load(argv[1 + i], documents[i]))
            return 2;
    }
    if (!Load(argv[5], resolutionBytes) || !Resolutions(resolutionBytes, resolutions)) {
        std::fputs("resolved-merge: the resolutions cannot be read\n", stderr);
        return 2;
    }
    int status = 2;
    kestrel::ReadJsonRecord(documents[0], [&](const auto& base) {
        using Record = std::remove_const_t<std::remove_reference_t<decltype(base)>>;
        Record ours;
        Record theirs;
        if (!kestrel::ReadJson(documents[1], ours) || !kestrel::ReadJson(documents[2], theirs))
            return;
        Record merged;
        std::vector<kestrel::Conflict> conflicts;
        kestrel::PatchError error;
        if (!kestrel::Merge(base, ours, theirs, merged, resolutions, conflicts, kestrel::MergeChoice::Ours, &error)) {
            std::string place;
            std::string message;
            kestrel::ToUtf8(error.Place, place);
            kestrel::ToUtf8(error.Message, message);
            std::printf("%s: %s\n", place.c_str(), message.c_str());
            status = 1;
            return;
        }
        std::string written;
        if (!kestrel::WriteJson(merged, written, kestrel::JsonLayout::Indented))
            return;
        std::ofstream out(argv[4], std::ios::binary);
        out << written;
        status = out.good() ? 0 : 2;
    });
    return status;
}
