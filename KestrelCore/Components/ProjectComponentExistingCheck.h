#pragma once

#include <KestrelCore/Library/Export.h>

namespace kestrel {

/// The data of a check whether a project component exists: one flag and one number that callers
/// fill and read; the library never interprets them. Moving it copies it.
class KESTREL_CORE_API ProjectComponentExistingCheck {
public:
    ProjectComponentExistingCheck();
    ProjectComponentExistingCheck(const ProjectComponentExistingCheck& other);
    ProjectComponentExistingCheck& operator=(const ProjectComponentExistingCheck& other);
    virtual ~ProjectComponentExistingCheck();

    bool Flag = false;
    int Number = -1;
};

} // namespace kestrel
