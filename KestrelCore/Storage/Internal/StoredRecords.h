#pragma once

// The records that have a stored form and differences, listed once, in the public
// KESTREL_STORED_RECORDS of Library/Namespace.h. Internal to KestrelCore; not installed.
//
// The public headers of Storage/ declare, and the library defines, WriteJson, ReadJson,
// GetDifferences, ApplyDifferences and Merge through it, and the tests list the records through
// it; a record added there also needs its entry in the record table (Library/Internal/RecordTable.h).

#include <KestrelCore/Storage/RecordTypes.h>
