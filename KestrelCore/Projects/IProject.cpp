#include <KestrelCore/Projects/IProject.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <utility>

namespace kestrel {

IProject::IProject() = default;
IProject::IProject(const IProject& other) = default;

// Members start at their defaults; the move assignment then takes them over.
IProject::IProject(IProject&& other) noexcept
{
    *this = std::move(other);
}

IProject& IProject::operator=(const IProject& other) = default;

IProject& IProject::operator=(IProject&& other) noexcept
{
    return detail::MoveAssigned(*this, other);
}

IProject::~IProject() = default;

} // namespace kestrel
