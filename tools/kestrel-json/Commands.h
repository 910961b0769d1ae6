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

// check FILE...: reads each document as the record its envelope names, a folder's documents (its
// files named *.json, in every folder below) in its place, a few at once; prints each error, one
// line per document, in the order of the documents.
int RunCheck(const std::vector<std::string>& files);

// format: `input` in its canonical form in `layout`, to `output` ("-": standard output).
int RunFormat(const std::string& input, const std::string& output, kestrel::JsonLayout layout);

// diff: what differs from `before` to `after`, one line each; 0 no differences, 1 differences,
// 2 a refused document or a file error.
int RunDiff(const std::string& before, const std::string& after, kestrel::DifferenceView view);

// diff --patch: the RFC 6902 JSON Patch from `before` to `after`; 0 when it is empty, 1 when it is
// not, 2 a refused document or a file error.
int RunDiffPatch(const std::string& before, const std::string& after);

// The files of a merge: OURS and THEIRS are two edits of BASE; the result is written to `output`
// (OURS itself, as a git merge driver's %A is), and the conflicts, with a `report` file, there as
// JSON. `name` is the document's name (git's %P) in messages, the report and each conflict line,
// in place of the files' own names; OURS when empty.
struct MergeFiles {
    std::string base;
    std::string ours;
    std::string theirs;
    std::string output;
    std::string report;
    std::string name;
};

// merge: the merge of `files`, holding `choice` at each conflict; each conflict printed on one
// line. 0 a clean merge, 1 conflicts, 2 a refused document or a file error, which leaves every
// file as it was.
int RunMerge(const MergeFiles& files, kestrel::MergeChoice choice, kestrel::JsonLayout layout);

// git-diff: git's external diff driver: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE,
// as git gives them. Two documents that read: the header, then what differs member by member, as
// diff prints it; an added or removed file, or one that is no document (with a note giving its
// error), as git's own text diff. Always 0 once its output is written, so that git goes on.
int RunGitDiff(const std::vector<std::string>& arguments);

// git-textconv: git's textconv (diff.<driver>.textconv) of the file `file`: a document that reads,
// one line per value of its stored form with no values inside it, "PLACE STRING", the place and
// the value as diff's lines write them; anything else as it is after a one-line note. Always 0
// once its output is written, so that git goes on.
int RunGitTextconv(const std::string& file);

// The whole command line after the program's name (UTF-8 on Windows): parses it and runs the
// subcommand it names; every failure a message on standard error and an exit status.
int Run(std::vector<std::string> arguments);

} // namespace kestrel_json
