"""Writes the docstrings of kestrelcore (a C++ header the module includes) from the comments of the
library's public headers, which are their one source.

A record's docstring is the comment above its struct; a member's or an operation's, the comment
above it or after it (///<), else the comment of the @name group it is in, else the sentences of
the record's comment that name it, else, for an accessor without one (GetIsSyncable,
IsValueSpecified, SetIsValueSpecified), what the member it reads or sets says. What finds none is
left out, and the module's test names it.
Usage: generate_docs.py OUT.h HEADER...
"""

import re
import sys

DECLARATION = re.compile(r"^\s*(?:static\s+|virtual\s+|const\s+)*[\w:<>,\s*&]+?[\s*&](\w+)\s*(\(|=|;|\{|\[)")
STRUCT = re.compile(r"^\s*(?:struct|class)\s+(?:KESTREL_CORE_API\s+)?(\w+)\b(?!\s*;)")
ENUM = re.compile(r"^\s*enum\s+(?:class\s+)?(\w+)")
ENUM_VALUE = re.compile(r"^\s*(\w+)\s*(?:=\s*[^,]+)?,?\s*(?:///<\s*(.*))?$")


def clean(lines):
    """A comment's lines as one paragraph, without Doxygen's group commands."""
    text = " ".join(line.strip() for line in lines if not line.strip().startswith(("@name", "@file", "@{", "@}")))
    return re.sub(r"\s+", " ", text).strip()


def parse(path, docs):
    """Adds the docstrings of the structs of one header to docs: {(record, name): text}."""
    comment, group, stack, enum = [], None, [], None
    with open(path, encoding="utf-8") as header:
        for raw in header:
            line = raw.rstrip("\n")
            stripped = line.strip()
            if stripped.startswith("///<"):
                continue
            if stripped.startswith("///@{"):
                group = clean(comment[1:]) if comment and comment[0].startswith("@name") else clean(comment)
                comment = []
                continue
            if stripped.startswith("///@}"):
                group, comment = None, []
                continue
            if stripped.startswith("///"):
                comment.append(stripped[3:].strip())
                continue
            trailing = re.search(r"///<\s*(.*)$", line)
            own = clean(comment) if comment and not comment[0].startswith("@name") else ""
            if trailing:
                own = (own + " " + trailing.group(1).strip()).strip()
            comment = [] if stripped else comment
            if not stripped or stripped.startswith(("//", "#", "namespace", "private:", "public:", "template")):
                continue
            if enum is not None:
                if stripped.startswith("}"):
                    enum = None
                    continue
                match = ENUM_VALUE.match(stripped)
                if match:
                    owner, name = (stack[-1], f"{enum}.{match.group(1)}") if stack else (enum, match.group(1))
                    docs.setdefault((owner, name), own)
                continue
            match = STRUCT.match(line)
            if match and "{" in line or match and not line.rstrip().endswith(";"):
                stack.append(match.group(1))
                docs[(match.group(1), "")] = own
                continue
            match = ENUM.match(line)
            if match:
                enum = match.group(1)
                docs[(stack[-1], enum) if stack else (enum, "")] = own
                continue
            if stripped.startswith("};") and stack:
                stack.pop()
                continue
            if not stack or "operator" in stripped or stripped.startswith("~"):
                continue
            match = DECLARATION.match(line)
            if match:
                text = own or group or ""
                name = match.group(1)
                if name == stack[-1]:
                    continue  # a constructor
                if text or (stack[-1], name) not in docs:
                    docs[(stack[-1], name)] = text


def in_range(sentence, name):
    """Whether the sentence names a range of members that holds `name`: "Text1 to Text6"."""
    for stem, low, high in re.findall(r"\b([A-Za-z]+)(\d+) to \1(\d+)\b", sentence):
        match = re.fullmatch(rf"{stem}(\d+)", name)
        if match and int(low) <= int(match.group(1)) <= int(high):
            return True
    return False


def sentences_naming(text, name):
    """The sentences of a record's comment that name the member, or a range of members holding it."""
    sentences = re.split(r"(?<=\.)\s+", text)
    return " ".join(s for s in sentences if re.search(rf"\b{name}\b", s) or in_range(s, name))


def sentences_on_carried_members(text):
    """The sentences of a record's comment that say which of its members it carries unread."""
    sentences = re.split(r"(?<=\.)\s+", text)
    return " ".join(s for s in sentences if re.search(r"\b(carrie[sd]|never (reads|interprets))\b", s))


def complete(docs):
    """Fills what has no comment of its own from the record's comment or the member it accesses."""
    for (record, name), text in list(docs.items()):
        if text or not name:
            continue
        named = sentences_naming(docs.get((record, ""), ""), name)
        if named:
            docs[(record, name)] = named
            continue
        match = re.match(r"^(Get|SetIs|Set|Is)(\w+)$", name)
        for member in (match.group(2), "Is" + match.group(2)) if match else ():
            if docs.get((record, member)):
                doing = "Sets" if match.group(1).startswith("Set") else "Gives"
                held = docs[(record, member)]
                docs[(record, name)] = f"{doing} {member}: {held[0].lower()}{held[1:]}"
                break
        else:
            docs[(record, name)] = sentences_on_carried_members(docs.get((record, ""), ""))


def literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(out, headers):
    docs = {}
    for header in headers:
        parse(header, docs)
    complete(docs)
    lines = ["// The docstrings of kestrelcore, generated by python/generate_docs.py from the public headers.",
             "#pragma once", "", "namespace kestrel_python {", "",
             "struct GeneratedDoc {", "    const char* record;", "    const char* name; // empty: the record itself",
             "    const char* text;", "};", "", "inline constexpr GeneratedDoc kGeneratedDocs[] = {"]
    for (record, name), text in sorted(docs.items()):
        if text:
            lines.append(f"    {{{literal(record)}, {literal(name)}, {literal(text)}}},")
    lines += ["};", "", "} // namespace kestrel_python", ""]
    with open(out, "w", encoding="utf-8") as header:
        header.write("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
