// A stand-in video plug-in library, built in several variants (FAKE_* definitions) by the tests'
// CMakeLists.txt: each exports what a real or a broken plug-in would, and writes every call to
// the shared log.

#include "FakePluginLog.h"
#include "InterfaceOperations.h"
#include "OperationCalls.h"

#include "pluginsdk/BoundaryText.h"
#include "pluginsdk/PluginShell.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <new>
#include <stdexcept>

#define FAKE_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
// Reset only by unloading the library: like the codec wrapper's "never again after shutdown".
bool shutDownOnce = false;

#if FAKE_RECORDING
/** Overrides every operation and logs its name. */
class RecordingPlugin : public pluginsdk::PluginInterface
{
public:
    ~RecordingPlugin() override { fakeplugin::log ("~object"); }

    bool getValue (const control::ControlAddress&, control::ControlValue&) const override { return false; }

#define FAKE_OVERRIDE(result, name, parameters)          \
    result name parameters override                      \
    {                                                    \
        fakeplugin::log (#name);                         \
        return fakeplugin::answer<result>();             \
    }
    ZINDO_PLUGIN_INTERFACE_OPERATIONS (FAKE_OVERRIDE)
#undef FAKE_OVERRIDE
};
using FakeObject = RecordingPlugin;
#else
/** Overrides only what every plug-in must supply; the rest are the interface's defaults. */
class MinimalPlugin : public pluginsdk::PluginInterface, private juce::Timer
{
public:
    MinimalPlugin()
    {
#if FAKE_MESSAGES
        // Work that only the host's message loop can run.
        startTimer (5);
        juce::MessageManager::callAsync ([] { fakeplugin::log ("posted message"); });
#endif
    }

    ~MinimalPlugin() override
    {
        stopTimer();
        fakeplugin::log ("~object");
    }

    bool getValue (const control::ControlAddress&, control::ControlValue&) const override { return false; }
    pluginsdk::ByteText getVersion() override { return "0.1"; }
    juce::String* createString (juce::String* result, pluginsdk::WideText text) override
    {
        *result = pluginsdk::boundaryText (text);
        return result;
    }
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

    /** Hands a wide text back through the shell as an 8-bit text. */
    void deckTrackInfo (int deckNumber, pluginsdk::WideText path, std::int64_t, bool, bool) override
    {
        if (auto* shell = getShell())
            shell->isDeckTrackFile (deckNumber, pluginsdk::boundaryText (path).toRawUTF8());
    }

private:
    void timerCallback() override
    {
        stopTimer();
        fakeplugin::log ("timer");
    }
};
#if FAKE_HOST
/** The plug-in's own media: ".fakevideo" files, which are WAV files inside. Its readers carry
    its name, as the readers of a real plug-in's format do, so that the host tells a deck that
    plays the plug-in's media from one that plays its own. */
class FakeVideoFormat : public juce::AudioFormat
{
public:
    FakeVideoFormat() : juce::AudioFormat ("Fake video", ".fakevideo") {}

    juce::Array<int> getPossibleSampleRates() override { return { 44100, 48000 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override
    {
        auto* wav = juce::WavAudioFormat().createReaderFor (stream, deleteStreamIfOpeningFails);
        return wav != nullptr ? new Reader (wav) : nullptr;
    }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&,
                                              int) override
    {
        return nullptr;
    }

private:
    struct Reader : juce::AudioFormatReader
    {
        explicit Reader (juce::AudioFormatReader* wav) : juce::AudioFormatReader (nullptr, "Fake video"), inner (wav)
        {
            sampleRate = inner->sampleRate;
            bitsPerSample = inner->bitsPerSample;
            lengthInSamples = inner->lengthInSamples;
            numChannels = inner->numChannels;
            usesFloatingPointData = inner->usesFloatingPointData;
        }

        bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
        {
            return inner->readSamples (destinations, numDestinations, offset, start, count);
        }

        std::unique_ptr<juce::AudioFormatReader> inner;
    };
};

/** Logs what the plug-in manager and the host object ask of it, and answers what the test set
    (fakeplugin::setAnswer): "module <name>" for usesModule, "videoInUse" as deck bits,
    "syncMode" for getDefaultVideoSyncMode, "videoFormat" (1) to offer its media format.
    Declares thirty settings 0x2000 to 0x201D: a boolean, an integer 0 to 100 and a text, in
    turn, spread over the settings page's five groups. The gate queries run on the audio thread: they only count. The FX gates, the link
    questions and the control owner answer what the test set under the fake's own name
    (FAKE_NAME, "A" by default: "A setFxGateOn", "A first", "A family"...), so that two of them
    loaded side by side answer apart. */
#ifndef FAKE_NAME
#define FAKE_NAME "A"
#endif
class HostPlugin : public MinimalPlugin
{
public:
    HostPlugin()
    {
        setOwnerInfo ((std::uint8_t) ownAnswer ("family"), (std::uint8_t) ownAnswer ("instance"), "fake");
    }

    static std::string own (const std::string& what) { return std::string (FAKE_NAME) + " " + what; }
    static int ownAnswer (const std::string& what) { return fakeplugin::answerOf (own (what)); }
    static bool logged (const std::string& what, int gate)
    {
        fakeplugin::log (own (what) + " " + std::to_string (gate));
        return ownAnswer (what) != 0;
    }
    bool setFxGateOn (int gate, bool) override { return logged ("setFxGateOn", gate); }
    bool setFxGateFirstValue (int gate, double) override { return logged ("setFxGateFirstValue", gate); }
    bool isFxGateOn (int gate) override { return logged ("isFxGateOn", gate); }
    bool getFxGateState (int gate, bool* on, int* effect, double*, double*) override
    {
        *on = true;
        *effect = ownAnswer ("effect");
        return logged ("getFxGateState", gate);
    }
    bool setFxGateEffect (int gate, int effect) override
    {
        fakeplugin::log (own ("setFxGateEffect") + " " + std::to_string (gate) + " " + std::to_string (effect));
        return ownAnswer ("setFxGateEffect") != 0;
    }
    double getFxGateFirstValue (int gate) override
    {
        logged ("getFxGateFirstValue", gate);
        return ownAnswer ("first");
    }
    bool isCrossfaderLinked() override { return ownAnswer ("crossfaderLinked") != 0; }
    bool areVolumeFadersLinked() override { return ownAnswer ("volumeFadersLinked") != 0; }
    void registerControls (std::uint8_t) override { fakeplugin::log ("registerControls"); }
    bool usesModule (pluginsdk::WideText name) override
    {
        const auto module = pluginsdk::boundaryText (name).toStdString();
        fakeplugin::log ("usesModule " + module);
        return fakeplugin::answerOf ("module " + module) != 0;
    }
    juce::AudioFormat** getAudioFormats (int* count) override
    {
        fakeplugin::log ("getAudioFormats");
        if (fakeplugin::answerOf ("videoFormat") == 0)
            return nullptr;
        *count = 1;
        return formats;
    }
    bool ownsAudioFormat (juce::AudioFormat* format) override { return format == &videoFormat; }
    bool isDeckVideoInUse (int deckBit) override { return (fakeplugin::answerOf ("videoInUse") & deckBit) != 0; }
    void deckMediaChanged (int deckBit) override { fakeplugin::log ("deckMediaChanged " + std::to_string (deckBit)); }
    void deckTrackInfo (int deckNumber, pluginsdk::WideText path, std::int64_t trackId, bool replaced, bool link) override
    {
        fakeplugin::log ("deckTrackInfo " + std::to_string (deckNumber) + " '" + pluginsdk::boundaryText (path).toStdString()
                         + "' " + std::to_string (trackId) + " " + std::to_string (replaced) + " " + std::to_string (link));
    }
    void setCrossfaderPosition (double position) override
    {
        fakeplugin::log ("setCrossfaderPosition " + juce::String (position, 2).toStdString());
    }
    void mixerLayoutChanged (int value) override { fakeplugin::log ("mixerLayoutChanged " + std::to_string (value)); }
    void fxInputChanged (int input, int unit) override
    {
        fakeplugin::log ("fxInputChanged " + std::to_string (input) + " " + std::to_string (unit));
    }
    int getHotSamplingMode() override { return fakeplugin::answerOf ("hotSampling"); }
    void stopLoading() override { fakeplugin::log ("stopLoading"); }
    void setSamplersShown (bool first, bool second) override
    {
        fakeplugin::log ("setSamplersShown " + std::to_string (first) + " " + std::to_string (second));
    }
    void setFxTweakDepth (bool enabled) override { fakeplugin::log ("setFxTweakDepth " + std::to_string (enabled)); }
    void refreshFxGates() override { fakeplugin::log ("refreshFxGates"); }
    void refreshMixerGates() override { fakeplugin::log ("refreshMixerGates"); }
    void destroyGates() override { fakeplugin::log ("destroyGates"); }
    void resetWindowSettings() override { fakeplugin::log ("resetWindowSettings"); }
    void stopEngine() override { fakeplugin::log ("stopEngine"); }
    void setAliasTranslator (control::AliasTranslator*) override { fakeplugin::log ("setAliasTranslator"); }
    juce::Array<pluginsdk::MappingPresetText> getMidiMappingPresets() override
    {
        fakeplugin::log ("getMidiMappingPresets");
        return {};
    }
    juce::Array<pluginsdk::MappingPresetText> getKeyboardMappingPresets() override
    {
        fakeplugin::log ("getKeyboardMappingPresets");
        return {};
    }
    bool getMixerGateCrossfader (float*, float*) override
    {
        gateQueries.fetch_add (1, std::memory_order_relaxed);
        return false;
    }
    bool getChannelGateVolume (int, float*) override
    {
        gateQueries.fetch_add (1, std::memory_order_relaxed);
        return false;
    }
    void answerTrackLookup (int deckNumber, pluginsdk::WideText artist, pluginsdk::WideText title) override
    {
        fakeplugin::log ("answerTrackLookup " + std::to_string (deckNumber) + " '"
                         + pluginsdk::boundaryText (artist).toStdString() + "' '"
                         + pluginsdk::boundaryText (title).toStdString() + "'");
    }
    void deckTrackLoaded (int deckIndex, std::int64_t trackId) override
    {
        fakeplugin::log ("deckTrackLoaded " + std::to_string (deckIndex) + " " + std::to_string (trackId));
    }
    int getDefaultVideoSyncMode() override { return fakeplugin::answerOf ("syncMode"); }
    void videoVolumesMapped() override { fakeplugin::log ("videoVolumesMapped"); }
    void videoCrossfaderMapped() override { fakeplugin::log ("videoCrossfaderMapped"); }
    /** "frameRate" in tenths of a frame per second. */
    double getFrameRate() override { return fakeplugin::answerOf ("frameRate") / 10.0; }
    void setAutoCrossfadeTime (double milliseconds) override
    {
        fakeplugin::log ("setAutoCrossfadeTime " + juce::String (milliseconds, 1).toStdString());
    }

    int getSettingCount() override { return numSettings; }
    void getSettingIds (juce::Array<int>* ids) override
    {
        for (int i = 0; i < numSettings; ++i)
            ids->add (firstSetting + i);
    }
    void declareSettings (int id, juce::String* name, juce::var* defaultValue, juce::String* description,
                          juce::String* group) override
    {
        const int i = id - firstSetting;
        *name = "fake setting " + juce::String (i);
        *description = {};
        // The settings page's five groups in turn; FAKE_NO_BLEND_MODE keeps "Blend mode" empty.
        static const char* const groups[] = { "General", "Effects", "Transitions", "Blend mode", "Video devices" };
        *group = groups[i % 5];
#if FAKE_NO_BLEND_MODE
        if (i % 5 == 3)
            *group = "Effects";
#endif
        if (i % 3 == 0)
            *defaultValue = false;
        else if (i % 3 == 1)
            *defaultValue = 50;
        else // a text setting: the plug-in's text kinds come with an editor of their own
            *defaultValue = new pluginsdk::CustomSettingComponentDescription (juce::String ("text"), 1);
    }
    void getSettingRange (int id, int* minimum, int* maximum) override
    {
        if ((id - firstSetting) % 3 == 1)
        {
            *minimum = 0;
            *maximum = 100;
        }
    }

    static constexpr int firstSetting = 0x2000;
    static constexpr int numSettings = 30;
    static inline std::atomic<int> gateQueries { 0 };

private:
    FakeVideoFormat videoFormat;
    juce::AudioFormat* formats[1] = { &videoFormat };
};
using FakeObject = HostPlugin;
#else
using FakeObject = MinimalPlugin;
#endif
#endif
} // namespace

#if ! FAKE_NO_ENTRY
FAKE_EXPORT pluginsdk::PluginInterface* initPluginInstance()
{
    fakeplugin::log ("initPluginInstance");
#if FAKE_THROWS
    throw std::runtime_error ("the plug-in cannot start");
#elif FAKE_NULL
    return nullptr;
#else
    if (shutDownOnce)
        return nullptr;
    return new FakeObject();
#endif
}
#endif

#if ! FAKE_NO_SHUTDOWN
FAKE_EXPORT void shutdownPlugin()
{
    fakeplugin::log ("shutdownPlugin");
    shutDownOnce = true;
}
#endif

#ifdef FAKE_VERSION_LENGTH
// Reports a length of its own and writes at most that many characters.
FAKE_EXPORT int pluginVersion (char* buffer)
{
    fakeplugin::log ("pluginVersion");
    if (buffer != nullptr)
        for (int i = 0; i <= FAKE_VERSION_LENGTH; ++i)
            buffer[i] = i < FAKE_VERSION_LENGTH ? 'x' : 0;
    return FAKE_VERSION_LENGTH;
}
#elif defined(FAKE_VERSION)
FAKE_EXPORT int pluginVersion (char* buffer)
{
    fakeplugin::log ("pluginVersion");
    const std::string text = FAKE_VERSION;
    if (buffer != nullptr)
        std::copy (text.c_str(), text.c_str() + text.size() + 1, buffer);
    return (int) text.size();
}
#endif

#if FAKE_RECORDING
/** Calls every shell operation once, in order. */
FAKE_EXPORT void callEveryShellOperation (pluginsdk::PluginShell* shell)
{
#define FAKE_CALL(result, name, parameters) fakeplugin::callWithDefaults (*shell, &pluginsdk::PluginShell::name);
    ZINDO_PLUGIN_SHELL_OPERATIONS (FAKE_CALL)
#undef FAKE_CALL
}
#endif
