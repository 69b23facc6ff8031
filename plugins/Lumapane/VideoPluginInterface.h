#pragma once

#include "pluginsdk/PluginInterface.h"

namespace lumapanecore
{

/** The video plug-in's one object towards the host. For now it supplies only what every
    plug-in must (the abstract operations, answering as a plug-in with no video yet does); every
    other operation keeps the interface's default. Message thread. */
class VideoPluginInterface : public pluginsdk::PluginInterface
{
public:
    VideoPluginInterface();
    ~VideoPluginInterface() override;

    bool getValue (const control::ControlAddress& address, control::ControlValue& value) const override;
    pluginsdk::ByteText getVersion() override;
    juce::String* createString (juce::String* result, pluginsdk::WideText text) override;
    void setAutoCrossfadeTime (double milliseconds) override;
    void setCrossfaderPosition (double position) override;
    bool areVolumeFadersLinked() override;
    bool isCrossfaderLinked() override;
    bool isVideoRecordingEnabled() override;
    void leaveFullscreen() override;
    void setSamplersShown (bool first, bool second) override;
    void stopLoading() override;
    juce::Array<pluginsdk::MappingPresetText> getMidiMappingPresets() override;
    juce::Array<pluginsdk::MappingPresetText> getKeyboardMappingPresets() override;
    void mainWindowActivated() override;

private:
    JUCE_DECLARE_NON_COPYABLE (VideoPluginInterface)
};

} // namespace lumapanecore
