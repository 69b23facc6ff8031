#include "lube/TextSource.h"

#include <algorithm>

namespace lube
{

StringTextSource::StringTextSource (const juce::String& textToRead, int start, int endIndex)
    : text (textToRead), cursor (text.getCharPointer())
{
    const auto length = text.length();
    end = endIndex < 0 ? length : std::min (endIndex, length);
    position = std::clamp (start, 0, length);
    cursor += position;
}

unsigned int StringTextSource::next()
{
    if (position >= end)
        return 0;

    ++position;
    return static_cast<unsigned int> (cursor.getAndAdvance());
}

} // namespace lube
