#pragma once

// The files of kestrel-json: a document read whole from a file or standard input, and written
// whole or not at all. Names are UTF-8 on Windows (opened through the wide functions), the bytes
// given elsewhere; every failure prints "kestrel-json: NAME: cannot be read: REASON" (or
// written) to standard error.

#include <memory>
#include <string>
#include <string_view>

namespace kestrel_json {

// Reads the file `path` ("-": standard input) whole into `bytes`; the error number (`bytes` as it
// was), or 0. Safe to call from several threads at once.
int Read(const std::string& path, std::string& bytes);

// Reads the file `path` ("-": standard input) whole into `bytes`; false, with a message printed,
// when it cannot be read (a directory, a missing file, more than memory holds). The message names
// the file `shown`, or `path` when it is empty.
bool Load(const std::string& path, std::string& bytes, const std::string& shown = std::string());

// The suffix of a temporary file before its six random characters: a file NAME is written as
// NAME.kestrel-json-XXXXXX beside it, which the pattern "*.kestrel-json-*" matches.
constexpr const char* kTemporarySuffix = ".kestrel-json-";

// A file written whole or not at all, in two steps, so that several files are all made whole
// before any is replaced. Stage writes the bytes: for a regular file, or a new one, into a
// temporary created beside it (exclusively, under a name that cannot be guessed, with the mode
// the file has, or a new file's); for standard output ("-") or a device, straight there. Commit
// puts the temporary in the file's place by a rename. A link is followed to the file it names,
// dangling or not, which is replaced; the link stays a link. A temporary not committed is removed
// when the StagedFile ends, and on SIGINT, SIGTERM and SIGHUP before the signal ends the process.
class StagedFile {
public:
    StagedFile();
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // False, with a message printed and nothing left behind, when `bytes` cannot be written.
    bool Stage(const std::string& path, std::string_view bytes);
    // False, with a message printed and the temporary removed, when it cannot be put in place;
    // true when nothing was staged in a temporary.
    bool Commit();

private:
    struct Temporary;
    std::unique_ptr<Temporary> temporary_;
};

// Writes `bytes` to `path` ("-": standard output), as StagedFile does in its two steps.
bool Save(const std::string& path, std::string_view bytes);

// "kestrel-json: NAME: cannot be WHAT: REASON" and a line feed, the reason strerror's for `error`.
std::string FileErrorLine(std::string_view name, const char* what, int error);

// Prints FileErrorLine to standard error.
void ReportFileError(std::string_view name, const char* what, int error);

// Prints `text` to standard output and flushes it; false, with a message printed, when it cannot
// be written (a full disk, a closed pipe).
bool Print(std::string_view text);

} // namespace kestrel_json
