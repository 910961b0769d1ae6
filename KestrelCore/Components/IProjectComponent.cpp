#include <KestrelCore/Components/IProjectComponent.h>

#include <utility>

namespace kestrel {

namespace {

// Writes `value` into `member` only when the two differ, so an equal value leaves the member
// (and, for a text, its storage) as it was.
template <typename T>
void StoreIfDifferent(T& member, T value)
{
    if (member != value)
        member = std::move(value);
}

} // namespace

IProjectComponent::IProjectComponent() = default;
IProjectComponent::IProjectComponent(const IProjectComponent& other) = default;
IProjectComponent& IProjectComponent::operator=(const IProjectComponent& other) = default;
IProjectComponent::~IProjectComponent() = default;

bool IProjectComponent::GetIsSyncable() const
{
    return IsSyncable;
}

void IProjectComponent::SetIsSyncable(bool isSyncable)
{
    StoreIfDifferent(IsSyncable, isSyncable);
}

bool IProjectComponent::GetIsUpdatable() const
{
    return IsUpdatable;
}

void IProjectComponent::SetIsUpdatable(bool isUpdatable)
{
    StoreIfDifferent(IsUpdatable, isUpdatable);
}

std::wstring IProjectComponent::GetVersionInDocument() const
{
    return VersionInDocument;
}

void IProjectComponent::SetVersionInDocument(std::wstring version)
{
    StoreIfDifferent(VersionInDocument, std::move(version));
}

std::wstring IProjectComponent::GetVersionInLocalDb() const
{
    return VersionInLocalDb;
}

void IProjectComponent::SetVersionInLocalDb(std::wstring version)
{
    StoreIfDifferent(VersionInLocalDb, std::move(version));
}

// std::wstring's operator== compares lengths and then every code unit, so embedded or trailing
// characters never match.
bool IProjectComponent::IsProcessing()
{
    return Status == L"PROCESSING";
}

bool IProjectComponent::IsProcessedFailed()
{
    return Status == L"PROCESSED_FAILED";
}

bool IProjectComponent::IsDeleted()
{
    return Status == L"DELETED";
}

bool IProjectComponent::IsReleased()
{
    return Status == L"RELEASED";
}

} // namespace kestrel
