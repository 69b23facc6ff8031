#pragma once

#include <cstddef>

namespace binary
{

/** A sink that a serialiser appends bytes to.

    Used on one thread at a time. */
class Output
{
public:
    virtual ~Output() = default;

    /** False once the sink can take no more bytes. */
    virtual bool isGood() const = 0;

    /** Appends count bytes from source. */
    virtual void write (const void* source, std::size_t count) = 0;
};

} // namespace binary
