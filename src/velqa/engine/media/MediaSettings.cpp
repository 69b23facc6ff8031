#include "velqa/engine/media/MediaSettings.h"

namespace velqa
{

juce::File MediaSettings::getDefaultSamplesDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (JUCE_APPLICATION_NAME_STRING)
        .getChildFile ("Samples");
}

} // namespace velqa
