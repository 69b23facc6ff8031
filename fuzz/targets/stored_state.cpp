// The states the program keeps between runs beside its plain settings, each as its reader meets
// it. The first byte chooses the reader:
//   0: the audio device state ("audioDeviceManager" of the settings file, or the former
//      "audioDeviceState" when the byte's bit 2 is set), opened by the device manager on a
//      Silent device type: whatever it says, a device is open afterwards;
//   1: a deck's stored parameters (name and value pairs) handed to the deck's engine: every
//      parameter stays a normalised value;
//   2: a tree's openness state (an XML text) restored into a small tree: the state the tree
//      then gives restores a fresh tree to that same state;
//   3: the video plug-in's settings element, read by its settings manager into settings of
//      every kind (the typed values among them): what it writes reads back to itself.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "core/OutsideXml.h"
#include "settings/ColourPropertyValue.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingDescriptor.h"
#include "settings/StringArrayPropertyValue.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/core/plugin/PluginSettingsManager.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "vice/ViceTreeView.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
juce::String textOf (const std::uint8_t* data, std::size_t size)
{
    return core::utf8OrLatin1Text (data, std::min (size, std::size_t (1) << 16));
}

//==============================================================================
void restoreDeviceState (const std::uint8_t* data, std::size_t size, bool formerName)
{
    static std::vector<velqa::AudioDeviceValidator*> noValidators;
    static auto* manager = new velqa::VelqaAudioDeviceManager (
        [] (juce::OwnedArray<juce::AudioIODeviceType>& types) {
            types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, velqa::SilentAudioIODevice::Mode::manual }));
        },
        &noValidators);

    manager->closeAudioDevice();
    juce::PropertySet settings;
    settings.setValue (formerName ? velqa::VelqaAudioDeviceManager::formerStateKey : velqa::VelqaAudioDeviceManager::stateKey,
                       textOf (data, size));
    zindo::fuzz::keep (manager->restoreDeviceState (settings, 6, 8).length());

    auto* device = manager->getCurrentAudioDevice();

    if (device == nullptr || device->getCurrentBufferSizeSamples() <= 0 || ! (device->getCurrentSampleRate() > 0.0))
        std::abort();

    // What it stores reads back to the same device.
    juce::PropertySet stored;
    manager->storeDeviceState (stored);
    manager->closeAudioDevice();

    if (manager->restoreDeviceState (stored, 6, 8).isNotEmpty() || manager->getCurrentAudioDevice() == nullptr)
        std::abort();
}

//==============================================================================
/** Pairs of a name (a parameter's own, by number, or any text) and a value of any bits. */
void restoreDeckParameters (const std::uint8_t* data, std::size_t size)
{
    static auto* deck = new velqa::PlayerAudioProcessor (0);
    std::vector<std::pair<juce::String, float>> pairs;

    for (std::size_t at = 0; at + 5 <= size && pairs.size() < 64;)
    {
        const auto chooser = data[at++];
        juce::String name;

        if (chooser < 0xf0)
        {
            name = deck->getParameterName (chooser % deck->getNumParameters());
        }
        else
        {
            const std::size_t length = std::min<std::size_t> (chooser - 0xf0, size - at);
            name = textOf (data + at, length);
            at += length;
        }

        if (at + 4 > size)
            break;

        float value;
        std::memcpy (&value, data + at, sizeof (value));
        at += sizeof (value);
        pairs.emplace_back (name, value);
    }

    deck->restoreParameters (pairs);

    for (int i = 0; i < deck->getNumParameters(); ++i)
    {
        const auto value = deck->getParameter (i);

        if (! (value >= 0.0f && value <= 1.0f))
            std::abort();
    }
}

//==============================================================================
/** A tree three levels deep, three children each, named "a", "b" and "c" (the names repeat
    on each level, as a tree's item names may). */
struct Item : vice::ViceTreeViewItem
{
    Item (juce::String itemName, int level) : name (std::move (itemName)), depth (level) {}

    bool mightContainSubItems() override { return depth < 3; }
    juce::String getUniqueName() const override { return name; }

    void itemOpennessChanged (bool isNowOpen) override
    {
        if (isNowOpen && getNumSubItems() == 0)
            for (const char* child : { "a", "b", "c" })
                addSubItem (new Item (child, depth + 1));
    }

    juce::String name;
    int depth;
};

struct Tree
{
    Tree() : root ("root", 0)
    {
        view.setRootItem (&root);
        view.setSize (200, 400);
    }

    ~Tree() { view.setRootItem (nullptr); }

    vice::ViceTreeView view;
    Item root;
};

void restoreTreeState (const std::uint8_t* data, std::size_t size)
{
    const auto reading = core::readXml (data, size);

    if (! reading)
        return;

    Tree tree;
    tree.view.restoreOpennessState (*reading.root);

    if (tree.view.getNumSelectedItems() > 1)
        std::abort();

    const auto state = tree.view.getOpennessState (true);

    if (state == nullptr)
        std::abort();

    Tree again;
    again.view.restoreOpennessState (*state);
    const auto restored = again.view.getOpennessState (true);

    if (restored == nullptr || ! restored->isEquivalentTo (state.get(), false))
        std::abort();
}

//==============================================================================
struct PluginSettings : velqa::PluginSettingsManager
{
    PluginSettings()
    {
        using settings::PropertyValue;
        int key = 1;
        const auto declare = [this, &key] (const char* name, const PropertyValue& value) {
            settings::SettingDescriptor descriptor (key++);
            descriptor.declareSimple (name, value);
            addDescriptor (descriptor);
        };

        declare ("videoEnabled", PropertyValue (true));
        declare ("videoOutput", PropertyValue (2));
        declare ("videoFade", PropertyValue (0.5));
        declare ("videoFolder", PropertyValue (juce::String ("~/Videos")));
        declare ("videoBackground", PropertyValue (settings::ColourPropertyValue (juce::Colours::black)));
        declare ("videoWindow", PropertyValue (settings::IntPairPropertyValue (640, 360)));
        declare ("videoEffects", PropertyValue (settings::StringArrayPropertyValue()));
        declare ("videoController", PropertyValue (settings::ControllerMappingPropertyValue()));
    }
};

/** The stored text of the plug-in's settings ("Plugin Settings Blob"), as the settings file
    gives it: any bytes. Whatever is read writes a text that reads back to itself. */
void readPluginSettingsText (const std::uint8_t* data, std::size_t size)
{
    static auto* manager = new PluginSettings();
    const auto ranges = [] (int key, int& minimum, int& maximum) {
        minimum = 0;
        maximum = 4;
        return key == 2;
    };

    manager->readText (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size), ranges);
    const auto output = manager->getProperty (2).getInt();
    if (output < 0 || output > 4)
        std::abort();

    const auto written = manager->writeText();
    if (! manager->readText (written, ranges) || manager->writeText() != written)
        std::abort();
}

void readPluginSettings (const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && (data[0] & 1) != 0)
    {
        readPluginSettingsText (data + 1, size - 1);
        return;
    }

    const auto reading = core::readXml (data, size);

    if (! reading)
        return;

    static auto* manager = new PluginSettings();
    manager->readFrom (*reading.root);

    // Written once, the values read back to what they write.
    const auto written = manager->writeElement();
    manager->readFrom (*written);
    const auto again = manager->writeElement();

    if (! again->isEquivalentTo (written.get(), false))
        std::abort();
}
} // namespace

ZINDO_FUZZ_TARGET
{
    // The message manager only: JUCE's shutdown objects would outlive a static initialiser.
    static const bool ready = [] {
        juce::MessageManager::getInstance();
        return true;
    }();
    zindo::fuzz::keep (ready);

    if (size == 0)
        return 0;

    switch (data[0] % 4)
    {
        case 0:  restoreDeviceState (data + 1, size - 1, (data[0] & 4) != 0); break;
        case 1:  restoreDeckParameters (data + 1, size - 1); break;
        case 2:  restoreTreeState (data + 1, size - 1); break;
        default: readPluginSettings (data + 1, size - 1); break;
    }

    return 0;
}
