#include "tracks/ArtworkObject.h"

namespace tracks
{

ArtworkObject::ArtworkObject (const juce::Image& picture) : image (picture) {}

ArtworkObject::~ArtworkObject() = default;

const juce::String& ArtworkObject::getClassName() const
{
    static const juce::String name ("ArtworkObject");
    return name;
}

} // namespace tracks
