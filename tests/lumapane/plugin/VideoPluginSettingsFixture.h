#pragma once

// The plug-in object on a shell that keeps what the plug-in writes, scripts and publishes, a
// real plug-in settings manager and a core that keeps its control messages; the settings and
// controls tests share it.

#include "VideoPluginInterface.h"

#include "InterfaceOperations.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "pluginsdk/PluginShell.h"
#include "settings/SettingDescriptor.h"
#include "velqa/core/plugin/PluginSettingsManager.h"
#include "video/ControlMessage.h"

#include <array>
#include <atomic>
#include <vector>

namespace lumapane_plugin_test
{
using lumapanecore::VideoPluginInterface;
using video::ControlMessage;

template <typename Result>
Result defaultAnswer()
{
    if constexpr (std::is_reference_v<Result>)
    {
        static std::remove_reference_t<Result> kept {};
        return kept;
    }
    else if constexpr (! std::is_void_v<Result>)
    {
        return Result {};
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class BaseShell : public pluginsdk::PluginShell
{
public:
#define SHELL_DEFAULT(result, name, parameters) \
    result name parameters override { return defaultAnswer<result>(); }
    ZINDO_PLUGIN_SHELL_OPERATIONS (SHELL_DEFAULT)
#undef SHELL_DEFAULT
};
#pragma GCC diagnostic pop

/** A shell over a real plug-in settings manager: the settings writes land in the manager (and
    are logged), scripts and publications are logged. Translated texts come back in brackets. */
class SettingsShell : public BaseShell
{
public:
    juce::String* makeString (juce::String* result, pluginsdk::ByteText text, bool translate) override
    {
        *result = translate ? "[" + juce::String::fromUTF8 (text) + "]" : juce::String::fromUTF8 (text);
        return result;
    }

    void setSettingBool (int id, bool value) override
    {
        writes.add (juce::String::toHexString (id) + "=" + (value ? "true" : "false"));
        manager.setProperty (id, settings::PropertyValue (value));
    }

    void setSettingInteger (int id, int value) override
    {
        writes.add (juce::String::toHexString (id) + "=" + juce::String::toHexString (value));
        manager.setProperty (id, settings::PropertyValue (value));
    }

    void setSettingString (int id, juce::String value) override
    {
        writes.add (juce::String::toHexString (id) + "=" + value);
        manager.setProperty (id, settings::PropertyValue (value));
    }

    pluginsdk::ByteText runScript (pluginsdk::ByteText script, juce::String*) override
    {
        scripts.add (script);
        return "";
    }

    /** Conditions are logged and answered with `conditionAnswer`. */
    bool evaluateScriptCondition (pluginsdk::ByteText script, int) override
    {
        conditions.add (script);
        return conditionAnswer;
    }

    juce::StringArray conditions;
    bool conditionAnswer = false;

    // The deck side of the coupling: what the plug-in asks of the decks, logged as text.
    bool canReplaceDeckAMedia (bool) override { return canReplaceMedia; }
    bool canReplaceDeckBMedia (bool) override { return canReplaceMedia; }
    void refreshDeckItem (int deck) override { calls.add ("refreshDeckItem " + juce::String (deck)); }
    void loadFileInDeck (int deck, juce::String path) override { calls.add ("loadFileInDeck " + juce::String (deck) + " " + path); }
    void loadUriInDeck (int deck, juce::String uri) override { calls.add ("loadUriInDeck " + juce::String (deck) + " " + uri); }
    void lookupTrack (int deck, lube::Id id) override
    {
        calls.add ("lookupTrack " + juce::String (deck) + " " + juce::String ((juce::int64) id.getValue()));
    }
    void ignoreNotification (int first, int second) override
    {
        calls.add ("ignoreNotification " + juce::String (first) + " " + juce::String (second));
    }
    bool writeDeckVideoLink (int deck, juce::String path, std::int64_t id) override
    {
        calls.add ("writeDeckVideoLink " + juce::String (deck) + " '" + path + "' " + juce::String (id));
        return true;
    }
    bool isDeckTrackVideoLink (int, juce::String path) override { return linkedVideos.contains (path); }
    bool isDeckTrackFile (int, pluginsdk::ByteText path) override { return trackFiles.contains (juce::String::fromUTF8 (path)); }
    void publishControlText (std::uint8_t, std::uint8_t, int control, pluginsdk::ByteText value) override
    {
        published.add (juce::String (control) + "=" + juce::String::fromUTF8 (value));
    }
    void getTrackVideoSource (juce::String uri, const pluginsdk::WideText* path, double* start, double* end,
                              std::int64_t* trackId) override
    {
        calls.add ("getTrackVideoSource " + uri);
        keptSource = dragged.path;
        *const_cast<pluginsdk::WideText*> (path) = reinterpret_cast<pluginsdk::WideText> (keptSource.toUTF16().getAddress());
        *start = dragged.start;
        *end = dragged.end;
        *trackId = dragged.trackId;
    }

    // The host's mixer and effect units as the gates reach them.
    void getMiniFx (int unit, bool* on, int* effect, double* first, double* second) override
    {
        *on = hostFx[unit].on;
        *effect = hostFx[unit].effect;
        *first = hostFx[unit].first;
        *second = hostFx[unit].second;
    }
    void setMiniFx (int unit, int effect, int on, double first, double second) override
    {
        calls.add ("setMiniFx " + juce::String (unit) + " " + juce::String (effect) + " " + juce::String (on) + " "
                   + juce::String (first) + " " + juce::String (second));
    }
    void notifyMiniFxChanged (int unit) override { calls.add ("notifyMiniFxChanged " + juce::String (unit)); }
    void getCrossfaderGains (float* left, float* right, float* position) override
    {
        *left = hostGains[0];
        *right = hostGains[1];
        *position = hostGains[2];
    }
    void getChannelVolume (int channel, float* level) override { *level = hostVolumes[(size_t) channel]; }
    void setCrossfader (double position, bool moveSlider, bool audioToo) override
    {
        calls.add ("setCrossfader " + juce::String (position) + (moveSlider ? " move" : "") + (audioToo ? " audio" : ""));
    }
    void publishCrossfader (double position) override { calls.add ("publishCrossfader " + juce::String (position)); }
    bool isAutoPlayActive() override { return autoPlayActive; }

    struct HostFx
    {
        bool on = false;
        int effect = 0;
        double first = 0.0, second = 0.0;
    };

    HostFx hostFx[2];
    float hostGains[3] { 1.0f, 1.0f, 0.5f };
    std::array<float, 4> hostVolumes { 1.0f, 1.0f, 1.0f, 1.0f };
    bool autoPlayActive = false;

    struct DraggedItem
    {
        juce::String path;
        double start = 0.0, end = -1.0;
        std::int64_t trackId = 0;
    };

    juce::StringArray calls, linkedVideos, trackFiles;
    DraggedItem dragged;
    juce::String keptSource;
    bool canReplaceMedia = true;
    bool settingsPageShown = false;

    void publishControlInteger (std::uint8_t, std::uint8_t, int control, int value) override
    {
        published.add (juce::String (control) + "=" + juce::String (value));
    }

    void publishControlNormal (std::uint8_t, std::uint8_t, int control, double value) override
    {
        published.add (juce::String (control) + "=" + juce::String (value));
    }

    void refreshModuleConnections() override { ++connectionRefreshes; }

    void publishControlLogic (std::uint8_t, std::uint8_t, int control, bool value) override
    {
        published.add (juce::String (control) + "=" + (value ? "true" : "false"));
    }

    void publishControlString (std::uint8_t, std::uint8_t, int control, pluginsdk::ByteText value) override
    {
        published.add (juce::String (control) + "=" + juce::String::fromUTF8 (value));
    }

    void unregisterControl (control::ControlAddress address) override
    {
        forgotten.add ((int) address.getControl());
        readyWhenForgetting = readyWhenForgetting || controlsReady;
    }

    bool hasPluginSettings() override { return settingsPageOpen || settingsPageShown; }
    void rebuildSettings (int id) override { rebuilt.add (id); }

    void showMessageBox (int kind, pluginsdk::ByteText title, pluginsdk::ByteText message, pluginsdk::ByteText button) override
    {
        messageBoxes.add (juce::String (kind) + "|" + juce::String::fromUTF8 (title) + "|" + juce::String::fromUTF8 (message) + "|"
                          + juce::String::fromUTF8 (button));
    }

    bool settingsPageOpen = false;
    juce::Array<int> rebuilt;
    juce::StringArray messageBoxes;

    // The host's audio recorder as the recording coordination reaches it.
    bool isRecordFormatEnabledToUser() override { return formatOffered; }

    void setRecordSettings (bool enabledToUser, juce::String format) override
    {
        recordSettings.add (juce::String (enabledToUser ? "true" : "false") + " " + format);
    }


    void setRecordFileName (pluginsdk::ByteText name) override { recordFileNames.add (juce::String::fromUTF8 (name)); }

    bool formatOffered = true;
    juce::StringArray recordSettings, recordFileNames;

    juce::Array<int> forgotten;
    bool readyWhenForgetting = false;
    void setVideoLayout (bool force) override { layouts.add (force ? "forced" : "plain"); }

    velqa::PluginSettingsManager manager;
    juce::StringArray writes, scripts, published, layouts;
    int connectionRefreshes = 0;
};

/** A core that keeps the control messages posted to it and whose render thread only waits to
    be stopped. */
class RecordingCore : public video::Core
{
public:
    void postMessage (const ControlMessage& message) override { messages.push_back (message); }

    /** Logs each load as "<channel> <address>", with "direct" when it came from the message
        thread; refuses the addresses in `refused`; while `holdLoads` is set a load from another
        thread waits until it is cleared. */
    bool setSource (int slot, const juce::String& address, std::int64_t trackId, bool hw, bool sampler) override
    {
        const bool direct = juce::MessageManager::getInstance()->isThisTheMessageThread();

        while (! direct && holdLoads.load())
            juce::Thread::sleep (1);

        const juce::ScopedLock guard (loadsLock);
        loads.add (juce::String (slot) + " " + address + (direct ? " direct" : "") + (trackId != 0 ? " #" + juce::String (trackId) : "")
                   + (hw ? " hw" : "") + (sampler ? " sampler" : ""));
        return ! refused.contains (address);
    }

    bool isSlotFree (int slot) const override { return ! usedSlots.contains (slot); }

    juce::StringArray takeLoads()
    {
        const juce::ScopedLock guard (loadsLock);
        auto taken = loads;
        loads.clear();
        return taken;
    }

    int loadCount()
    {
        const juce::ScopedLock guard (loadsLock);
        return loads.size();
    }

    juce::CriticalSection loadsLock;
    juce::StringArray loads, refused;
    juce::Array<int> usedSlots;
    std::atomic<bool> holdLoads { false };

    bool setWindowHandles (vice::NativeWindowHandle, vice::NativeWindowHandle, vice::NativeWindowHandle,
                           vice::NativeWindowHandle, vice::NativeWindowHandle, vice::NativeWindowHandle) override
    {
        return true;
    }

    std::vector<ControlMessage> messages;

private:
    void run() override
    {
        while (! threadShouldExit())
            wait (50);
    }
};

/** The plug-in with a scripted camera list and catalogues that log what reaches them. */
class TestPlugin : public VideoPluginInterface
{
public:
    explicit TestPlugin (RecordingCore*& made)
        : VideoPluginInterface ([&made]
                                {
                                    auto core = std::make_unique<RecordingCore>();
                                    made = core.get();
                                    return core;
                                })
    {
    }

    juce::StringArray cameras { "Player", "USB Camera" };

    /** The device-list selections, as "<list> <index> select|deselect". */
    const juce::StringArray& getSelectedEntries() const noexcept { return selectedEntries; }
    juce::StringArray catalogueCalls;
    juce::String selection;

protected:
    juce::StringArray getCaptureDeviceNames() override { return cameras; }

    void selectDataSourceEntry (const juce::String& uri, int index, bool select) override
    {
        selectedEntries.add (uri + " " + juce::String (index) + (select ? " select" : " deselect"));

        if (realSelections)
            VideoPluginInterface::selectDataSourceEntry (uri, index, select);
    }

    juce::StringArray selectedEntries;

    void reloadCatalogue (Catalogue which) override
    {
        catalogueCalls.add ("reload " + juce::String ((int) which));
        if (realCatalogues)
            VideoPluginInterface::reloadCatalogue (which);
    }

    void applyCatalogue (Catalogue which, const juce::String& document) override
    {
        catalogueCalls.add ("apply " + juce::String ((int) which) + " " + document);
        if (realCatalogues)
            VideoPluginInterface::applyCatalogue (which, document);
    }

    juce::String getCatalogueSelectionText (Catalogue which) override
    {
        return realCatalogues ? VideoPluginInterface::getCatalogueSelectionText (which) : selection;
    }

public:
    /** The catalogue settings reach the plug-in's own catalogues (besides the log). */
    bool realCatalogues = false;
    /** The device-list selections reach the registrar's lists (besides the log). */
    bool realSelections = false;
};

class VideoPluginSettingsFixture : public zindo::test::GuiTest
{
protected:
    VideoPluginSettingsFixture()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        plugin.setPluginShell (&shell);

        // The host declares what the plug-in declares with a plain default.
        juce::Array<int> ids;
        plugin.getSettingIds (&ids);

        for (const auto id : ids)
        {
            juce::String name, description, group;
            juce::var value;
            plugin.declareSettings (id, &name, &value, &description, &group);
            settings::SettingDescriptor descriptor (id);

            if (value.isBool())
                descriptor.declareSimple (name, settings::PropertyValue ((bool) value));
            else if (value.isInt())
                descriptor.declareSimple (name, settings::PropertyValue ((int) value));
            else
                descriptor.declareSimple (name, settings::PropertyValue (juce::String()));

            shell.manager.addDescriptor (descriptor);
        }

        plugin.setPluginSettingsManager (&shell.manager);
        // The titler preset lists tell their content at binding (both unsaved states), and the
        // registrar's lists their first selections.
        zindo::test::runMessageLoopFor (20);
        shell.writes.clear();
        shell.published.clear();
        core->messages.clear();
    }

    /** Stores the value as the host would and reports the change. */
    template <typename Value>
    void change (int id, Value value)
    {
        shell.manager.setProperty (id, settings::PropertyValue (value));
        plugin.settingChanged (&shell.manager, id);
    }

    SettingsShell shell;
    RecordingCore* core = nullptr;
    TestPlugin plugin { core };
};
} // namespace lumapane_plugin_test
