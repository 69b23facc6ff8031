#pragma once

#include "pluginsdk/PluginInterface.h"

namespace zindo::test
{

/** A plug-in object that supplies what every plug-in must with answers that do nothing: no
    value, the version "test", the text handed back unchanged, nothing linked, no presets. The
    tests' own plug-in objects derive from it and override what they look at. */
class QuietPlugin : public pluginsdk::PluginInterface
{
public:
    bool getValue (const control::ControlAddress&, control::ControlValue&) const override { return false; }
    pluginsdk::ByteText getVersion() override { return "test"; }
    juce::String* createString (juce::String* result, pluginsdk::WideText) override { return result; }
    void setAutoCrossfadeTime (double) override {}
    void setCrossfaderPosition (double) override {}
    bool areVolumeFadersLinked() override { return false; }
    bool isCrossfaderLinked() override { return false; }
    bool isVideoRecordingEnabled() override { return false; }
    void leaveFullscreen() override {}
    void setSamplersShown (bool, bool) override {}
    void stopLoading() override {}
    juce::Array<pluginsdk::MappingPresetText> getMidiMappingPresets() override { return {}; }
    juce::Array<pluginsdk::MappingPresetText> getKeyboardMappingPresets() override { return {}; }
    void mainWindowActivated() override {}
};

} // namespace zindo::test
