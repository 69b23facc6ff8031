#include "binary/RawBytesInput.h"

#include <algorithm>
#include <cstring>

namespace binary
{

RawBytesInput::RawBytesInput (const void* block, std::size_t blockSize) noexcept
    : data (static_cast<const std::uint8_t*> (block)), size (blockSize)
{
}

bool RawBytesInput::hasMore() const
{
    return position < size;
}

std::size_t RawBytesInput::read (void* destination, std::size_t count)
{
    if (! hasMore())
        return 0;

    const auto n = std::min (count, size - position);

    if (n > 0)
        std::memcpy (destination, data + position, n);

    position += n;
    return n;
}

} // namespace binary
