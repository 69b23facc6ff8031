#include "control/KeyboardPresets.h"

#include "mapping/OptionEditors.h"

namespace control
{

namespace
{
struct Object
{
    const char* name;
    const char* prototype;
    std::vector<std::pair<const char*, const char*>> ports;
};

struct Link
{
    int source;
    const char* output;
    int destination;
    const char* input;
};

juce::String graph (const std::vector<Object>& objects, const std::vector<Link>& links)
{
    juce::XmlElement root ("graph");
    root.setAttribute ("plugin", "mapped");
    root.setAttribute ("name", "Untitled");

    auto* objectList = root.createNewChildElement ("objects");
    for (size_t i = 0; i < objects.size(); ++i)
    {
        auto* object = objectList->createNewChildElement ("object");
        object->setAttribute ("id", (int) i + 1);
        object->setAttribute ("name", objects[i].name);
        object->setAttribute ("classname", objects[i].prototype);
        for (const auto& [port, value] : objects[i].ports)
        {
            auto* p = object->createNewChildElement ("port");
            p->setAttribute ("name", port);
            p->setAttribute ("value", value);
        }
    }

    auto* connections = root.createNewChildElement ("flow-connections");
    for (size_t i = 0; i < links.size(); ++i)
    {
        auto* c = connections->createNewChildElement ("connection");
        c->setAttribute ("id", (int) i + 1);
        c->setAttribute ("source-object-id", links[i].source);
        c->setAttribute ("source-name", links[i].output);
        c->setAttribute ("destination-object-id", links[i].destination);
        c->setAttribute ("destination-name", links[i].input);
    }

    return root.toString (juce::XmlElement::TextFormat().withoutHeader());
}

const Object eventSource { "event", "KeyboardEventSource", { { "input", "" }, { "prototype", "" } } };

// Press fires the action and starts the metronome; release stops it; each metronome beat
// sends the action's command again.
juce::String repeatingGraph (const Object& action, const char* repeatAcceleration, const char* repeatTime)
{
    return graph ({ eventSource,
                    { "", "LogicOn", { { "input", "off" } } },
                    { "", "LogicOff", { { "input", "off" } } },
                    action,
                    { "metronom", "Metronom",
                      { { "Repeat Acceleration", repeatAcceleration }, { "Repeat Time", repeatTime }, { "Start", "" },
                        { "Start Time", "1000" }, { "Stop", "" } } },
                    { "", "GateCommand", { { "clone", "" }, { "forward", "on" } } },
                    { "command", "CommandSink", {} } },
                  { { 1, "output", 2, "input" }, { 1, "output", 3, "input" }, { 2, "output", 4, "input" },
                    { 2, "output", 5, "Start" }, { 3, "output", 5, "Stop" }, { 5, "Trigger", 6, "clone" },
                    { 4, "output", 6, "incoming" }, { 6, "outgoing", 7, "input" } });
}

juce::String directGraph (const Object& action)
{
    return graph ({ eventSource, { "", "LogicOn", { { "input", "off" } } }, action, { "command", "CommandSink", {} } },
                  { { 1, "output", 2, "input" }, { 2, "output", 3, "input" }, { 3, "output", 4, "input" } });
}

juce::String togglerGraph()
{
    return graph ({ eventSource,
                    { "", "LogicOn", { { "input", "off" } } },
                    { "", "LogicOff", { { "input", "off" } } },
                    { "invert", "SwitchTrigger", { { "inputOff", "" }, { "inputOn", "" }, { "on", "off" } } },
                    { "action", "ActionTrigger", { { "action", "ToggleLogic" }, { "input", "" } } },
                    { "command", "CommandSink", {} } },
                  { { 1, "output", 2, "input" }, { 1, "output", 3, "input" }, { 2, "output", 4, "inputOff" },
                    { 3, "output", 4, "inputOn" }, { 4, "output", 5, "input" }, { 5, "output", 6, "input" } });
}

juce::String holderGraph()
{
    return graph ({ eventSource,
                    { "inverter", "LogicInvert", { { "input", "off" }, { "on", "on" } } },
                    { "invert", "SwitchLogic", { { "inputOff", "off" }, { "inputOn", "off" }, { "on", "off" } } },
                    { "action", "LogicActionTrigger", { { "action", "SetLogic" }, { "input", "" }, { "logic", "off" } } },
                    { "command", "CommandSink", {} } },
                  { { 1, "output", 2, "input" }, { 1, "output", 3, "inputOff" }, { 2, "output", 3, "inputOn" },
                    { 3, "output", 4, "logic" }, { 4, "output", 5, "input" } });
}

std::unique_ptr<mapping::MappingOptionEditor> integerValueEditor (int fresh)
{
    auto editor = std::make_unique<mapping::IntegerValueOptionEditor> ("VALUE", "integer", -100, 100);
    editor->loadOptions ({ { "integer", juce::String (fresh) } });
    return editor;
}
} // namespace

KeyboardMappingPreset::KeyboardMappingPreset (const juce::String& name, lube::Id id, const juce::String& graphText, int kind)
    : MappingPreset (name, id, graphText), valueKind (kind)
{
}

//==============================================================================
TriggerButtonKeyboardPreset::TriggerButtonKeyboardPreset (lube::Id id)
    : KeyboardMappingPreset ("Trigger Button", id,
                             repeatingGraph ({ "action", "ActionTrigger", { { "action", "Trigger" }, { "input", "" } } }, "1", "10"),
                             triggerValue)
{
}

void TriggerButtonKeyboardPreset::saveOptions (mapping::PresetParameters& p) { saveOption (0, "metronom", p); }
void TriggerButtonKeyboardPreset::loadOptions (const mapping::PresetParameters& p) { loadOption (0, "metronom", p); }

std::unique_ptr<mapping::MappingOptionEditor> TriggerButtonKeyboardPreset::createOptionEditor (int option)
{
    return option == 0 ? std::make_unique<mapping::AutoRepeatOptionEditor>() : nullptr;
}

//==============================================================================
void InvertibleKeyboardPreset::saveOptions (mapping::PresetParameters& p) { saveOption (0, "invert", p); }
void InvertibleKeyboardPreset::loadOptions (const mapping::PresetParameters& p) { loadOption (0, "invert", p); }

std::unique_ptr<mapping::MappingOptionEditor> InvertibleKeyboardPreset::createOptionEditor (int option)
{
    return option == 0 ? std::make_unique<mapping::InvertOptionEditor>() : nullptr;
}

HolderButtonKeyboardPreset::HolderButtonKeyboardPreset (lube::Id id)
    : InvertibleKeyboardPreset ("Holder Button", id, holderGraph(), logicValue)
{
}

TogglerButtonKeyboardPreset::TogglerButtonKeyboardPreset (lube::Id id)
    : InvertibleKeyboardPreset ("Toggler Button", id, togglerGraph(), logicValue)
{
}

//==============================================================================
IncDecKeyboardPreset::IncDecKeyboardPreset (lube::Id id)
    : KeyboardMappingPreset ("Inc.-Dec. Button", id,
                             repeatingGraph ({ "action", "IntegerActionTrigger",
                                               { { "action", "AddInteger" }, { "input", "" }, { "integer", "0" } } },
                                             "0", "12"),
                             integerValue)
{
}

void IncDecKeyboardPreset::saveOptions (mapping::PresetParameters& p)
{
    saveOption (0, "metronom", p);
    saveOption (1, "action", p);
}

void IncDecKeyboardPreset::loadOptions (const mapping::PresetParameters& p)
{
    loadOption (0, "metronom", p);
    loadOption (1, "action", p);
}

std::unique_ptr<mapping::MappingOptionEditor> IncDecKeyboardPreset::createOptionEditor (int option)
{
    if (option == 0)
        return std::make_unique<mapping::AutoRepeatOptionEditor>();
    if (option == 1)
        return std::make_unique<mapping::IntegerValueOptionEditor> ("VALUE", "integer", -100, 100);
    return nullptr;
}

//==============================================================================
IncDecButtonKeyboardPreset::IncDecButtonKeyboardPreset (const juce::String& name, lube::Id id, const juce::String& action)
    : KeyboardMappingPreset (name, id,
                             repeatingGraph ({ "action", "NormalActionTrigger",
                                               { { "action", action.toRawUTF8() }, { "input", "" }, { "normal", "0" } } },
                                             "0", "12"),
                             normalValue)
{
}

void IncDecButtonKeyboardPreset::saveOptions (mapping::PresetParameters& p)
{
    saveOption (0, "action", p);
    saveOption (1, "metronom", p);
}

void IncDecButtonKeyboardPreset::loadOptions (const mapping::PresetParameters& p)
{
    loadOption (0, "action", p);
    loadOption (1, "metronom", p);
}

std::unique_ptr<mapping::MappingOptionEditor> IncDecButtonKeyboardPreset::createOptionEditor (int option)
{
    if (option == 0)
        return std::make_unique<mapping::NormalValueOptionEditor>();
    if (option == 1)
        return std::make_unique<mapping::AutoRepeatOptionEditor>();
    return nullptr;
}

//==============================================================================
DirectButtonKeyboardPreset::DirectButtonKeyboardPreset (lube::Id id)
    : KeyboardMappingPreset ("Direct Button", id,
                             directGraph ({ "action", "NormalActionTrigger", { { "action", "SetNormal" }, { "input", "" }, { "normal", "1" } } }),
                             normalValue)
{
}

void DirectButtonKeyboardPreset::saveOptions (mapping::PresetParameters& p) { saveOption (0, "action", p); }
void DirectButtonKeyboardPreset::loadOptions (const mapping::PresetParameters& p) { loadOption (0, "action", p); }

std::unique_ptr<mapping::MappingOptionEditor> DirectButtonKeyboardPreset::createOptionEditor (int option)
{
    return option == 0 ? std::make_unique<mapping::NormalValueOptionEditor>() : nullptr;
}

//==============================================================================
DirectIntegerButtonKeyboardPreset::DirectIntegerButtonKeyboardPreset (lube::Id id)
    : KeyboardMappingPreset ("Direct Integer Button", id,
                             directGraph ({ "action", "IntegerActionTrigger",
                                            { { "action", "SetInteger" }, { "input", "" }, { "integer", "1" } } }),
                             integerValue)
{
}

void DirectIntegerButtonKeyboardPreset::saveOptions (mapping::PresetParameters& p) { saveOption (0, "action", p); }
void DirectIntegerButtonKeyboardPreset::loadOptions (const mapping::PresetParameters& p) { loadOption (0, "action", p); }

std::unique_ptr<mapping::MappingOptionEditor> DirectIntegerButtonKeyboardPreset::createOptionEditor (int option)
{
    return option == 0 ? integerValueEditor (1) : nullptr;
}

//==============================================================================
std::vector<mapping::MappingPreset*> keyboardPresetsFor (int controlValueType, const std::vector<mapping::MappingPreset*>& presets)
{
    // Control value types (trigger, logic, integer, normal, polar) against preset value kinds.
    static constexpr int presetKindFor[] = { KeyboardMappingPreset::triggerValue, KeyboardMappingPreset::logicValue,
                                             KeyboardMappingPreset::integerValue, KeyboardMappingPreset::normalValue,
                                             KeyboardMappingPreset::polarValue };
    std::vector<mapping::MappingPreset*> suited;

    if (! juce::isPositiveAndBelow (controlValueType, 5))
        return suited;

    for (auto* preset : presets)
        if (preset != nullptr && preset->getEventKind() == 1 && preset->getValueKind() == presetKindFor[controlValueType])
            suited.push_back (preset);

    return suited;
}

} // namespace control
