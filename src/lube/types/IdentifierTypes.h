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
    /** "#" and an integer token, both consumed. Without "#" nothing is consumed; "#" followed
        by anything but an integer answers false with the "#" consumed; an integer beyond the
        signed 64-bit range answers false. */
    bool deserialize (ValueData& data, TokenStream& tokens) const override;

protected:
    IndexType() = default;
};

/** An identifier (lube::Id) held in place as an unsigned 64-bit number; text form "@n". */
class IdType : public BuiltinConvertibleType<Id, std::uint64_t>
{
public:
    static const IdType& getInstance();

    juce::String serialize (const ValueData& data) const override;
    /** "@" and an integer token, both consumed. Without "@" nothing is consumed; "@" followed
        by anything but an integer answers false with the "@" consumed; a negative integer or
        one beyond the unsigned 64-bit range answers false. */
    bool deserialize (ValueData& data, TokenStream& tokens) const override;

    /** The parse behind deserialize, for readers of id lists. */
    static bool readId (TokenStream& tokens, Id& id);

protected:
    IdType() = default;
};

} // namespace lube
