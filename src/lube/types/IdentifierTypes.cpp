#include "lube/types/IdentifierTypes.h"

namespace lube
{

const IndexType& IndexType::getInstance()
{
    static const IndexType instance;
    return instance;
}

juce::String IndexType::serialize (const ValueData& data) const
{
    return "#" + juce::String (data.get<std::int64_t>());
}

const IdType& IdType::getInstance()
{
    static const IdType instance;
    return instance;
}

juce::String IdType::serialize (const ValueData& data) const
{
    return "@" + juce::String (data.get<std::uint64_t>());
}

} // namespace lube
