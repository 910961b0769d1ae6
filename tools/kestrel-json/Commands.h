#pragma once

// The subcommands of kestrel-json. Each takes the arguments after its name and returns the exit
// status: 0 when every document is good, 1 when one is refused (its error printed), 2 for a
// usage or file error. Main.cpp lists them; a new one is a function here and a line there.

#include <string>
#include <vector>

namespace kestrel_json {

using Arguments = std::vector<std::string>;

constexpr int kGood = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// check FILE...: reads each document as the record its envelope names; prints each error.
int RunCheck(const Arguments& arguments);
// format [--compact] [-o OUTPUT | --in-place] FILE: the document in its canonical form.
int RunFormat(const Arguments& arguments);
// diff [--members] BEFORE AFTER: what differs between two documents of one record type, one line
// each; its own exit status: 0 no differences, 1 differences, 2 a bad document or a usage error.
int RunDiff(const Arguments& arguments);

} // namespace kestrel_json
