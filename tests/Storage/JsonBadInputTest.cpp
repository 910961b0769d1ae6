// Every kind of bad document refused with its problem, its JSON Pointer and its position, the
// target left exactly as it was; and nesting that no input can turn into a stack overflow.

#include "JsonSupport.h"

#include <string>

namespace kestrel_test {
namespace {

using kestrel::IEditingProjectComponent;
using kestrel::JsonError;

// Ends where the record's value belongs, so a case can put a broken, cut or overlong text there.
// Its 79 bytes are the offset of the record's first byte, from which the case truncated in an
// object and the offset of the too-deep case are counted.
const std::string kEnvelope = R"({"format":"KestrelCore","version":1,"type":"IEditingProjectComponent","record":)";

// Adds only the brace that closes the envelope and looks at nothing in the record, so malformed
// records pass through as they are. Cases that must end early, or that add members after the
// record, start from kEnvelope instead and write their own ending.
std::string Component(const std::string& record)
{
    return kEnvelope + record + "}";
}

// One refused document and what its error must say. The position is given as a piece of the
// document's text rather than as a number, so a case can be edited without counting bytes again,
// as long as that piece still first occurs at the problem.
struct BadDocument {
    // Shown in the trace of a failure, but also compared: the loop recognizes "too deep" by this
    // text to compute its offset, so renaming that case breaks its check.
    const char* what;
    std::string document;
    std::string problem; // part of the message
    std::string pointer;
    // Must be chosen so that an earlier part of the envelope does not match: "1}" finds the number
    // in {"Text1":1}, while a bare "1" would stop at the version. For broken UTF-8 it is the first
    // byte of the bad sequence, so after the valid \xE6\x9A\x96 the position is at \xED. For a
    // misspelled literal it is the first byte that does not fit: "ope" in nope, since n could
    // still begin null.
    const char* at;     // the text the position points at (its first occurrence), or nullptr for the end
    int occurrence = 1; // which occurrence of `at`
};

// Each search starts one byte after the last match, so overlapping matches count too. In a
// document ending in {"record":{}} {} the first "{}" is the record and the second the stray text
// after the document. A null `at` gives the document's size, the position of a problem met only
// when the input runs out; for the empty document that is 0.
std::size_t Find(const std::string& document, const char* at, int occurrence)
{
    if (!at)
        return document.size();
    std::size_t offset = std::string::npos;
    for (int i = 0; i < occurrence; ++i)
        offset = document.find(at, offset == std::string::npos ? 0 : offset + 1);
    return offset;
}

// Every kind of bad document, each after `blanks` blanks.
void ExpectEveryKindRefused(std::size_t blanks)
{
    // A parameter whose definition refers to a key that the document never writes. The case that
    // uses it adds four braces, for Parameters, S, Specifications and the record, and Component
    // adds the envelope's.
    const std::string reference = R"({"ParameterDefinition":{"$ref":"/record/ParameterDefinitions/Nope"}})";
    // Keys as long as a message shows whole, and one longer.
    const std::string k64(64, 'k');
    // 64 and 65 characters lie on either side of the cut: the first must be shown whole with no
    // note of its length, the second cut to 64 with its length added. In their cases the searched
    // text begins with the quote, "kkk, because kkk alone would match again one byte further on
    // inside the same key.
    const std::string k65(65, 'k');
    // The form a cut key takes in the pointer inside a message: 64 characters, then the dots and
    // the full length. A key in quotes is cut differently, with the dots inside the closing quote
    // and the length after it: "kkk..." (65 characters). Quoting differs in another way as well:
    // the key a\" is shown as "a\\\"" in quotes but as a\\" in a pointer, where only the backslash
    // needs escaping.
    const std::string k64Cut = k64 + "... (65 characters)";
    // A wrong type is reported at the value, an unknown member at its key, a duplicate at the
    // second key, and a missing record at the envelope's opening brace. Two cases depend on exact
    // lengths: the NUL byte's record is built with its length of 15, since a plain literal would
    // end at the NUL, and the object cut short keeps 12 bytes after the envelope, {"Text1":"a",
    // which drops the brace Component added. References resolve only to objects already read in
    // full, so the order of members inside those documents is part of the case.
    const BadDocument cases[] = {
        // Malformed and truncated JSON.
        {"empty document", "", "malformed JSON: The document is empty", "", nullptr},
        {"trailing comma", Component(R"({"Text1":"a",})"), "malformed JSON", "/record/Text1", "}}"},
        {"missing colon", Component(R"({"Text1" "a"})"), "malformed JSON", "/record/Text1", "\"a\""},
        {"text after the document", Component("{}") + " {}", "text after the document", "", "{}", 2},
        {"bare word", Component(R"({"Text1":nope})"), "malformed JSON", "/record/Text1", "ope"},
        {"truncated in an object", Component(R"({"Text1":"a")").substr(0, kEnvelope.size() + 12), "truncated",
         "/record/Text1", nullptr},
        {"truncated in a string", kEnvelope + R"({"Text1":"ab)", "truncated", "/record/Text1", nullptr},
        {"truncated after a key", kEnvelope + R"({"Text1")", "truncated", "/record/Text1", nullptr},
        {"truncated inside a character", kEnvelope + "{\"Text1\":\"\xF0\x9F", "ends inside a character",
         "/record/Text1", "\xF0"},
        {"truncated after a lead byte", kEnvelope + "{\"Text1\":\"\xE6", "ends inside a character", "/record/Text1",
         "\xE6"},
        {"byte-order mark", "\xEF\xBB\xBF" + Component("{}"), "a byte-order mark", "", "\xEF"},
        {"byte-order mark inside", kEnvelope + "{\xEF\xBB\xBF}}", "a byte-order mark", "/record", "\xEF"},
        {"NUL byte", Component(std::string("{\"Text1\":\"a\0b\"}", 15)), "NUL byte", "", "\0"},
        // Invalid UTF-8.
        {"stray continuation byte", Component("{\"Text1\":\"\x80\"}"), "invalid UTF-8 in a string", "/record/Text1",
         "\x80"},
        {"invalid byte", Component("{\"Text1\":\"\xFF\"}"), "invalid UTF-8 in a string", "/record/Text1", "\xFF"},
        {"overlong two bytes", Component("{\"Text1\":\"\xC0\xAF\"}"), "invalid UTF-8 in a string", "/record/Text1",
         "\xC0"},
        {"overlong two bytes, the highest", Component("{\"Text1\":\"\xC1\xBF\"}"), "invalid UTF-8 in a string",
         "/record/Text1", "\xC1"},
        {"overlong three bytes", Component("{\"Text1\":\"\xE0\x80\xAF\"}"), "invalid UTF-8 in a string",
         "/record/Text1", "\xE0"},
        {"overlong three bytes, the highest", Component("{\"Text1\":\"\xE0\x9F\xBF\"}"), "invalid UTF-8 in a string",
         "/record/Text1", "\xE0"},
        {"overlong four bytes", Component("{\"Text1\":\"\xF0\x8F\xBF\xBF\"}"), "invalid UTF-8 in a string",
         "/record/Text1", "\xF0"},
        {"encoded surrogate", Component("{\"Text1\":\"\xED\xA0\x80\"}"), "invalid UTF-8 in a string", "/record/Text1",
         "\xED"},
        {"past U+10FFFF", Component("{\"Text1\":\"\xF4\x90\x80\x80\"}"), "invalid UTF-8 in a string", "/record/Text1",
         "\xF4"},
        {"lead byte past U+10FFFF", Component("{\"Text1\":\"\xF5\x80\x80\x80\"}"), "invalid UTF-8 in a string",
         "/record/Text1", "\xF5"},
        {"invalid after a run of ASCII", Component("{\"Text1\":\"abcdefghij\xE6\x9A\x96\xED\xBF\xBF\"}"),
         "invalid UTF-8 in a string", "/record/Text1", "\xED"},
        {"cut sequence", Component("{\"Text1\":\"\xE6\x9A\"}"), "invalid UTF-8 in a string", "/record/Text1", "\xE6"},
        {"in a key", Component("{\"Te\xC3xt1\":\"\"}"), "invalid UTF-8 in a string", "/record", "\xC3"},
        {"control character", Component("{\"Text1\":\"a\tb\"}"), "a control character in a string", "/record/Text1",
         "\t"},
        // Escapes.
        {"unknown escape", Component(R"({"Text1":"\x"})"), "Invalid escape character", "/record/Text1", "\\x"},
        {"bad hex digit", Component(R"({"Text1":"\u12G4"})"), "Incorrect hex digit", "/record/Text1", "\\u"},
        {"short \\u escape", Component(R"({"Text1":"\u12"})"), "Incorrect hex digit", "/record/Text1", "\\u"},
        // The envelope.
        {"not an object", "[]", "must be an object (the envelope), not an array", "", "["},
        {"another format", R"({"format":"Other","version":1,"type":"IEditingProjectComponent","record":{}})",
         "another format", "/format", "\"Other\""},
        {"newer version", R"({"format":"KestrelCore","version":2,"type":"IEditingProjectComponent","record":{}})",
         "format version 2 is newer than this library reads (1)", "/version", "2"},
        {"version 0", R"({"format":"KestrelCore","version":0,"type":"IEditingProjectComponent","record":{}})",
         "format version 0 does not exist", "/version", "0"},
        {"version as text", R"({"format":"KestrelCore","version":"1","type":"IEditingProjectComponent","record":{}})",
         "expected an integer, found a string", "/version", "\"1\""},
        {"another record type", R"({"format":"KestrelCore","version":1,"type":"ILegend","record":{}})",
         "holds a record of type \"ILegend\", not \"IEditingProjectComponent\"", "/type", "\"ILegend\""},
        {"no record", R"({"format":"KestrelCore","version":1,"type":"IEditingProjectComponent"})",
         "no \"record\" member", "", "{"},
        {"unknown envelope member", kEnvelope + R"({},"comment":""})", "unknown member \"comment\" of the envelope",
         "/comment", "\"comment\""},
        {"duplicate envelope member", kEnvelope + R"({},"record":{}})", "duplicate key \"record\"", "/record",
         "\"record\"", 2},
        // Members of the wrong type, unknown, duplicated.
        {"text as a number", Component(R"({"Text1":1})"), "expected a string, found a number", "/record/Text1", "1}"},
        {"text as false", Component(R"({"Text1":false})"), "expected a string, found true or false", "/record/Text1",
         "false}"},
        {"text as true", Component(R"({"Text1":true})"), "expected a string, found true or false", "/record/Text1",
         "true}"},
        {"int as a text", Component(R"({"Number":"12"})"), "expected an integer, found a string", "/record/Number",
         "\"12\""},
        {"bool as a number", Component(R"({"ParameterDefinitions":{"A":{"Flag1":1}}})"),
         "expected true or false, found a number", "/record/ParameterDefinitions/A/Flag1", "1}"},
        {"map as a list", Component(R"({"Legends":[]})"), "expected an object, found an array", "/record/Legends",
         "[]"},
        {"record as a list", Component(R"({"Specifications":{"S":[]}})"),
         "expected an object (ISpecification), a reference or null, found an array", "/record/Specifications/S", "[]"},
        {"list as a text", Component(R"({"ParameterDefinitions":{"A":{"EnumValues":"x"}}})"),
         "expected an object, found a string", "/record/ParameterDefinitions/A/EnumValues", "\"x\""},
        {"record as null", kEnvelope + "null}", "expected an object (IEditingProjectComponent), found null", "/record",
         "null"},
        {"unknown member", Component(R"({"Text6":""})"), "unknown member \"Text6\" of IEditingProjectComponent",
         "/record/Text6", "\"Text6\""},
        {"misspelled member", Component(R"({"ParameterDefinitions":{"A":{"Flag10":true}}})"),
         "unknown member \"Flag10\" of IParameterDefinition", "/record/ParameterDefinitions/A/Flag10", "\"Flag10\""},
        {"member in another case", Component(R"({"text1":""})"), "unknown member \"text1\"", "/record/text1",
         "\"text1\""},
        // Keys that differ from a member's name only in their last byte: in the second of the two
        // words a name of up to 16 bytes is compared by, and past them.
        {"last byte misspelled", Component(R"({"ParameterDefinitions":{"A":{"StorageTypf":""}}})"),
         "unknown member \"StorageTypf\"", "/record/ParameterDefinitions/A/StorageTypf", "\"StorageTypf\""},
        {"fourteenth byte misspelled", Component(R"({"Specificationz":{}})"), "unknown member \"Specificationz\"",
         "/record/Specificationz", "\"Specificationz\""},
        {"twentieth byte misspelled", Component(R"({"ParameterDefinitionz":{}})"),
         "unknown member \"ParameterDefinitionz\"", "/record/ParameterDefinitionz", "\"ParameterDefinitionz\""},
        {"duplicate member", Component(R"({"Text1":"a","Text2":"","Text1":"b"})"), "duplicate key \"Text1\"",
         "/record/Text1", "\"Text1\"", 2},
        {"duplicate map key", Component(R"({"Specifications":{"b":null,"a":null,"b":null}})"), "duplicate key \"b\"",
         "/record/Specifications/b", "\"b\"", 2},
        {"duplicate int key", Component(R"({"Legends":{"1":null,"1":null}})"), "duplicate key \"1\"",
         "/record/Legends/1", "\"1\"", 2},
        {"duplicate by escape", Component(R"({"Specifications":{"a":null,"\u0061":null}})"), "duplicate key \"a\"",
         "/record/Specifications/a", "\"\\u0061\""},
        // Keys in a message and a pointer: on one line, each apart from every other, cut when long.
        {"duplicate key as long as a message shows",
         Component(R"({"Specifications":{")" + k64 + R"(":null,")" + k64 + R"(":null}})"),
         "duplicate key \"" + k64 + "\" (at /record/Specifications/" + k64 + ", line 1",
         "/record/Specifications/" + k64, "\"kkk", 2},
        {"duplicate key longer than a message shows",
         Component(R"({"Specifications":{")" + k65 + R"(":null,")" + k65 + R"(":null}})"),
         "duplicate key \"" + k64 + "...\" (65 characters) (at /record/Specifications/" + k64Cut + ", line 1",
         "/record/Specifications/" + k65, "\"kkk", 2},
        {"duplicate lone surrogate key", Component(R"({"Specifications":{"\uD800":null,"\uDBFF":null,"\uDBFF":null}})"),
         R"(duplicate key "\udbff" (at /record/Specifications/\udbff, line 1)", R"(/record/Specifications/\udbff)",
         "\"\\uDBFF\"", 2},
        {"duplicate lone low surrogate key", Component(R"({"Specifications":{"\uDFFF":null,"\uDFFF":null}})"),
         R"(duplicate key "\udfff")", R"(/record/Specifications/\udfff)", "\"\\uDFFF\"", 2},
        {"duplicate key with a line feed", Component(R"({"Specifications":{"a\nb":null,"a\nb":null}})"),
         R"(duplicate key "a\nb" (at /record/Specifications/a\nb, line 1)", R"(/record/Specifications/a\nb)",
         "\"a\\nb\"", 2},
        {"duplicate key with U+0085 and U+2028",
         Component(R"({"Specifications":{"\u0085\u2028":null,"\u0085\u2028":null}})"),
         R"(duplicate key "\u0085\u2028")", R"(/record/Specifications/\u0085\u2028)", "\"\\u0085", 2},
        {"duplicate key with a backslash and a quote", Component(R"({"Specifications":{"a\\\"":null,"a\\\"":null}})"),
         R"(duplicate key "a\\\"" (at /record/Specifications/a\\", line 1)", R"(/record/Specifications/a\\")", "\"a\\",
         2},
        // Numbers.
        {"int past INT_MAX", Component(R"({"Number":2147483648})"), "number out of range for an int: 2147483648",
         "/record/Number", "2147483648"},
        {"int past INT_MIN", Component(R"({"Number":-2147483649})"), "number out of range for an int", "/record/Number",
         "-2147483649"},
        {"64-bit past its range", Component(R"({"Legends":{"1":{"Id":9223372036854775808}}})"),
         "out of range for a 64-bit integer", "/record/Legends/1/Id", "9223372036854775808"},
        {"fraction for an int", Component(R"({"Number":1.0})"), "a fraction or exponent where an integer belongs: 1.0",
         "/record/Number", "1.0"},
        {"exponent for an int", Component(R"({"Number":1e3})"), "a fraction or exponent where an integer belongs",
         "/record/Number", "1e3"},
        {"exponent past a double's range for an int", Component(R"({"Number":1e400})"),
         "a fraction or exponent where an integer belongs: 1e400", "/record/Number", "1e400"},
        {"int past a double's range", Component(R"({"Number":1)" + std::string(309, '0') + "}"),
         "number out of range for an int: 1" + std::string(63, '0') + "... (310 characters) (at /record/Number,",
         "/record/Number", "1000"},
        {"leading zero", Component(R"({"Number":012})"), "malformed JSON", "/record/Number", "12"},
        {"int key with a leading zero", Component(R"({"Legends":{"01":null}})"), "not an int as decimal text",
         "/record/Legends/01", "\"01\""},
        {"int key with a plus", Component(R"({"Legends":{"+1":null}})"), "not an int as decimal text",
         "/record/Legends/+1", "\"+1\""},
        {"int key -0", Component(R"({"Legends":{"-0":null}})"), "not an int as decimal text", "/record/Legends/-0",
         "\"-0\""},
        {"int key past INT_MAX", Component(R"({"Legends":{"2147483648":null}})"), "not an int as decimal text",
         "/record/Legends/2147483648", "\"2147483648\""},
        {"int key of letters", Component(R"({"Legends":{"one":null}})"), "not an int as decimal text",
         "/record/Legends/one", "\"one\""},
        // References.
        {"dangling reference", Component(R"({"Specifications":{"S":{"Parameters":{"a":)" + reference + "}}}}"),
         "dangling reference: no shared object was read before at \"/record/ParameterDefinitions/Nope\"",
         "/record/Specifications/S/Parameters/a/ParameterDefinition/$ref", "\"/record/ParameterDefinitions/Nope\""},
        {"reference forward",
         Component(R"({"ParameterDefinitions":{"A":{"$ref":"/record/ParameterDefinitions/B"},)"
                   R"("B":{}}})"),
         "dangling reference", "/record/ParameterDefinitions/A/$ref", "\"/record/ParameterDefinitions/B\""},
        {"reference to the object that holds it",
         Component(R"({"Specifications":{"S":{"Parameters":{"a":{"$ref":)"
                   R"("/record/Specifications/S"}}}}})"),
         "reference from inside the object it names, \"/record/Specifications/S\"",
         "/record/Specifications/S/Parameters/a/$ref", "\"/record/Specifications/S\""},
        {"reference to null",
         Component(R"({"ParameterDefinitions":{"A":null},"Specifications":{"S":{"Parameters":{"a":)"
                   R"({"ParameterDefinition":{"$ref":"/record/ParameterDefinitions/A"}}}}}})"),
         "reference to null: \"/record/ParameterDefinitions/A\" holds no object",
         "/record/Specifications/S/Parameters/a/ParameterDefinition/$ref", "\"/record/ParameterDefinitions/A\""},
        {"reference through a reference",
         Component(R"({"Specifications":{"S1":{"Parameters":{"a":{"Value":"1"}}},)"
                   R"("S2":{"$ref":"/record/Specifications/S1"},)"
                   R"("S3":{"Parameters":{"b":{"$ref":"/record/Specifications/S2/Parameters/a"}}}}})"),
         "reference through a reference: \"/record/Specifications/S2\" holds a reference, so no object was read "
         "at \"/record/Specifications/S2/Parameters/a\"",
         "/record/Specifications/S3/Parameters/b/$ref", "\"/record/Specifications/S2/Parameters/a\""},
        {"reference to a reference",
         Component(R"({"Specifications":{"S1":{"Text1":"one"},"S2":{"$ref":"/record/Specifications/S1"},)"
                   R"("S3":{"$ref":"/record/Specifications/S2"}}})"),
         "reference to a reference: \"/record/Specifications/S2\" holds a reference to "
         "\"/record/Specifications/S1\", where the object is written in full",
         "/record/Specifications/S3/$ref", "\"/record/Specifications/S2\""},
        {"reference to a parameter's reference",
         Component(R"({"ParameterDefinitions":{"A":{"Name":"A"}},"Specifications":{"S":{"Parameters":{)"
                   R"("a":{"ParameterDefinition":{"$ref":"/record/ParameterDefinitions/A"}},)"
                   R"("b":{"ParameterDefinition":{"$ref":"/record/Specifications/S/Parameters/a/ParameterDefinition"})"
                   R"(}}}}})"),
         "reference to a reference: \"/record/Specifications/S/Parameters/a/ParameterDefinition\" holds a "
         "reference to \"/record/ParameterDefinitions/A\"",
         "/record/Specifications/S/Parameters/b/ParameterDefinition/$ref",
         "\"/record/Specifications/S/Parameters/a/ParameterDefinition\""},
        {"reference to an int key's reference, through escaped keys",
         Component(R"({"Legends":{"-1":{"Id":5},"2":{"$ref":"/record/Legends/-1"},"3":{"$ref":"/record/Legends/2"}},)"
                   R"("Specifications":{"a/b~c":{},"x":{"$ref":"/record/Specifications/a~1b~0c"}}})"),
         "reference to a reference: \"/record/Legends/2\" holds a reference to \"/record/Legends/-1\"",
         "/record/Legends/3/$ref", "\"/record/Legends/2\""},
        {"reference through a reference to an escaped key",
         Component(
             R"({"Specifications":{"a/b~c":{"Parameters":{"p":{}}},"x":{"$ref":"/record/Specifications/a~1b~0c"},)"
             R"("y":{"Parameters":{"q":{"$ref":"/record/Specifications/x/Parameters/p"}}}}})"),
         "reference through a reference: \"/record/Specifications/x\" holds a reference",
         "/record/Specifications/y/Parameters/q/$ref", "\"/record/Specifications/x/Parameters/p\""},
        {"reference to a place not read",
         Component(R"({"Specifications":{"S":{"Parameters":{"a":{"$ref":"/record/Specifications/S/Parameters/a"}}}}})"),
         "dangling reference", "/record/Specifications/S/Parameters/a/$ref",
         "\"/record/Specifications/S/Parameters/a\""},
        {"reference to a map", Component(R"({"Specifications":{"S":{"$ref":"/record/Specifications"}}})"),
         "dangling reference", "/record/Specifications/S/$ref", "\"/record/Specifications\""},
        {"reference to a place within an object",
         Component(R"({"Specifications":{"S":{"Parameters":{"a":{}}},)"
                   R"("T":{"$ref":"/record/Specifications/S/Parameters"}}})"),
         "dangling reference", "/record/Specifications/T/$ref", "\"/record/Specifications/S/Parameters\""},
        {"reference of a text that is no pointer",
         Component(R"({"Specifications":{"S":{},"T":{"$ref":"record/Specifications/S"}}})"), "dangling reference",
         "/record/Specifications/T/$ref", "\"record/Specifications/S\""},
        {"reference of another kind",
         Component(R"({"Legends":{"1":{}},"Specifications":{"S":{"Parameters":{"a":)"
                   R"({"ParameterDefinition":{"$ref":"/record/Legends/1"}}}}}})"),
         "reference to a ILegend where a IParameterDefinition belongs",
         "/record/Specifications/S/Parameters/a/ParameterDefinition/$ref", "\"/record/Legends/1\""},
        {"reference to a plain member", Component(R"({"Text1":"x","Specifications":{"S":{"$ref":"/record/Text1"}}})"),
         "dangling reference", "/record/Specifications/S/$ref", "\"/record/Text1\""},
        {"reference with more", Component(R"({"Specifications":{"S":{"$ref":"/record","Text1":""}}})"),
         "a reference holds one member", "/record/Specifications/S/Text1", "\"Text1\""},
        {"reference not a text", Component(R"({"Specifications":{"S":{"$ref":7}}})"),
         "expected a string, found a number", "/record/Specifications/S/$ref", "7"},
        {"reference in a record held by value", Component(R"({"$ref":"/record"})"),
         "unknown member \"$ref\" of IEditingProjectComponent", "/record/$ref", "\"$ref\""},
        // Nesting.
        {"too deep", Component(R"({"Text1":)" + std::string(70, '[')), "nesting deeper than 64 arrays and objects",
         "/record/Text1/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
         "0/"
         "0/0/0/0/0/0/0/0/0/0/0/0/0",
         nullptr},
    };
    // Each case gets a fresh target and a fresh error, so nothing left by one refusal can satisfy
    // the checks of the next. No check here is fatal, so a failing case still shows all of its
    // mismatches and the remaining cases run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The blanks are added here and not in the table, so `at` is still searched in the
        // original document and the blanks are added to the offset found. With five blanks the
        // empty document becomes all blanks and is refused at offset 5, and the byte-order mark is
        // met at offset 5 instead of at the first byte.
        const std::string document = std::string(blanks, ' ') + c.document;
        IEditingProjectComponent target = RecordTraits<IEditingProjectComponent>::Filled();
        const auto before = Tie(target);
        JsonError error;
        EXPECT_FALSE(kestrel::ReadJson(document, target, &error));
        EXPECT_NE(error.message.find(c.problem), std::string::npos) << error.message;
        EXPECT_EQ(error.pointer, c.pointer) << error.message;
        // A C string that starts with NUL is empty to std::string::find, which would match at
        // offset 0. The NUL case is therefore recognized by its empty `at`, and the byte is
        // searched for as a character.
        const std::size_t at = c.at && !*c.at ? c.document.find('\0') : Find(c.document, c.at, c.occurrence);
        // The brackets are all alike, so this offset is computed. The envelope and the record are
        // two levels, and 62 arrays bring the nesting to 64; the 63rd bracket is the first one too
        // deep. It lies 62 bytes past the first, which itself follows the 9 bytes of {"Text1":, so
        // without blanks the offset is 79 + 9 + 62 = 150. The 62 steps of /0 in the pointer lead
        // to the same bracket.
        if (std::string(c.what) == "too deep")
            EXPECT_EQ(error.offset, blanks + kEnvelope.size() + 9 + 62) << error.message;
        else
            EXPECT_EQ(error.offset, blanks + at) << error.message;
        EXPECT_EQ(error.line, 1u);
        EXPECT_EQ(error.column, error.offset + 1);
        // The message repeats the position for a reader who sees only the text, so it has to agree
        // with the column field.
        EXPECT_NE(error.message.find("line 1, column " + std::to_string(error.column)), std::string::npos)
            << error.message;
        // Good values can stand before the problem: in the duplicate member case Text1 and Text2
        // come before the second Text1. None of them may reach the target when the document is
        // refused.
        EXPECT_TRUE(Tie(target) == before);
        if (blanks != 0)
            continue; // the rest does not depend on the blanks
        // Without an error to fill the result is the same.
        EXPECT_FALSE(kestrel::ReadJson(document, target));
        EXPECT_TRUE(Tie(target) == before);
    }
}

// Only this run, without blanks, also reads each document with no error passed, which must refuse
// it and keep the target in the same way.
TEST(JsonBadInputTest, EveryKindIsRefusedWithWhatAndWhereAndTheTargetUnchanged)
{
    ExpectEveryKindRefused(0);
}

// The same after blanks before the document: every offset and column moves with them.
TEST(JsonBadInputTest, EveryKindIsRefusedAlikeAfterBlanks)
{
    ExpectEveryKindRefused(5);
}

// Lines count line feeds; columns count bytes from 1, a character of three bytes counting three.
TEST(JsonBadInputTest, LineAndColumnOfAProblemOnALaterLine)
{
    const std::string document = "{\n  \"format\": \"KestrelCore\",\r\n  \"version\": 1,\n  \"type\": \"IProject\",\n"
                                 "  \"record\": {\"Text1\": \"暖\", \"Text9\": \"\"}\n}\n";
    kestrel::IProject target = RecordTraits<kestrel::IProject>::Filled();
    JsonError error;
    ASSERT_FALSE(kestrel::ReadJson(document, target, &error));
    EXPECT_EQ(error.line, 5u);
    EXPECT_EQ(error.column, 30u); // "  \"record\": {\"Text1\": \"暖\", " is 29 bytes
    EXPECT_EQ(error.offset, document.find("\"Text9\""));
    EXPECT_EQ(error.pointer, "/record/Text9");
    EXPECT_NE(error.message.find("line 5, column 30"), std::string::npos) << error.message;
    EXPECT_TRUE(Tie(target) == Tie(RecordTraits<kestrel::IProject>::Filled()));
}

// A problem on a later line is placed by the line feeds before it, and at its first character.
TEST(JsonBadInputTest, PositionsOnLaterLines)
{
    const std::string project = R"({"format":"KestrelCore","version":1,"type":"IProject","record":)";
    const struct {
        std::string document;
        const char* problem;
        std::size_t line;
        std::size_t column;
    } cases[] = {
        // The raw line feed inside the string is the problem, at the end of its line.
        {project + "\n{\"Text1\":\"a\nb\"}}", "a control character in a string", 2, 12},
        {project + "\n{\"Text1\":false}}", "expected a string, found true or false", 2, 10},
        {project + "\n\n  {\"Text2\":true}}", "expected a string, found true or false", 3, 12},
        {project + "\n{\"Text1\":\n7}}", "expected a string, found a number", 3, 1},
    };
    for (const auto& c : cases) {
        // Leaves out the common envelope, so the trace shows just the part in which the cases
        // differ.
        SCOPED_TRACE(c.document.substr(project.size()));
        kestrel::IProject target = RecordTraits<kestrel::IProject>::Filled();
        JsonError error;
        ASSERT_FALSE(kestrel::ReadJson(c.document, target, &error));
        EXPECT_NE(error.message.find(c.problem), std::string::npos) << error.message;
        EXPECT_EQ(error.line, c.line) << error.message;
        EXPECT_EQ(error.column, c.column) << error.message;
        // The closing parenthesis is part of the text searched for, because "column 1" alone would
        // also be found in "column 12".
        EXPECT_NE(error.message.find(", line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ")"),
                  std::string::npos)
            << error.message;
        EXPECT_TRUE(Tie(target) == Tie(RecordTraits<kestrel::IProject>::Filled()));
    }
}

// Far deeper nesting than any stack holds is refused as too deep, arrays and objects alike, and a
// success after a refusal clears the error.
TEST(JsonBadInputTest, HostileNestingIsRefusedWithoutRecursion)
{
    // A million openings, one or five bytes each, and not one closed. The expected message is the
    // one about depth and not about a truncated document, because the limit is passed at the 65th
    // opening, long before the input ends. Objects are tried as well as arrays since each could
    // have its own path through a parser.
    for (const char* open : {"[", "{\"a\":"}) {
        std::string document;
        for (int i = 0; i < 1000000; ++i)
            document += open;
        IEditingProjectComponent target;
        JsonError error;
        EXPECT_FALSE(kestrel::ReadJson(document, target, &error));
        // Should the check fail, only the first 200 bytes are printed, in case the message carries
        // a large part of the input.
        EXPECT_NE(error.message.find("nesting deeper than 64"), std::string::npos) << error.message.substr(0, 200);
        // The error still holds the refusal when it is passed again, so the empty message, empty
        // pointer and zero offset below can only come from the successful read.
        EXPECT_TRUE(kestrel::ReadJson(Written(target), target, &error));
        EXPECT_TRUE(error.message.empty());
        EXPECT_TRUE(error.pointer.empty());
        EXPECT_EQ(error.offset, 0u);
    }
    // Exactly at the limit the nesting itself is accepted, and the member is refused for its type.
    const std::string atLimit = Component(R"({"Text1":)" + std::string(62, '[') + std::string(62, ']') + "}");
    IEditingProjectComponent target;
    JsonError error;
    // The envelope, the record and 62 arrays make exactly 64 levels, one fewer than the bracket
    // refused in the too-deep case. The error must now be about the member's type, which shows
    // that the depth check lets the 64th level through.
    EXPECT_FALSE(kestrel::ReadJson(atLimit, target, &error));
    EXPECT_NE(error.message.find("expected a string, found an array"), std::string::npos) << error.message;
}

// A pair and a double in their own records refuse what does not fit them.
TEST(JsonBadInputTest, PairsAndDoublesRefuseWhatDoesNotFit)
{
    // The same envelope for another record type, one that has pairs, a map of lists and a double.
    // As with kEnvelope, each case writes the record and both closing braces itself.
    const std::string detailed = R"({"format":"KestrelCore","version":1,"type":"IDetailedProjectComponent","record":)";
    // A pair is an object that takes only the members first and second, each at most once, so an
    // array of two texts is refused although it has the right number of values. The 1 at the end
    // of the list's pointer is the index of its second item. The two doubles fail at different
    // points: true has the wrong type, while a string is looked at as the text of a double and
    // "Inf" is refused for what it says.
    const struct {
        std::string document;
        const char* problem;
        const char* pointer;
    } cases[] = {
        {detailed + R"({"TextPair1":{"first":"a","third":"c"}}})", "unknown member \"third\" of a pair",
         "/record/TextPair1/third"},
        {detailed + R"({"TextPair1":{"first":"a","first":"c"}}})", "duplicate key \"first\"",
         "/record/TextPair1/first"},
        {detailed + R"({"TextPair1":["a","b"]}})", "expected an object with \"first\" and \"second\", found an array",
         "/record/TextPair1"},
        {detailed + R"({"TextListMap":{"k":["a",1]}}})", "expected a string, found a number",
         "/record/TextListMap/k/1"},
        {detailed + R"({"Value":true}})", "expected a number, found true or false", "/record/Value"},
        {detailed + R"({"Value":"Inf"}})", "not a double: \"Inf\"", "/record/Value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        kestrel::IDetailedProjectComponent target = RecordTraits<kestrel::IDetailedProjectComponent>::Filled();
        JsonError error;
        // The position is not checked in this test, only the problem, the pointer and the
        // unchanged target.
        EXPECT_FALSE(kestrel::ReadJson(c.document, target, &error));
        EXPECT_NE(error.message.find(c.problem), std::string::npos) << error.message;
        EXPECT_EQ(error.pointer, c.pointer);
        EXPECT_TRUE(Tie(target) == Tie(RecordTraits<kestrel::IDetailedProjectComponent>::Filled()));
    }
}

} // namespace
} // namespace kestrel_test
