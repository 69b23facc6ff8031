#pragma once

#include "maquillage/SkinSource.h"

#include <cstddef>

namespace maquillage
{

/** The skin engine's own built-in files: one layout, "application.xml", the layout debug
    window's. The name is found by its hash and then compared in full, so a name whose hash
    collides with a resource's finds nothing. Sets `size` to the resource's byte count and
    answers its bytes (never freed), or sets it to 0 and answers null. Any thread. */
const void* findBuiltInSkinResource (const juce::String& name, std::size_t& size);

/** A skin made of the engine's built-in files. Texts and images are named with backslash
    separators in the table, so a path written with "/" finds them; drawables are looked up
    under the path exactly as given. Images are cached process-wide under the 64-bit hash of
    the path as passed.

    Message thread only. */
class SkinSourceBinaryData : public SkinSource
{
public:
    SkinSourceBinaryData() = default;

    juce::String getRootDocument() override;
    juce::String getText (const juce::String& path) override;
    juce::Image loadImage (const juce::String& path) override;
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String& path) override;
    std::unique_ptr<SkinSource> reopen() const override { return std::make_unique<SkinSourceBinaryData>(); }

    /** The image of a resource table entry, cached process-wide under the 64-bit hash of the
        path as passed. Shared with the program's own built-in skin, whose table differs. */
    static juce::Image loadCachedImage (const juce::String& path, const void* data, std::size_t size);

private:
    JUCE_DECLARE_NON_COPYABLE (SkinSourceBinaryData)
};

} // namespace maquillage
