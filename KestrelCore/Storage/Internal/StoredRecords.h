#pragma once

// The records that have a stored form and differences, listed once, in the public
// KESTREL_STORED_RECORDS of Storage/RecordTypes.h. Internal to KestrelCore; not installed.
//
// The library defines WriteJson, ReadJson and GetDifferences through it, and the tests list the
// records through it; a record added there also needs its exported declarations in Storage/Json.h
// and Storage/Differences.h and its entry in the record table (Library/Internal/RecordTable.h).

#include <KestrelCore/Storage/RecordTypes.h>
