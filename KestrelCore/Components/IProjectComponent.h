#pragma once

#include <KestrelCore/Components/IComponent.h>

#include <string>

namespace kestrel {

/// A component as placed in a project: an IComponent with a processing status, the component's
/// versions in the document and in the local database, and two permission flags. It is the first
/// polymorphic record of the family, so that derived records can be destroyed through a pointer
/// to it. It declares no move operations: moving an IProjectComponent copies it and the source
/// keeps every value. Number1, Number2, Text7, Text8, Text9 and Value are carried for the
/// platform; the library never reads them and copies Value bit for bit.
struct KESTREL_CORE_API IProjectComponent : IComponent {
    IProjectComponent();
    IProjectComponent(const IProjectComponent& other);
    IProjectComponent& operator=(const IProjectComponent& other);
    virtual ~IProjectComponent();

    bool GetIsSyncable() const;
    /// Stores the flag only when it differs from the held one.
    void SetIsSyncable(bool isSyncable);
    bool GetIsUpdatable() const;
    /// Stores the flag only when it differs from the held one.
    void SetIsUpdatable(bool isUpdatable);

    std::wstring GetVersionInDocument() const;
    /// Takes the text over only when it differs from the held one, so an equal text leaves the
    /// member's storage untouched; either way the member then equals `version`.
    void SetVersionInDocument(std::wstring version);
    std::wstring GetVersionInLocalDb() const;
    /// Same contract as SetVersionInDocument.
    void SetVersionInLocalDb(std::wstring version);

    /// @name Status queries
    /// Each query compares Status as a whole text with its fixed upper-case ASCII text: case
    /// matters, nothing is trimmed, a prefix or a longer text never matches. Non-const members
    /// although they change nothing; any other Status makes all four answer false.
    ///@{
    bool IsProcessing();      ///< Status is "PROCESSING".
    bool IsProcessedFailed(); ///< Status is "PROCESSED_FAILED".
    bool IsDeleted();         ///< Status is "DELETED".
    bool IsReleased();        ///< Status is "RELEASED".
    ///@}

    int Number1 = -1;
    int Number2 = -1;
    std::wstring Text7;
    std::wstring Text8;
    std::wstring Status; ///< Processing status, set by callers; see the status queries.
    std::wstring Text9;
    double Value = 0;
    bool IsSyncable = false;        ///< Whether the component may be synchronised.
    bool IsUpdatable = false;       ///< Whether the component may be updated.
    std::wstring VersionInLocalDb;  ///< The version recorded in the local database.
    std::wstring VersionInDocument; ///< The version recorded in the document.
};

} // namespace kestrel
