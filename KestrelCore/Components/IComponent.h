#pragma once

#include <KestrelCore/Library/Export.h>

#include <string>

namespace kestrel {

/// The base record of a component: seven texts, one of them its name. Not polymorphic: never
/// destroy a derived record through a pointer to IComponent. It declares no move operations,
/// so moving an IComponent (or the IComponent part of a derived record) copies it. Text1 to
/// Text6 are carried for the platform; the library never reads them.
struct KESTREL_CORE_API IComponent {
    IComponent();
    IComponent(const IComponent& other);
    IComponent& operator=(const IComponent& other);
    ~IComponent();

    /// Name without one trailing ".qcx" (exact, case-sensitive). Always the fixed ".qcx", whatever
    /// FileSuffix currently holds.
    std::wstring GetDisplayName() const;

    /// The suffix of component files, without the dot: "qcx" from load until a caller assigns
    /// another text. The library itself never reads it.
    static std::wstring FileSuffix;

    std::wstring Text1;
    std::wstring Name; ///< The component's name, possibly a file name ending in ".qcx".
    std::wstring Text2;
    std::wstring Text3;
    std::wstring Text4;
    std::wstring Text5;
    std::wstring Text6;
};

} // namespace kestrel
