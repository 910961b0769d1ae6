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

// diff --patch: the RFC 6902 JSON Patch from `before` to `after`; 0 when it is empty, 1 when it is
// not, 2 a refused document or a file error.
int RunDiffPatch(const std::string& before, const std::string& after);

// merge: the merge of `ours` and `theirs`, two edits of `base`, written to `output` (OURS itself,
// as a git merge driver's %A is), holding `choice` at each conflict; each conflict printed on one
// line and, with a `report` file, written there as JSON. 0 a clean merge, 1 conflicts, 2 a refused
// document or a file error, which writes nothing.
int RunMerge(const std::string& base, const std::string& ours, const std::string& theirs, const std::string& output,
             const std::string& report, kestrel::MergeChoice choice, kestrel::JsonLayout layout);

// The whole command line after the program's name (UTF-8 on Windows): parses it and runs the
// subcommand it names; every failure a message on standard error and an exit status.
int Run(std::vector<std::string> arguments);

} // namespace kestrel_json
