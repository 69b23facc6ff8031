#include "velqa/ui/settings/RecSettingsComponent.h"

namespace velqa
{

juce::StringArray RecSettingsComponent::getFormatNames()
{
    return { "WAV", "AIFF", "OGG", "FLAC" };
}

} // namespace velqa
