#pragma once

// kestrel-json mergetool: a merge whose conflicts are resolved in the user's browser, on a page
// served on the loopback address to that browser alone, as git's mergetool runs one.

#include <string>

namespace kestrel_json {

struct MergetoolOptions {
    bool open = true;      // open the page in the user's browser; otherwise only print its address
    int idleSeconds = 600; // ends, MERGED unchanged, after this long without a request from the page
};

// Merges `ours` and `theirs`, two edits of `base`. Without a conflict MERGED is written and 0
// returned; with conflicts the page is served until it is submitted (MERGED written, 0) or left
// (the page closed, a signal, the idle time: MERGED as it was, 1). 2 a refused document or a file
// error.
int RunMergetool(const std::string& base, const std::string& ours, const std::string& theirs, const std::string& merged,
                 const MergetoolOptions& options);

} // namespace kestrel_json
