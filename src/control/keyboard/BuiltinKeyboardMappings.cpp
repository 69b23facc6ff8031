#include "control/keyboard/BuiltinKeyboardMappings.h"

#include "control/ControllerList.h"

#include <juce_graphics/juce_graphics.h>

namespace control
{

namespace
{
// How a row's preset is set: the preset and its parameter values in the order given.
enum Preset
{
    trigger, // metronom: Repeat Acceleration, Repeat Time, Start Time
    toggler, // invert off
    holder,  // invert off
    incDec,  // action integer; metronom as trigger
    direct   // action normal
};

struct Row
{
    const char* keys;
    const char* control;
    Preset preset;
    const char* values[4];
};

// The default key assignments, in ascending key identifier (the order they are written in).
const Row rows[] = {
    { "tab", "app(ActivateNextPlayer)", trigger, { "0", "0", "0" } },
    { "return", "fam(Player)[@].PlayPause", toggler, {} },
    { "spacebar", "app(ExpandCollapseCollection)", trigger, { "0", "0", "1" } },
    { "1", "fam(Player)[@].Locator1Control", holder, {} },
    { "2", "fam(Player)[@].Locator2Control", holder, {} },
    { "3", "fam(Player)[@].Locator3Control", holder, {} },
    { "4", "fam(Player)[@].Locator4Control", holder, {} },
    { "5", "fam(Player)[@].Locator5Control", holder, {} },
    { "6", "fam(Player)[@].Locator6Control", holder, {} },
    { "7", "fam(Player)[@].Locator7Control", holder, {} },
    { "8", "fam(Player)[@].Locator8Control", holder, {} },
    { "A", "fam(Mixer).CueMonitorA", toggler, {} },
    { "B", "fam(Mixer).CueMonitorB", toggler, {} },
    { "C", "fam(Player)[@].Cue", holder, {} },
    { "D", "fam(Player)[@].BendUp", holder, {} },
    { "E", "fam(Player)[@].BendDown", holder, {} },
    { "F", "fam(Player)[@].PitchStepUp", holder, {} },
    { "I", "fam(Player)[@].LoopIn", trigger, { "0", "0", "0" } },
    { "J", "fam(Player)[@].AutoLoopSelect", incDec, { "-1", "0", "0", "0" } },
    { "K", "fam(Player)[@].AutoLoopSelect", incDec, { "1", "0", "0", "0" } },
    { "L", "fam(Player)[@].LoopOnOff", toggler, {} },
    { "M", "fam(Player)[@].MatchWithMaster", toggler, {} },
    { "O", "fam(Player)[@].LoopOut", trigger, { "0", "0", "0" } },
    { "P", "fam(Player)[@].PitchMode", incDec, { "1", "0", "0", "0" } },
    { "R", "fam(Player)[@].PitchStepDown", holder, {} },
    { "S", "fam(Player)[@].SyncWithMaster", toggler, {} },
    { "T", "fam(Player)[@].TapTempo", trigger, { "0", "0", "0" } },
    { "U", "fam(Player)[@].AutoLoopTrigger", trigger, { "0", "0", "0" } },
    { "V", "fam(Player)[@].VinylMode", toggler, {} },
    { "cursor up", "fam(Tracker).BrowseActiveBrowsable", incDec, { "-1", "0.1", "100", "500" } },
    { "cursor down", "fam(Tracker).BrowseActiveBrowsable", incDec, { "1", "0.1", "100", "500" } },
    { "F1", "fam(Player)[@].AbsoluteModeTrigger", trigger, { "0", "0", "0" } },
    { "F2", "fam(Player)[@].RelativeModeTrigger", trigger, { "0", "0", "0" } },
    { "F3", "fam(Player)[@].FlexibleModeTrigger", trigger, { "0", "0", "0" } },
    { "F11", "app(FullScreen)", trigger, { "0", "0", "0" } },
    { "shift + tab", "app(ActivatePreviousPlayer)", trigger, { "0", "0", "0" } },
    { "shift + return", "fam(Player)[*].PlayPause", toggler, {} },
    { "shift + 0", "fam(Player)[@].PitchValue", direct, { "0.5" } },
    { "shift + 1", "fam(Player)[@].Locator1Clear", trigger, { "0", "0", "1" } },
    { "shift + 2", "fam(Player)[@].Locator2Clear", trigger, { "0", "0", "0" } },
    { "shift + 3", "fam(Player)[@].Locator3Clear", trigger, { "0", "0", "0" } },
    { "shift + 4", "fam(Player)[@].Locator4Clear", trigger, { "0.1", "0", "500" } },
    { "shift + 5", "fam(Player)[@].Locator5Clear", trigger, { "0.1", "0", "500" } },
    { "shift + 6", "fam(Player)[@].Locator6Clear", trigger, { "0.1", "0", "500" } },
    { "shift + 7", "fam(Player)[@].Locator7Clear", trigger, { "0.1", "0", "500" } },
    { "shift + 8", "fam(Player)[@].Locator8Clear", trigger, { "0.1", "0", "500" } },
    { "shift + C", "fam(Player)[@].SetCue", trigger, { "0", "0", "0" } },
    { "shift + F", "fam(Player)[@].FinePitchStepUp", holder, {} },
    { "shift + R", "fam(Player)[@].FinePitchStepDown", holder, {} },
    { "shift + cursor left", "fam(Tracker).LoadInPlayerA", trigger, { "0.1", "0", "500" } },
    { "shift + cursor right", "fam(Tracker).LoadInPlayerB", trigger, { "0.1", "0", "500" } },
    { "ctrl + ,", "app(Preferences)", trigger, { "0", "0", "0" } },
    { "ctrl + F", "fam(Tracker).FocusSpotlight", trigger, { "0.1", "0", "500" } },
    { "ctrl + I", "app(ImportFile)", trigger, { "0", "0", "0" } },
    { "ctrl + N", "app(NewCollection)", trigger, { "0", "0", "0" } },
    { "ctrl + O", "app(OpenCollection)", trigger, { "0", "0", "0" } },
    { "ctrl + cursor left", "fam(Tracker).LoadInPlayerA", trigger, { "0", "0", "1" } },
    { "ctrl + cursor right", "fam(Tracker).LoadInPlayerB", trigger, { "0", "0", "1" } },
    { "ctrl + shift + S", "app(SaveCollectionAs)", trigger, { "0", "0", "0" } },
    { "ctrl + shift + cursor left", "fam(Player)[0x1].ReloadAsClone", trigger, { "0.1", "0", "500" } },
    { "ctrl + shift + cursor right", "fam(Player)[0x2].ReloadAsClone", trigger, { "0.1", "0", "500" } },
    { "alt + cursor left", "fam(Player)[@].SmartSeek", incDec, { "-1", "0.1", "100", "500" } },
    { "alt + cursor right", "fam(Player)[@].SmartSeek", incDec, { "1", "0.1", "100", "500" } },
    { "shift + alt + cursor left", "fam(Player)[0x1].EmptyPlayer", trigger, { "0", "0", "0" } },
    { "shift + alt + cursor right", "fam(Player)[0x2].EmptyPlayer", trigger, { "0", "0", "0" } },
    { "ctrl + alt + cursor left", "fam(Tracker).ChangeActiveBrowsable", incDec, { "-1", "0.1", "0", "500" } },
    { "ctrl + alt + cursor right", "fam(Tracker).ChangeActiveBrowsable", incDec, { "1", "0.1", "0", "500" } },
};

void addParameter (juce::XmlElement& parameters, const char* object, const char* key, const char* value)
{
    auto* parameter = parameters.createNewChildElement ("parameter");
    parameter->setAttribute ("object", object);
    parameter->setAttribute ("key", key);
    parameter->setAttribute ("value", value);
}

void addMetronome (juce::XmlElement& parameters, const char* const* values)
{
    addParameter (parameters, "metronom", "Repeat Acceleration", values[0]);
    addParameter (parameters, "metronom", "Repeat Time", values[1]);
    addParameter (parameters, "metronom", "Start Time", values[2]);
}

juce::XmlElement* mappingElement (const Row& row, bool laptop)
{
    static const char* const presetNames[] = { "Trigger Button", "Toggler Button", "Holder Button", "Inc.-Dec. Button", "Direct Button" };

    auto* mapping = new juce::XmlElement ("mapping");
    mapping->createNewChildElement ("keyboard")->setAttribute ("keys", row.keys);
    mapping->setAttribute ("control", row.control);

    auto* preset = mapping->createNewChildElement ("preset");
    preset->setAttribute ("name", presetNames[row.preset]);
    auto& parameters = *preset->createNewChildElement ("parameters");

    switch (row.preset)
    {
        case trigger:
        {
            // The laptop's "shift + 1" clears the first locator without waiting.
            const char* values[] = { row.values[0], row.values[1], row.values[2] };
            if (laptop && juce::String (row.keys) == "shift + 1")
                values[2] = "0";
            addMetronome (parameters, values);
            break;
        }
        case toggler:
        case holder:
            addParameter (parameters, "invert", "on", "off");
            break;
        case incDec:
            addParameter (parameters, "action", "integer", row.values[0]);
            addMetronome (parameters, row.values + 1);
            break;
        case direct:
            addParameter (parameters, "action", "normal", row.values[0]);
            break;
    }

    return mapping;
}

// A keyboard seen from above; the laptop's has its screen behind it.
juce::String iconData (bool laptop)
{
    juce::Image icon (juce::Image::ARGB, 64, 64, true);
    {
        juce::Graphics g (icon);
        const juce::Colour body (0xff3a3f47), keys (0xffe8ebef);

        juce::Rectangle<float> board (4.0f, laptop ? 30.0f : 18.0f, 56.0f, laptop ? 28.0f : 30.0f);
        if (laptop)
        {
            g.setColour (body);
            g.fillRoundedRectangle (10.0f, 6.0f, 44.0f, 24.0f, 3.0f);
            g.setColour (juce::Colour (0xff7fb3e6));
            g.fillRect (13.0f, 9.0f, 38.0f, 18.0f);
        }

        g.setColour (body);
        g.fillRoundedRectangle (board, 4.0f);
        g.setColour (keys);

        const float keySize = 5.0f, gap = 1.5f;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 8; ++column)
                g.fillRect (board.getX() + 3.0f + column * (keySize + gap) + row * 1.5f, board.getY() + 3.0f + row * (keySize + gap),
                            keySize, keySize);

        g.fillRect (board.getX() + 12.0f, board.getY() + 3.0f + 3 * (keySize + gap), 30.0f, keySize);
    }

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (icon, png);
    return png.getMemoryBlock().toBase64Encoding();
}

juce::String buildDocument (BuiltinKeyboard keyboard)
{
    const bool laptop = keyboard == BuiltinKeyboard::laptop;

    juce::XmlElement main ("main");
    auto* version = main.createNewChildElement ("version");
    version->setAttribute ("major", 1);
    version->setAttribute ("minor", 0);

    auto* controller = main.createNewChildElement ("controller");
    controller->setAttribute ("kind", "keyboard");
    // Ids are written as signed 32-bit numbers.
    controller->createNewChildElement ("id")->setAttribute ("ID", juce::String ((std::int32_t) getBuiltinKeyboardId (keyboard)));

    auto* properties = controller->createNewChildElement ("properties");
    properties->setAttribute ("Model", laptop ? "PC Laptop Keyboard" : "PC Desktop Keyboard");
    properties->setAttribute ("Manufacturer", "Generic");
    properties->setAttribute ("Version", "2.30");
    properties->setAttribute ("Publisher", "Brelvox");
    properties->setAttribute ("PCDevice", "");
    properties->setAttribute ("MacDevice", "");
    properties->setAttribute ("HiRes", "");

    controller->createNewChildElement ("icon")->setAttribute ("Data", iconData (laptop));

    auto* mappings = controller->createNewChildElement ("mappings");
    auto* input = mappings->createNewChildElement ("input-mappings");
    for (const auto& row : rows)
        input->addChildElement (mappingElement (row, laptop));
    mappings->createNewChildElement ("output-mappings");

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    return main.toString (format);
}
} // namespace

std::uint32_t getBuiltinKeyboardId (BuiltinKeyboard keyboard)
{
    return keyboard == BuiltinKeyboard::laptop ? 2601205771u : 1773964988u;
}

const juce::String& getBuiltinKeyboardDocument (BuiltinKeyboard keyboard)
{
    static const juce::String desktop = buildDocument (BuiltinKeyboard::desktop);
    static const juce::String laptop = buildDocument (BuiltinKeyboard::laptop);
    return keyboard == BuiltinKeyboard::laptop ? laptop : desktop;
}

void registerBuiltinKeyboardDocuments()
{
    std::vector<BuiltinDocumentText> documents;
    for (const auto keyboard : { BuiltinKeyboard::desktop, BuiltinKeyboard::laptop })
    {
        const auto& text = getBuiltinKeyboardDocument (keyboard);
        documents.push_back ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
    }
    setBuiltinKeyboardDocuments (std::move (documents));
}

} // namespace control
