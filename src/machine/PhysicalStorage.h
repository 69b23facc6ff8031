#pragma once

#include <cstdint>

namespace machine
{

/** Something that stores bytes: a volume, or all volumes together. */
class PhysicalStorage
{
public:
    virtual ~PhysicalStorage() = default;

    /** Bytes available to this process's user; 0 when unknown. */
    virtual std::uint64_t getFreeSpace() const = 0;

    /** Bytes in all; 0 when unknown. */
    virtual std::uint64_t getTotalSize() const = 0;
};

} // namespace machine
