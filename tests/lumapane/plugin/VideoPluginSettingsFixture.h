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

    bool hasPluginSettings() override { return settingsPageOpen; }
    void rebuildSettings (int id) override { rebuilt.add (id); }

    void showMessageBox (int kind, pluginsdk::ByteText title, pluginsdk::ByteText message, pluginsdk::ByteText button) override
    {
        messageBoxes.add (juce::String (kind) + "|" + juce::String::fromUTF8 (title) + "|" + juce::String::fromUTF8 (message) + "|"
                          + juce::String::fromUTF8 (button));
    }

    bool settingsPageOpen = false;
    juce::Array<int> rebuilt;
    juce::StringArray messageBoxes;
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
    juce::StringArray catalogueCalls;
    juce::String selection;

protected:
    juce::StringArray getCaptureDeviceNames() override { return cameras; }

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
