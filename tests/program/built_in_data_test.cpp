#include "program/BuiltInAudioDevicePresets.h"
#include "control/Controller.h"
#include "control/ControllerFactory.h"
#include "control/ControllerInfo.h"
#include "program/ControllerMappingDocuments.h"
#include "velqa/core/audio/AudioDevicePreset.h"
#include "velqa/core/audio/AudioDeviceValidator.h"

#include "velqa/core/audio/Q58.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>

using velqa::AudioDevicePreset;

namespace
{

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

struct ExpectedPreset
{
    const char* type;
    const char* device;
    int buffer;
    double rate;
    int inputs;
    int outputs;
    bool autoOpen;
};

// The validators answer their cards' defaults: Q58 256 / 44100 / 4 in / 6 out, Y-TRAK44
// 256 / 44100 / 4 / 4, the Control Pro 256 / 48000 / 4 / 4, the Sorvik Control 256 / 48000 /
// no inputs / 4. Every preset names a device type Linux has, and none offers a control panel.
const ExpectedPreset expectedPresets[] = {
    { "ALSA", "Q58VX", 256, 44100.0, 4, 6, true },
    { "ALSA", "Brelvox Y-TRAK44", 256, 44100.0, 4, 4, true },
    { "ALSA", "Brelvox Y-TRAK CONTROL PRO 2", 256, 44100.0, 4, 6, false },
    { "ALSA", "Brelvox Y-TRAK CONTROL PRO", 256, 48000.0, 4, 4, true },
    { "ALSA", "Sorvik Control", 256, 48000.0, 0, 4, false },
    { "JACK", "system", 256, 44100.0, 6, 8, true },
};

} // namespace

TEST (BuiltInAudioDevicePresets, TheLinuxPresetsComeInOrderWithTheirValidatorsSettings)
{
    velqa::AudioDevicePresetList presets;
    brelvox::addBuiltInAudioDevicePresets (presets);

    ASSERT_EQ (presets.size(), static_cast<int> (std::size (expectedPresets)));

    for (int index = 0; index < presets.size(); ++index)
    {
        SCOPED_TRACE ("preset " + std::to_string (index + 1));
        const auto& expected = expectedPresets[index];
        const auto& preset = presets[index];

        EXPECT_EQ (preset.getDeviceTypeName(), expected.type);
        EXPECT_EQ (preset.getDeviceName(), expected.device);
        EXPECT_EQ (preset.getBufferSize(), expected.buffer);
        EXPECT_DOUBLE_EQ (preset.getSampleRate(), expected.rate);
        EXPECT_EQ (preset.getInputChannels(), channels (expected.inputs));
        EXPECT_EQ (preset.getOutputChannels(), channels (expected.outputs));
        EXPECT_FALSE (preset.isControlPanelAllowed());
        EXPECT_EQ (preset.isAutoOpen(), expected.autoOpen);
        EXPECT_TRUE (preset.getAlternatives().empty());
    }

    EXPECT_TRUE (presets.contains ("system", "JACK"));
    EXPECT_FALSE (presets.contains ("Q58vx", "ALSA"));
}

TEST (AudioDevicePreset, ANewPresetPlaysOnTheFirstPairAndBuildsByChaining)
{
    AudioDevicePreset preset ("ALSA", "hw:0", 48000.0, 512);

    EXPECT_TRUE (preset.getInputChannels().isZero());
    EXPECT_EQ (preset.getOutputChannels(), channels (2));
    EXPECT_TRUE (preset.isControlPanelAllowed());
    EXPECT_FALSE (preset.isAutoOpen());

    const auto copy = preset;
    preset.addInputChannel (3).addOutputChannel (5).disallowControlPanel().setAutoOpen().addAlternative (copy);

    EXPECT_EQ (preset.getInputChannels().toString (2), "1000");
    EXPECT_EQ (preset.getOutputChannels().toString (2), "100011");
    EXPECT_FALSE (preset.isControlPanelAllowed());
    EXPECT_TRUE (preset.isAutoOpen());
    ASSERT_EQ (preset.getAlternatives().size(), 1u);
    EXPECT_EQ (preset.getAlternatives().front(), copy);
    EXPECT_NE (preset, copy);

    auto* sorvik = velqa::SorvikValidator::getInstance();
    ASSERT_NE (sorvik, nullptr);
    preset.takeSettingsFrom (*sorvik);
    EXPECT_EQ (preset.getBufferSize(), 256);
    EXPECT_DOUBLE_EQ (preset.getSampleRate(), 48000.0);
    EXPECT_TRUE (preset.getInputChannels().isZero());
    EXPECT_EQ (preset.getOutputChannels(), channels (4));
}

//==============================================================================
TEST (AudioDeviceValidators, EachCardIsReportedAbsentWithItsNames)
{
    struct Case
    {
        velqa::AudioDeviceValidator* validator;
        const char* display;
        const char* asio;
        const char* fragment;
    };

    const Case cases[] = {
        { velqa::Q58Validator::getInstance(), "Q58RT2", "Brelvox ASIO Q58RT2", "Q58VX" },
        { velqa::YTrak44Validator::getInstance(), "Y-TRAK44", "BrelvoxAsioYTrak44", "Brelvox Y-TRAK44" },
        { velqa::YTCPValidator::getInstance(), "Y-TRAK CONTROL PRO", "Brelvox ASIO Y-TRAK CONTROL PRO",
          "Brelvox Y-TRAK CONTROL PRO" },
        { velqa::SorvikValidator::getInstance(), "Sorvik Control", "Brelvox ASIO Sorvik Control", "Sorvik Control" },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.validator, nullptr) << c.display;
        EXPECT_EQ (c.validator->getDisplayName(), c.display);
        EXPECT_EQ (c.validator->getAsioDeviceName(), c.asio);
        EXPECT_EQ (c.validator->getDeviceNameFragment(), c.fragment);
        EXPECT_FALSE (c.validator->isDevicePresent()) << c.display;
        EXPECT_FALSE (c.validator->prepareDevice()) << c.display;

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = c.asio;
        EXPECT_TRUE (c.validator->isThisDevice (setup));
        setup.outputDeviceName = c.fragment;
        EXPECT_FALSE (c.validator->isThisDevice (setup));
    }
}

//==============================================================================
namespace
{

struct ParsedDocument
{
    juce::String name;
    juce::String device;
    juce::String id;
    bool flag = false;
};

std::vector<ParsedDocument> parse (const brelvox::ControllerMappingDocuments& documents)
{
    std::vector<ParsedDocument> result;

    for (const auto& document : documents)
    {
        const juce::String text (juce::CharPointer_UTF8 (document.data), static_cast<size_t> (document.size));
        EXPECT_EQ (static_cast<size_t> (document.size), std::strlen (document.data));
        EXPECT_TRUE (text.startsWith ("<?xml")) << text;

        const auto main = juce::parseXML (text);

        if (main == nullptr || ! main->hasTagName ("main"))
        {
            ADD_FAILURE() << "not a mapping document: " << text;
            continue;
        }

        const auto* version = main->getChildByName ("version");
        const auto* controller = main->getChildByName ("controller");
        EXPECT_TRUE (version != nullptr && version->getIntAttribute ("major", -1) == 1
                     && version->getIntAttribute ("minor", -1) == 0);

        if (controller == nullptr)
        {
            ADD_FAILURE() << "no controller: " << text;
            continue;
        }

        EXPECT_EQ (controller->getStringAttribute ("kind"), "midi");
        const auto* id = controller->getChildByName ("id");
        const auto* properties = controller->getChildByName ("properties");

        if (id == nullptr || properties == nullptr)
        {
            ADD_FAILURE() << "no id or properties: " << text;
            continue;
        }

        for (const auto* attribute : { "Model", "Manufacturer", "Version", "Publisher", "PCDevice", "MacDevice" })
            EXPECT_TRUE (properties->hasAttribute (attribute)) << attribute;

        ParsedDocument parsed;
        parsed.name = (properties->getStringAttribute ("Manufacturer") + " " + properties->getStringAttribute ("Model"))
                          .trim();
        parsed.device = properties->getStringAttribute ("PCDevice");
        parsed.id = id->getStringAttribute ("ID");
        parsed.flag = document.flag;
        result.push_back (parsed);
    }

    return result;
}

const char* const expectedNames[] = {
    "Brelvox Y-TRAK REMOTE", "Brelvox Y-Trak Control", "Brelvox Y-Trak Control 2", "Brelvox Y-Trak Control Pro",
    "Brelvox Y-Trak Control Pro 2", "Brelvox Sorvik Control", "Akai LPD8", "Akai MPD32", "Akiyama Kuro / K2",
    "Allen & Heath Xone:DX", "Allen & Heath Xone:K2", "Allen & Heath Xone:23C (for K1/K2)", "American Audio VMS2",
    "American Audio VMS4", "Behringer CMD STUDIO 4a", "Denon DN-HC1000S", "Denon DN-MC3000", "Denon DN-MC6000",
    "Denon DN-S1200", "Denon DN-SC2000", "Denon MC2000", "Denon SC2900", "DJ-Tech i-Mix", "DJ-Tech i-Mix MK2",
    "DJ-Tech i-Mix Reload", "DJ-Tech i-Mix Reload MK2", "DJ-Tech VTT-101", "EKS Otus", "Electrix Tweaker",
    "Gemini FirstMix", "Gemini FirstMIX I/O", "Gemini FirstMIX Pro", "GW MID-100", "GW MID-100SC",
    "Hercules DJ Console 4-Mx", "Hercules DJ Console Mk4", "Hercules DJ Console Rmx", "Hercules DJConsole Rmx2",
    "Hercules DJ Control Air", "Hercules DJ Control Air+", "Hercules DJControl Instinct", "Hercules DJ Control MP3 e2",
    "Hercules DJ Control Steel", "Ion Discover DJ", "Kawei Electronic MIDI-1", "MIDI 8S", "MIDI-10",
    "Brelvox Y-Trak Control 2", "Brelvox Y-Trak Control 2", "Brelvox Y-Trak Control Pro", "Brelvox Y-Trak Control Pro",
    "Native Instruments Kontrol S4", "Native Instruments Kontrol X1", "Novation Dicer", "Novation Twitch",
    "Numark 4TRAK", "Numark 4TRAK-FX", "Numark DJ2GO", "Numark iDJ Live II", "Numark iDJ3", "Numark Mixdeck Quad",
    "Numark Mixdeck", "Numark MixTrack Pro", "Numark MixTrack Pro 2", "Numark MixTrack", "Numark MixTrack 2",
    "Numark N4", "Numark Omni Control", "Numark Stealth Control", "Numark Total Control", "Pioneer DDJ-ERGO",
    "Pioneer DDJ-SB", "Pioneer DDJ-SX", "Pioneer DDJ-WeGO", "Pioneer MEP-7000 (SEP-C1)", "Reloop Digital Jockey",
    "Reloop Digital Jockey 2", "Reloop Digital Jockey 3 ME", "Reloop Spin! 2+", "Reloop Terminal Mix 4",
    "Stanton SCS.3d", "SilverCrest SDJ 100 A1", "Vestax PMC-05ProIV", "Vestax Spin 2", "Vestax Typhoon",
    "Vestax VCI-100", "Vestax VCI-100MKII", "Vestax VCI-300/VCI-300MKII", "Vestax VCI-380", "Vestax VCI-400",
    "Vestax VCM-100", "Denon DN-S3700 Hybrid",
};

} // namespace

TEST (BuiltInControllerMappings, TheProductHas92DocumentsInOrderAndOnlyTheRemoteIsFlagged)
{
    brelvox::ControllerMappingDocuments documents;
    brelvox::addZindoControllerMappings (documents);

    const auto parsed = parse (documents);
    ASSERT_EQ (parsed.size(), std::size (expectedNames));

    std::set<juce::String> ids, devices;

    for (size_t index = 0; index < parsed.size(); ++index)
    {
        EXPECT_EQ (parsed[index].name, juce::String (juce::CharPointer_UTF8 (expectedNames[index]))) << index;
        EXPECT_EQ (parsed[index].flag, index == 0) << index;
        EXPECT_TRUE (parsed[index].id.containsOnly ("0123456789")) << parsed[index].id;
        ids.insert (parsed[index].id);
        devices.insert (parsed[index].device);
    }

    // The program finds the tablet remote's controller by this device name.
    EXPECT_EQ (parsed.front().device, "KRELIX");
    EXPECT_EQ (ids.size(), parsed.size());
    EXPECT_EQ (devices.size(), parsed.size());
}

TEST (BuiltInControllerMappings, EveryDocumentLoadsAsAControllerWithItsModelAndDevice)
{
    brelvox::ControllerMappingDocuments documents;
    brelvox::addZindoControllerMappings (documents);
    const auto parsed = parse (documents);
    ASSERT_EQ (parsed.size(), documents.size());

    for (size_t index = 0; index < documents.size(); ++index)
    {
        auto controller = control::ControllerFactory::createBuiltinController (documents[index].data, (std::size_t) documents[index].size);
        ASSERT_NE (controller, nullptr);
        auto& document = controller->getDocument();
        EXPECT_EQ (document.getKind(), 1) << parsed[index].name;
        EXPECT_EQ (document.getInfo().getField (control::ControllerInfo::pcDevice), parsed[index].device) << parsed[index].name;
        EXPECT_EQ (juce::String (document.getId()), parsed[index].id) << parsed[index].name;
    }

    // The tablet's buttons and lamps come with its document.
    auto tablet = control::ControllerFactory::createBuiltinController (documents[0].data, (std::size_t) documents[0].size);
    auto* xml = dynamic_cast<control::XmlControllerDocument*> (&tablet->getDocument());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getInputMappings(), nullptr);
    EXPECT_EQ (xml->getInputMappings()->getNumChildElements(), 4);
    ASSERT_NE (xml->getOutputMappings(), nullptr);
    EXPECT_EQ (xml->getOutputMappings()->getNumChildElements(), 2);
}

TEST (BuiltInControllerMappings, TheDJProgramHasTheFirst91AndTheProductAddsTheLast)
{
    brelvox::ControllerMappingDocuments brelvoxDocuments, zindoDocuments;
    brelvox::addBrelvoxControllerMappings (brelvoxDocuments);
    brelvox::addZindoControllerMappings (zindoDocuments);

    ASSERT_EQ (brelvoxDocuments.size(), 91u);
    ASSERT_EQ (zindoDocuments.size(), 92u);

    // The texts are built once: every call hands out the same data.
    for (size_t index = 0; index < brelvoxDocuments.size(); ++index)
        EXPECT_EQ (brelvoxDocuments[index].data, zindoDocuments[index].data);

    // Appending keeps what the list held.
    brelvox::addBrelvoxControllerMappings (zindoDocuments);
    EXPECT_EQ (zindoDocuments.size(), 183u);
    EXPECT_EQ (zindoDocuments[92].data, brelvoxDocuments[0].data);
}

// Deleting the validators is for good, so it happens in a child process of its own.
TEST (AudioDeviceValidators, EachIsCreatedOnceAndNeverAgainAfterItsDeletion)
{
    const auto deleteAndAskAgain = []
    {
        juce::StringArray failures;
        const auto check = [&failures] (bool holds, const char* what)
        {
            if (! holds)
                failures.add (what);
        };

        auto* q58 = velqa::Q58Validator::getInstance();
        check (q58 != nullptr && velqa::Q58Validator::getInstance() == q58, "Q58 is created once");

        // The shutdown deletes the Q58 validator through the class ...
        velqa::Q58Validator::deleteInstance();
        check (velqa::Q58Validator::getInstance() == nullptr, "Q58 stays deleted");

        // ... and JUCE's shutdown the USB ones directly.
        auto* yTrak = velqa::YTrak44Validator::getInstance();
        auto* controlPro = velqa::YTCPValidator::getInstance();
        check (yTrak != nullptr && controlPro != nullptr, "USB validators are created");
        delete yTrak;
        delete controlPro;
        velqa::SorvikValidator::deleteInstance();

        check (velqa::YTrak44Validator::getInstance() == nullptr, "Y-TRAK44 stays deleted");
        check (velqa::YTCPValidator::getInstance() == nullptr, "Control Pro stays deleted");
        check (velqa::SorvikValidator::getInstance() == nullptr, "Sorvik stays deleted");

        // The presets then keep what they were built with.
        velqa::AudioDevicePresetList presets;
        brelvox::addBuiltInAudioDevicePresets (presets);
        check (presets.size() == 6, "six presets");
        check (presets[3].getSampleRate() == 44100.0 && presets[3].getBufferSize() == 256,
               "the Control Pro preset keeps its own rate and buffer");
        check (presets[4].getOutputChannels() == channels (2) && presets[4].getInputChannels().isZero(),
               "the Sorvik preset keeps its own channels");

        std::cerr << failures.joinIntoString ("; ") << std::flush;
        std::_Exit (failures.isEmpty() ? 0 : 1);
    };

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (deleteAndAskAgain(), testing::ExitedWithCode (0), "^$");
}

namespace
{
/** The presets' validators start the card's polling thread: it ends before the statics do. */
class SoundCardTeardown : public ::testing::Environment
{
public:
    void TearDown() override
    {
        velqa::Q58Validator::deleteInstance();
        velqa::Q58::deleteInstance();
    }
};

[[maybe_unused]] const auto* const soundCardTeardown = ::testing::AddGlobalTestEnvironment (new SoundCardTeardown());
} // namespace
