#include "velqa/ui/mixer/DefaultMixerSkinImages.h"

namespace velqa
{

juce::Image getMixerSkinImage (const juce::String& name)
{
    for (int i = 0; i < numMixerSkinImages; ++i)
        if (name == mixerSkinImageData[i].name)
            return juce::ImageCache::getFromMemory (mixerSkinImageData[i].data, (int) mixerSkinImageData[i].size);

    return {};
}

} // namespace velqa
