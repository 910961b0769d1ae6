#include <KestrelCore/Projects/IProject.h>

#include <KestrelCore/Library/Internal/MoveOut.h>

#include <utility>

namespace kestrel {

using detail::MoveOut;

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
    if (this != &other) {
        Text1 = MoveOut(other.Text1);
        Text2 = MoveOut(other.Text2);
    }
    return *this;
}

IProject::~IProject() = default;

} // namespace kestrel
