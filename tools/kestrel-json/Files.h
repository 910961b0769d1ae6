#pragma once

// The files of kestrel-json: a document read whole from a file or standard input, and written
// whole or not at all. Names are UTF-8 on Windows (opened through the wide functions), the bytes
// given elsewhere; every failure prints "kestrel-json: NAME: cannot be read: REASON" (or
// written) to standard error.

#include <string>
#include <string_view>

namespace kestrel_json {

// Reads the file `path` ("-": standard input) whole into `bytes`; false, with a message printed,
// when it cannot be read (a directory, a missing file, more than memory holds).
bool Load(const std::string& path, std::string& bytes);

// Writes `bytes` to `path` ("-": standard output). A regular file, or a new one, is replaced
// whole: written beside it and renamed over it, so a failure leaves it as it was. False, with a
// message printed, when it cannot be written.
bool Save(const std::string& path, std::string_view bytes);

// Prints "kestrel-json: NAME: cannot be WHAT: REASON", the reason strerror's for `error`.
void ReportFileError(std::string_view name, const char* what, int error);

// Prints `text` to standard output and flushes it; false, with a message printed, when it cannot
// be written (a full disk, a closed pipe).
bool Print(std::string_view text);

} // namespace kestrel_json
