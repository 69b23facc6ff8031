#include "midi/MidiControllerList.h"

#include "control/ControllerFactory.h"
#include "control/ControllerInfo.h"
#include "core/StandInLog.h"

#include <memory>

namespace midi
{

namespace
{
std::unique_ptr<MidiControllerList> programList;

juce::String fieldOf (control::Controller& controller, int field)
{
    return controller.getDocument().getInfo().getField (field);
}

/** ALSA names a card's ports "<card> MIDI <n>". */
juce::String withoutPortNumber (const juce::String& name)
{
    const auto trimmed = name.trim();
    const auto at = trimmed.lastIndexOf (" MIDI ");

    if (at < 0)
        return trimmed;

    const auto number = trimmed.substring (at + 6);
    return number.isNotEmpty() && number.containsOnly ("0123456789") ? trimmed.substring (0, at).trimEnd() : trimmed;
}

core::Ref<control::Controller> makeController (const MappingDocumentText& description)
{
    if (description.data == nullptr || description.size <= 0)
        return {};

    return control::ControllerFactory::createBuiltinController (description.data, static_cast<std::size_t> (description.size));
}
} // namespace

juce::String MidiControllerList::normaliseName (const juce::String& name)
{
    const auto open = name.lastIndexOfChar ('(');

    if (open < 0)
        return name;

    const auto close = name.indexOfChar (open, ')');

    if (close < 0)
        return name;

    const auto number = name.substring (open + 1, close);

    if (number.isEmpty() || ! number.containsOnly ("0123456789") || number != juce::String (number.getLargeIntValue()))
        return name;

    return name.upToFirstOccurrenceOf ("(", false, false).trimEnd();
}

control::Controller* MidiControllerList::findByName (const juce::String& deviceName) const
{
    const auto count = getNumControllers (true);
    const auto name = deviceName.trim();

    for (int i = 0; i < count; ++i)
        if (auto* controller = getController (i); controller != nullptr && fieldOf (*controller, control::ControllerInfo::pcDevice).trim() == name)
            return controller;

    const auto normalised = normaliseName (deviceName).trim();

    for (int i = 0; i < count; ++i)
        if (auto* controller = getController (i);
            controller != nullptr && normaliseName (fieldOf (*controller, control::ControllerInfo::pcDevice)).trim() == normalised)
            return controller;

    const auto portless = withoutPortNumber (normalised);

    if (portless.isEmpty())
        return nullptr;

    for (const auto field : { control::ControllerInfo::pcDevice, control::ControllerInfo::macDevice })
        for (int i = 0; i < count; ++i)
            if (auto* controller = getController (i);
                controller != nullptr && normaliseName (fieldOf (*controller, field)).trim() == portless)
                return controller;

    return nullptr;
}

MidiControllerList* registerMidiControllers (const std::vector<MappingDocumentText>& descriptions, bool registerWithFactory)
{
    core::logStandInCall ("midi::registerMidiControllers " + juce::String (static_cast<int> (descriptions.size()))
                          + (registerWithFactory ? " with user mappings" : ""));

    programList = std::make_unique<MidiControllerList>();

    for (const auto& description : descriptions)
        if (auto controller = makeController (description))
            programList->add (controller.get(), description.hidden, false, false);

    if (registerWithFactory)
        if (auto* factory = control::ControllerFactory::getInstance())
            factory->loadUserMappings (true, *programList);

    return programList.get();
}

std::vector<core::Ref<control::Controller>> addMidiControllers (const std::vector<MappingDocumentText>& descriptions,
                                                                bool saveIfIdChanged)
{
    std::vector<core::Ref<control::Controller>> made;

    if (programList == nullptr)
        return made;

    for (const auto& description : descriptions)
        if (auto controller = makeController (description))
        {
            programList->add (controller.get(), description.hidden, saveIfIdChanged, true);
            made.push_back (controller);
        }

    return made;
}

MidiControllerList* getControllerList()
{
    return programList.get();
}

void deleteControllerList()
{
    core::logStandInCall ("midi::deleteControllerList");
    programList.reset();
}

} // namespace midi
