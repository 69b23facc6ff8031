#include "maquillage/NativeScriptFunctions.h"

#include "maquillage/DataSourceRegistry.h"
#include "maquillage/Dialogs.h"
#include "maquillage/Displays.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/ScriptObjectHolder.h"

namespace maquillage::scriptNatives
{

namespace
{
// The engine's string conversion of an argument: undefined reads "undefined", a number its
// decimal text. Characters outside ASCII survive as they are.
juce::String text (const Arguments& args, int index)
{
    return scriptobjects::textOf (args.GetIsolate(), args[index]);
}

int integer (const Arguments& args, int index)
{
    return args[index]->Int32Value (args.GetIsolate()->GetCurrentContext()).FromMaybe (0);
}

bool flag (const Arguments& args, int index)
{
    return args[index]->BooleanValue (args.GetIsolate());
}

v8::Local<v8::String> toScript (v8::Isolate* isolate, const juce::String& value)
{
    return v8::String::NewFromUtf8 (isolate, value.toRawUTF8(), v8::NewStringType::kNormal, (int) value.getNumBytesAsUTF8())
        .FromMaybe (v8::String::Empty (isolate));
}

// No C++ exception may cross a V8 frame: a native that throws answers undefined. The body gets
// the host, null when there is none.
template <typename Body>
void guarded (const Arguments& args, Body&& body)
{
    try
    {
        body (GuiActionManager::instance, args.GetReturnValue());
    }
    catch (...)
    {
        args.GetReturnValue().SetUndefined();
    }
}

LayoutManager* layoutManagerOf (GuiActionManager* host)
{
    return host != nullptr ? host->getLayoutManager() : nullptr;
}

// The folder that holds the path (the text up to its last separator) when it exists, else the
// user's home folder.
juce::File startingFolder (const juce::String& initialPath)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto separator = juce::File::getSeparatorString();
    const int cut = initialPath.lastIndexOf (separator);

    if (cut < 0)
        return home;

    const auto folderPath = cut == 0 ? juce::String (separator) : initialPath.substring (0, cut);

    if (! juce::File::isAbsolutePath (folderPath))
        return home;

    const juce::File folder (folderPath);
    return folder.isDirectory() ? folder : home;
}

void keyHandler (const Arguments& args, void (GuiActionManager::*operation) (const juce::KeyPress&, const juce::String&))
{
    guarded (args, [&] (GuiActionManager* host, auto result)
    {
        if (host == nullptr)
        {
            result.Set (false);
            return;
        }

        // A description the toolkit cannot read names no key: nothing is registered.
        const auto key = juce::KeyPress::createFromDescription (text (args, 0));

        if (key.isValid())
            (host->*operation) (key, text (args, 1));

        result.Set (true);
    });
}

void commandHandler (const Arguments& args, void (GuiActionManager::*operation) (const juce::String&, const juce::String&))
{
    guarded (args, [&] (GuiActionManager* host, auto result)
    {
        if (host == nullptr)
        {
            result.Set (false);
            return;
        }

        (host->*operation) (text (args, 0), text (args, 1));
        result.Set (true);
    });
}
} // namespace

void doNothing (const Arguments&) {}

void alert (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto)
    {
        const auto message = text (args, 0);
        const auto show = [&] { Dialogs::getCurrent().showMessage (juce::translate ("Alert"), message, juce::translate ("ok")); };

        if (host == nullptr)
            show();
        else if (host->admitAlert())
            host->runModalDialog (show);
    });
}

void getMonitorCount (const Arguments& args)
{
    guarded (args, [] (GuiActionManager*, auto result)
    {
        const auto& displays = Displays::getCurrent();
        const auto monitors = displays.getMonitorAreas();
        const auto usable = displays.getUsableAreas();
        int count = 0;

        for (int i = 0; i < monitors.size(); ++i)
        {
            const auto area = i < usable.size() ? monitors[i].getIntersection (usable[i]) : monitors[i];

            if (! area.isEmpty())
                ++count;
        }

        result.Set (count);
    });
}

void giveAwayFocus (const Arguments& args)
{
    guarded (args, [] (GuiActionManager*, auto) { juce::Component::unfocusAllComponents(); });
}

void fileChooser (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto result)
    {
        if (host == nullptr)
            return;

        const auto title = juce::translate (text (args, 0));
        const auto start = startingFolder (text (args, 1));

        // A call without patterns offers every file, as a blank text does: taken literally,
        // "undefined" would be a pattern that matches nothing.
        auto patterns = args[2]->IsUndefined() ? juce::String() : text (args, 2);

        if (! patterns.containsNonWhitespaceChars())
            patterns = "*";

        juce::File chosen;

        if (! host->runModalDialog ([&] { chosen = Dialogs::getCurrent().chooseFileToOpen (title, start, patterns); }))
            return;

        if (chosen != juce::File())
            result.Set (toScript (args.GetIsolate(), chosen.getFullPathName()));
    });
}

void setTimeout (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto result)
    {
        if (host == nullptr)
            return;

        juce::String ignored;
        result.Set (host->executeSnippet (text (args, 0), ignored, integer (args, 1)));
    });
}

void clearTimeout (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto)
    {
        if (host != nullptr)
            host->clearTimeout (integer (args, 0));
    });
}

void setSettingValue (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto)
    {
        if (auto* manager = layoutManagerOf (host))
            manager->getInternalSettings().setValue (text (args, 0), text (args, 1));
    });
}

void getSettingValue (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto result)
    {
        auto* manager = layoutManagerOf (host);
        const auto value = manager != nullptr ? manager->getInternalSettings().getValue (text (args, 0)) : juce::String();
        result.Set (toScript (args.GetIsolate(), value));
    });
}

void getFirstSelectedIndexFromDataSource (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager*, auto result)
    {
        if (auto* registry = DataSourceRegistry::getInstance())
            if (auto* source = registry->getDataSource (text (args, 0)))
                result.Set (source->getFirstSelectedIndex());
    });
}

void moveComponent (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto)
    {
        if (host != nullptr)
            host->moveComponent (text (args, 0), text (args, 1), args.Length() < 3 ? juce::String() : text (args, 2));
    });
}

void updateLayout (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto)
    {
        if (host == nullptr)
            return;

        auto id = text (args, 1);

        if (id == "undefined")
            id.clear();

        host->updateLayout (id, flag (args, 0));
    });
}

void isModalComponentPresent (const Arguments& args)
{
    guarded (args, [] (GuiActionManager*, auto result)
    {
        result.Set (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0);
    });
}

void isMouseOver (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto result) { result.Set (host != nullptr && host->isMouseOver (text (args, 0))); });
}

void isCopyModifierKeyDown (const Arguments& args)
{
    guarded (args, [] (GuiActionManager*, auto result) { result.Set (juce::ModifierKeys::currentModifiers.isCommandDown()); });
}

void invokeMethod (const Arguments& args)
{
    guarded (args, [&] (GuiActionManager* host, auto)
    {
        // "setAcceptFileDrag" without its argument means accept.
        if (host != nullptr)
            host->invokeMethod (text (args, 0), text (args, 1), args[2]->IsUndefined() ? juce::String() : text (args, 2));
    });
}

void registerKeyPressHandler (const Arguments& args) { keyHandler (args, &GuiActionManager::registerKeyPressHandler); }
void unregisterKeyPressHandler (const Arguments& args) { keyHandler (args, &GuiActionManager::unregisterKeyPressHandler); }
void registerCommandHandler (const Arguments& args) { commandHandler (args, &GuiActionManager::registerCommandHandler); }
void unregisterCommandHandler (const Arguments& args) { commandHandler (args, &GuiActionManager::unregisterCommandHandler); }

} // namespace maquillage::scriptNatives
