#include "lube/types/FileTypes.h"

namespace lube
{

const FileType& FileType::getInstance()
{
    static const FileType instance;
    return instance;
}

juce::String FileType::serialize (const ValueData& data) const
{
    const auto* file = heldBy (data);
    return file != nullptr ? file->getFullPathName() : juce::String();
}

const InputStreamType& InputStreamType::getInstance()
{
    static const InputStreamType instance;
    return instance;
}

} // namespace lube
