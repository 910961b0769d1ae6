#pragma once

// The docstrings of the module's classes, members and operations: the comments of the library's
// public headers, gathered by python/generate_docs.py into GeneratedDocs.h.

#include <GeneratedDocs.h>

#include <cstring>

namespace kestrel_python {

// The docstring of `name` in `record` (a member, an operation, an enumeration; empty: the record
// itself), or an empty text when its header says nothing of it.
inline const char* DocOf(const char* record, const char* name)
{
    for (const GeneratedDoc& doc : kGeneratedDocs)
        if (std::strcmp(doc.record, record) == 0 && std::strcmp(doc.name, name) == 0)
            return doc.text;
    return "";
}

} // namespace kestrel_python
