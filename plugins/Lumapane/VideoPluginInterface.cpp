#include "VideoPluginInterface.h"

#include "pluginsdk/BoundaryText.h"

namespace lumapanecore
{

VideoPluginInterface::VideoPluginInterface() = default;

VideoPluginInterface::~VideoPluginInterface() = default;

bool VideoPluginInterface::getValue (const control::ControlAddress&, control::ControlValue&) const
{
    return false;
}

pluginsdk::ByteText VideoPluginInterface::getVersion()
{
    return "0.1";
}

juce::String* VideoPluginInterface::createString (juce::String* result, pluginsdk::WideText text)
{
    if (result != nullptr)
        *result = pluginsdk::boundaryText (text);

    return result;
}

void VideoPluginInterface::setAutoCrossfadeTime (double) {}

void VideoPluginInterface::setCrossfaderPosition (double) {}

bool VideoPluginInterface::areVolumeFadersLinked()
{
    return false;
}

bool VideoPluginInterface::isCrossfaderLinked()
{
    return false;
}

bool VideoPluginInterface::isVideoRecordingEnabled()
{
    return false;
}

void VideoPluginInterface::leaveFullscreen() {}

void VideoPluginInterface::setSamplersShown (bool, bool) {}

void VideoPluginInterface::stopLoading() {}

juce::Array<pluginsdk::MappingPresetText> VideoPluginInterface::getMidiMappingPresets()
{
    return {};
}

juce::Array<pluginsdk::MappingPresetText> VideoPluginInterface::getKeyboardMappingPresets()
{
    return {};
}

void VideoPluginInterface::mainWindowActivated() {}

} // namespace lumapanecore
