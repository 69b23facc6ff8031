#include "binary/ByteVectorOutput.h"

namespace binary
{

ByteVectorOutput::ByteVectorOutput (std::vector<std::uint8_t>& vector) noexcept : target (&vector)
{
}

bool ByteVectorOutput::isGood() const
{
    return true;
}

void ByteVectorOutput::write (const void* source, std::size_t count)
{
    if (count == 0)
        return;

    // A serialiser writes field by field, a few bytes at a time: reserving exactly the new
    // length before each write would reallocate on every call, so the vector grows
    // geometrically instead.
    const auto* bytes = static_cast<const std::uint8_t*> (source);
    target->insert (target->end(), bytes, bytes + count);
}

} // namespace binary
