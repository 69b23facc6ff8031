#pragma once

#include "lube/Id.h"
#include "lube/Index.h"
#include "lube/types/BuiltinType.h"

#include <cstdint>

namespace lube
{

/** A position (lube::Index) held in place as a signed 64-bit number; text form "#n". */
class IndexType : public BuiltinConvertibleType<Index, std::int64_t>
{
public:
    static const IndexType& getInstance();

    juce::String serialize (const ValueData& data) const override;

protected:
    IndexType() = default;
};

/** An identifier (lube::Id) held in place as an unsigned 64-bit number; text form "@n". */
class IdType : public BuiltinConvertibleType<Id, std::uint64_t>
{
public:
    static const IdType& getInstance();

    juce::String serialize (const ValueData& data) const override;

protected:
    IdType() = default;
};

} // namespace lube
