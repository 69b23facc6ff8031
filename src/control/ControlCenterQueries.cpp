#include "control/ControlCenter.h"

#include <algorithm>
#include <set>

namespace control
{

namespace
{
bool isPatternInstance (std::uint8_t instance) noexcept
{
    return instance == ControlAddress::currentByte || instance == ControlAddress::allByte;
}

bool isControlSpace (const ControlDescription& entry) noexcept
{
    return entry.address.getSpace() == ControlAddress::controlSpace;
}

// Where there are several instances, the editors also offer "current" and "all".
std::vector<std::uint8_t> withPatterns (const std::set<std::uint8_t>& instances)
{
    std::vector<std::uint8_t> list (instances.begin(), instances.end());
    if (list.size() > 1)
    {
        list.push_back (ControlAddress::currentByte);
        list.push_back (ControlAddress::allByte);
    }
    return list;
}
} // namespace

std::vector<juce::String> ControlCenter::listCategories() const
{
    return registry.getCategories();
}

std::vector<std::uint8_t> ControlCenter::listInstances (std::uint8_t family) const
{
    for (const auto& category : registry.getCategories())
    {
        std::set<std::uint8_t> instances;
        for (const auto index : registry.getEntriesOfCategory (category))
            if (const auto& entry = registry[index]; isControlSpace (entry) && entry.address.getFamily() == family)
                instances.insert (entry.address.getInstance());

        if (!instances.empty())
            return withPatterns (instances);
    }

    return {};
}

std::vector<std::uint8_t> ControlCenter::listInstancesOfCategory (const juce::String& category) const
{
    std::set<std::uint8_t> instances;
    for (const auto index : registry.getEntriesOfCategory (category))
        if (const auto& entry = registry[index]; isControlSpace (entry))
            instances.insert (entry.address.getInstance());

    return withPatterns (instances);
}

std::vector<ControlAddress> ControlCenter::listModifierAddresses() const
{
    return modifiers.getDefinedAddresses();
}

std::vector<ControlAddress> ControlCenter::listControlAddressesOfCategory (const juce::String& category,
                                                                           std::uint8_t instance) const
{
    std::vector<ControlAddress> addresses;
    const auto& indexes = registry.getEntriesOfCategory (category);

    if (instance == 0)
    {
        for (const auto index : indexes)
            addresses.push_back (registry[index].address);
        return addresses;
    }

    std::set<std::uint8_t> controls;
    for (const auto index : indexes)
    {
        const auto& address = registry[index].address;
        if (address.getSpace() == ControlAddress::controlSpace &&
            (address.getInstance() == instance || isPatternInstance (instance)) &&
            controls.insert (address.getControl()).second)
            addresses.push_back (address);
    }
    return addresses;
}

std::vector<ControlAddress> ControlCenter::listControlAddressesOfGroup (const juce::String& group,
                                                                        std::uint8_t instance) const
{
    std::vector<ControlAddress> addresses;
    std::set<std::uint8_t> controls;

    for (const auto index : registry.getEntriesOfGroup (group))
    {
        auto address = registry[index].address;

        // Only the control space has an instance in byte 1; any other entry of the group (a
        // command, a modifier) is answered as it is.
        if (address.getSpace() != ControlAddress::controlSpace)
        {
            if (std::find (addresses.begin(), addresses.end(), address) == addresses.end())
                addresses.push_back (address);
            continue;
        }

        if ((address.getInstance() == instance || isPatternInstance (instance)) &&
            controls.insert (address.getControl()).second)
        {
            address.setInstance (instance);
            addresses.push_back (address);
        }
    }
    return addresses;
}

std::vector<ControlAddress> ControlCenter::listCommandAddressesOfCategory (const juce::String& category) const
{
    std::vector<ControlAddress> addresses;
    for (const auto id : commandManager->getCommandsInCategory (category))
        addresses.push_back (ControlAddress::makeApplication (static_cast<std::uint32_t> (id)));
    return addresses;
}

juce::String ControlCenter::familyName (std::uint8_t family) const
{
    for (const auto& category : registry.getCategories())
        for (const auto index : registry.getEntriesOfCategory (category))
            if (const auto& entry = registry[index]; isControlSpace (entry) && entry.address.getFamily() == family)
                return category;

    return {};
}

juce::String ControlCenter::instanceName (std::uint8_t family, std::uint8_t instance) const
{
    const auto name = familyName (family);

    switch (instance)
    {
    case 0:
        return "Default " + name;
    case ControlAddress::currentByte:
        return "Current " + name;
    case ControlAddress::allByte:
        return "All " + name + "s";
    default:
        return name + " " + juce::String (instance);
    }
}

void ControlCenter::fillInstanceChooser (const ControlCommand& command, juce::ComboBox& chooser) const
{
    const auto& address = command.getAddress();
    if (address.getSpace() != ControlAddress::controlSpace)
        return;

    const auto instances = listInstances (address.getFamily());
    if (instances.empty())
        return;

    for (const auto instance : instances)
        chooser.addItem (instanceName (address.getFamily(), instance), instance + 1);

    const auto asked = std::find (instances.begin(), instances.end(), address.getInstance());
    const auto selected = asked != instances.end() ? *asked : instances.front();
    chooser.setSelectedId (selected + 1, juce::dontSendNotification);
}

void ControlCenter::addCommandMenuItem (juce::PopupMenu& menu, juce::CommandID commandId, const juce::String& text)
{
    auto* keyMappings = commandManager->getKeyMappings();

    if (commandId == juce::StandardApplicationCommandIDs::quit)
    {
        keyMappings->addKeyPress (commandId,
                                  juce::KeyPress (juce::KeyPress::F4Key, juce::ModifierKeys::altModifier, 0));
        menu.addCommandItem (commandManager.get(), commandId, text);
        return;
    }

    // The menu shows the shortcuts of the computer-keyboard mappings, not the framework's own.
    if (countControllerMappings (ControllerMapping::keyboardKind) > 0)
    {
        keyMappings->clearAllKeyPresses (commandId);

        const auto address = ControlAddress::makeApplication (static_cast<std::uint32_t> (commandId));
        for (const auto& mapping : controllerMappings[ControllerMapping::keyboardKind])
            for (const auto& keyPress : mapping->getKeyPressesFor (address))
                keyMappings->addKeyPress (commandId, keyPress);
    }

    auto itemText = text;
    if (const auto* info = commandManager->getCommandForID (commandId))
    {
        const auto described = info->description.isNotEmpty() ? info->description : info->shortName;

        // The tables translate the words; the dots that promise a dialog stay outside them.
        if (described.endsWith ("..."))
            itemText = juce::translate (described.dropLastCharacters (3)) + "...";
        // Without a text of its own the entry shows what the command says it does (the
        // framework would show the short name, an identifier such as "DownloadRemoteIphone").
        else if (itemText.isEmpty())
            itemText = juce::translate (described);
    }

    menu.addCommandItem (commandManager.get(), commandId, itemText);
}

} // namespace control
