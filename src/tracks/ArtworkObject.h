#pragma once

#include "lube/Object.h"

#include <juce_graphics/juce_graphics.h>

namespace tracks
{

/** The artwork of a track or an album: a picture, or none. Values share it through
    lube::ObjectRefType; the default one is the empty artwork that views show while the real
    picture is being looked for. Message thread. Not copyable. */
class ArtworkObject : public lube::Object
{
public:
    /** The empty artwork. */
    ArtworkObject() = default;

    explicit ArtworkObject (const juce::Image& picture);

    ~ArtworkObject() override;

    bool isEmpty() const noexcept { return ! image.isValid(); }

    const juce::Image& getImage() const noexcept { return image; }

    /** "ArtworkObject". */
    const juce::String& getClassName() const override;

private:
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE (ArtworkObject)
};

} // namespace tracks
