#pragma once

#include "binary/Output.h"

#include <cstdint>
#include <vector>

namespace binary
{

/** Appends to a byte vector that someone else owns and keeps alive while writing. Never
    runs out of room, so isGood always answers true. */
class ByteVectorOutput : public Output
{
public:
    explicit ByteVectorOutput (std::vector<std::uint8_t>& target) noexcept;

    bool isGood() const override;
    void write (const void* source, std::size_t count) override;

private:
    std::vector<std::uint8_t>* target;
};

} // namespace binary
