#pragma once

// The subcommands of kestrel-json, given their parsed command lines. Each returns the exit
// status: 0 when every document is good, 1 when one is refused (its error printed), 2 for a file
// error, which outranks a refused document (diff: see RunDiff).

#include <KestrelCore/KestrelCore.h>

#include <string>
#include <vector>

namespace kestrel_json {

constexpr int kGood = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// check FILE...: reads each document as the record its envelope names; prints each error.
int RunCheck(const std::vector<std::string>& files);

// format: `input` in its canonical form in `layout`, to `output` ("-": standard output).
int RunFormat(const std::string& input, const std::string& output, kestrel::JsonLayout layout);

// diff: what differs from `before` to `after`, one line each; 0 no differences, 1 differences,
// 2 a refused document or a file error.
int RunDiff(const std::string& before, const std::string& after, kestrel::DifferenceView view);

// The whole command line after the program's name (UTF-8 on Windows): parses it and runs the
// subcommand it names; every failure a message on standard error and an exit status.
int Run(std::vector<std::string> arguments);

} // namespace kestrel_json
