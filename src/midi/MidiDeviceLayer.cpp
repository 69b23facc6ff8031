#include "midi/MidiDeviceLayer.h"

#include "core/OutsideText.h"

#include <atomic>
#include <map>

namespace midi
{

namespace
{
std::atomic<MidiDeviceLayer*> installedLayer { nullptr };

juce::String findIdentifier (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
{
    for (const auto& device : devices)
        if (device.name == name)
            return device.identifier;

    return {};
}

/** The sequencer client of a "client-port" identifier; empty for another form. */
juce::String clientOf (const juce::String& identifier)
{
    return identifier.containsChar ('-') ? identifier.upToFirstOccurrenceOf ("-", false, false) : juce::String();
}
} // namespace

juce::Array<juce::MidiDeviceInfo> MidiDeviceLayer::makeNamesUnique (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::Array<juce::MidiDeviceInfo> unique;
    std::map<juce::String, int> counts;

    for (auto device : devices)
    {
        const auto count = ++counts[device.name];

        if (count > 1)
            device.name << " (" << count << ")";

        unique.add (device);
    }

    return unique;
}

juce::Array<juce::MidiDeviceInfo> MidiDeviceLayer::getInputs() { return makeNamesUnique (listInputs()); }
juce::Array<juce::MidiDeviceInfo> MidiDeviceLayer::getOutputs() { return makeNamesUnique (listOutputs()); }

juce::String MidiDeviceLayer::findInputIdentifier (const juce::String& name) { return findIdentifier (getInputs(), name); }
juce::String MidiDeviceLayer::findOutputIdentifier (const juce::String& name) { return findIdentifier (getOutputs(), name); }

juce::String MidiDeviceLayer::getOutputNameFor (const juce::String& inputName)
{
    const auto identifier = findInputIdentifier (inputName);

    if (identifier.isEmpty())
        return inputName;

    const auto outputs = getOutputs();

    for (const auto& output : outputs)
        if (output.identifier == identifier)
            return output.name;

    const auto client = clientOf (identifier);

    if (client.isNotEmpty())
        for (const auto& output : outputs)
            if (clientOf (output.identifier) == client)
                return output.name;

    return inputName;
}

MidiDeviceLayer& MidiDeviceLayer::get()
{
    static JuceMidiDeviceLayer juceLayer;

    if (auto* layer = installedLayer.load (std::memory_order_acquire))
        return *layer;

    return juceLayer;
}

void MidiDeviceLayer::install (MidiDeviceLayer* layer)
{
    installedLayer.store (layer, std::memory_order_release);
}

//==================================================================================================
namespace
{
class JuceInput final : public MidiDeviceLayer::Input
{
public:
    explicit JuceInput (std::unique_ptr<juce::MidiInput> opened) : device (std::move (opened)) {}
    void start() override { device->start(); }
    void stop() override { device->stop(); }

private:
    std::unique_ptr<juce::MidiInput> device;
};

class JuceOutput final : public MidiDeviceLayer::Output
{
public:
    explicit JuceOutput (std::unique_ptr<juce::MidiOutput> opened) : device (std::move (opened)) {}

    // JUCE 7 does not report a send that the sequencer refused.
    bool send (const juce::MidiMessage& message) override
    {
        device->sendMessageNow (message);
        return true;
    }

private:
    std::unique_ptr<juce::MidiOutput> device;
};
} // namespace

namespace
{
juce::File& deviceFolder()
{
    // ZINDO_SOUND_DEVICES lets a test choose the folder, whatever the machine has.
    static juce::File folder = [] {
        const auto chosen = core::environmentText ("ZINDO_SOUND_DEVICES", core::TextFallback::latin1);
        return juce::File (juce::File::isAbsolutePath (chosen) ? chosen : juce::String ("/dev/snd"));
    }();
    return folder;
}
} // namespace

juce::File JuceMidiDeviceLayer::getDeviceFolder()
{
    return deviceFolder();
}

void JuceMidiDeviceLayer::setDeviceFolder (const juce::File& folder)
{
    deviceFolder() = folder;
}

bool JuceMidiDeviceLayer::isSequencerPresent()
{
    return deviceFolder().getChildFile ("seq").exists();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiDeviceLayer::listInputs()
{
    return isSequencerPresent() ? juce::MidiInput::getAvailableDevices() : juce::Array<juce::MidiDeviceInfo>();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiDeviceLayer::listOutputs()
{
    return isSequencerPresent() ? juce::MidiOutput::getAvailableDevices() : juce::Array<juce::MidiDeviceInfo>();
}

std::unique_ptr<MidiDeviceLayer::Input> JuceMidiDeviceLayer::openInput (const juce::String& identifier,
                                                                        juce::MidiInputCallback* callback)
{
    if (! isSequencerPresent() || identifier.isEmpty())
        return nullptr;

    auto device = juce::MidiInput::openDevice (identifier, callback);
    return device != nullptr ? std::make_unique<JuceInput> (std::move (device)) : nullptr;
}

std::unique_ptr<MidiDeviceLayer::Output> JuceMidiDeviceLayer::openOutput (const juce::String& identifier)
{
    if (! isSequencerPresent() || identifier.isEmpty())
        return nullptr;

    auto device = juce::MidiOutput::openDevice (identifier);
    return device != nullptr ? std::make_unique<JuceOutput> (std::move (device)) : nullptr;
}

} // namespace midi
