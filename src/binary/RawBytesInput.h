#pragma once

#include "binary/Input.h"

#include <cstdint>

namespace binary
{

/** Reads a block of memory that someone else owns and keeps alive while reading (a blob
    fetched from the collection database, say). */
class RawBytesInput : public Input
{
public:
    /** The block is not copied; data may be null when size is 0. */
    RawBytesInput (const void* data, std::size_t size) noexcept;

    bool hasMore() const override;
    std::size_t read (void* destination, std::size_t count) override;

    /** How many bytes have been read so far. */
    std::size_t getPosition() const noexcept { return position; }

private:
    std::size_t position = 0;
    const std::uint8_t* data;
    std::size_t size;
};

} // namespace binary
