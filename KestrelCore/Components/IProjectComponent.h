#pragma once

#include <KestrelCore/Components/IComponent.h>

#include <string>

namespace kestrel {

// A component as placed in a project: an IComponent with a processing status, the component's
// versions in the document and in the local database, and two permission flags. It is the first
// polymorphic record of the family, so that derived records can be destroyed through a pointer
// to it. It declares no move operations: moving an IProjectComponent copies it and the source
// keeps every value.
struct KESTREL_CORE_API IProjectComponent : IComponent {
    IProjectComponent();
    IProjectComponent(const IProjectComponent& other);
    IProjectComponent& operator=(const IProjectComponent& other);
    virtual ~IProjectComponent();

    bool GetIsSyncable() const;
    // Stores the flag only when it differs from the held one.
    void SetIsSyncable(bool isSyncable);
    bool GetIsUpdatable() const;
    // Stores the flag only when it differs from the held one.
    void SetIsUpdatable(bool isUpdatable);

    std::wstring GetVersionInDocument() const;
    // Takes the text over only when it differs from the held one, so an equal text leaves the
    // member's storage untouched; either way the member then equals `version`.
    void SetVersionInDocument(std::wstring version);
    std::wstring GetVersionInLocalDb() const;
    // Same contract as SetVersionInDocument.
    void SetVersionInLocalDb(std::wstring version);

    // Each query compares Status as a whole text with its fixed upper-case ASCII text: case
    // matters, nothing is trimmed, a prefix or a longer text never matches. Non-const members
    // although they change nothing; any other Status makes all four answer false.
    bool IsProcessing();      // Status is "PROCESSING"
    bool IsProcessedFailed(); // Status is "PROCESSED_FAILED"
    bool IsDeleted();         // Status is "DELETED"
    bool IsReleased();        // Status is "RELEASED"

    int Number1 = -1;               // not interpreted; starts -1
    int Number2 = -1;               // not interpreted; starts -1
    std::wstring Text7;             // not interpreted; starts empty
    std::wstring Text8;             // not interpreted; starts empty
    std::wstring Status;            // processing status, set by callers; starts empty
    std::wstring Text9;             // not interpreted; starts empty
    double Value = 0;               // not interpreted, copied bit for bit; starts 0
    bool IsSyncable = false;        // whether the component may be synchronised; starts false
    bool IsUpdatable = false;       // whether the component may be updated; starts false
    std::wstring VersionInLocalDb;  // the version recorded in the local database; starts empty
    std::wstring VersionInDocument; // the version recorded in the document; starts empty
};

} // namespace kestrel
