#pragma once

#include "maquillage/SkinSource.h"

namespace brelvox
{

/** The skin built into the program, which the main editor loads when no other skin is chosen.
    Its files are compiled in (SkinResources.h) under their relative paths with backslashes;
    texts and images may be asked for with either separator, drawables only by their exact
    resource name.

    Message thread only, like every skin source. */
class SkinBinaryData : public maquillage::SkinSource
{
public:
    SkinBinaryData() = default;

    /** "application.xml". */
    juce::String getRootDocument() override;

    /** The file's text; empty when the skin has no such file. */
    juce::String getText (const juce::String& path) override;

    /** True. */
    bool isBuiltIn() const override;

    /** Another source over the same compiled-in files. */
    std::unique_ptr<maquillage::SkinSource> reopen() const override { return std::make_unique<SkinBinaryData>(); }

    /** Decoded once and then kept in the process's image cache, under the 64-bit hash of the
        path as passed. A null image when the skin has no such file or it is no image. */
    juce::Image loadImage (const juce::String& path) override;

    /** A new drawable (bitmap or SVG) of the resource named exactly so; null when there is
        none or it cannot be read. */
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String& name) override;

private:
    JUCE_DECLARE_NON_COPYABLE (SkinBinaryData)
};

} // namespace brelvox
