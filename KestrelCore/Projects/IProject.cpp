#include <KestrelCore/Projects/IProject.h>

#include <KestrelCore/Library/Internal/MoveOut.h>

namespace kestrel {

using detail::MoveOut;

IProject::IProject() = default;
IProject::IProject(const IProject& other) = default;

IProject::IProject(IProject&& other) noexcept
    : Text1(MoveOut(other.Text1)), Text2(MoveOut(other.Text2))
{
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
