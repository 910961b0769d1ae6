/*
 * Defines the record's construction, copying and destruction as defaults, so a new record starts
 * at false and -1 and copies take both values unchanged.
 */
#include <KestrelCore/Components/ProjectComponentExistingCheck.h>

namespace kestrel {

ProjectComponentExistingCheck::ProjectComponentExistingCheck() = default;
ProjectComponentExistingCheck::ProjectComponentExistingCheck(const ProjectComponentExistingCheck& other) = default;
ProjectComponentExistingCheck& ProjectComponentExistingCheck::operator=(const ProjectComponentExistingCheck& other) =
    default;
ProjectComponentExistingCheck::~ProjectComponentExistingCheck() = default;

} // namespace kestrel
