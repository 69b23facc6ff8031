#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace velqa
{

/** One image file of the built-in mixer skin, compiled into the program. */
struct MixerSkinImageData
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const MixerSkinImageData mixerSkinImageData[];
extern const int numMixerSkinImages;

/** The built-in mixer skin's image of that name (its file name without ".png"), decoded once
    and then kept in the framework's image cache; a null image for a name it does not have.
    Message thread. */
juce::Image getMixerSkinImage (const juce::String& name);

} // namespace velqa
