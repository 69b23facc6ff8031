#pragma once

#include <cstddef>

namespace binary
{

/** A source of bytes that a serialiser reads from front to back.

    Used on one thread at a time. */
class Input
{
public:
    virtual ~Input() = default;

    /** True while at least one byte is left to read. */
    virtual bool hasMore() const = 0;

    /** Copies up to count bytes into destination and answers how many it copied: fewer than
        asked near the end, 0 once nothing is left. */
    virtual std::size_t read (void* destination, std::size_t count) = 0;
};

} // namespace binary
