#include "midi/MidiControllerList.h"

#include "control/ControllerFactory.h"
#include "core/OutsideXml.h"
#include "core/StandInLog.h"

namespace midi
{

namespace
{
std::unique_ptr<MidiControllerList> programList;
} // namespace

bool MidiControllerList::addDocument (const MappingDocumentText& document)
{
    if (document.data == nullptr || document.size <= 0)
        return false;

    const auto xml = core::readXml (document.data, static_cast<std::size_t> (document.size)).root;

    if (xml == nullptr || ! xml->hasTagName ("main"))
        return false;

    auto* controller = xml->getChildByName ("controller");
    auto* properties = controller != nullptr ? controller->getChildByName ("properties") : nullptr;

    if (properties == nullptr)
        return false;

    controllers.push_back ({ properties->getStringAttribute ("Model"), properties->getStringAttribute ("Manufacturer"),
                             properties->getStringAttribute ("PCDevice") });
    return true;
}

const MidiController* MidiControllerList::findController (const juce::String& name) const
{
    for (const auto& controller : controllers)
        if (controller.deviceName == name || controller.model == name)
            return &controller;

    return nullptr;
}

MidiControllerList* createControllerList (const std::vector<MappingDocumentText>& documents, bool loadUserMappings)
{
    core::logStandInCall ("midi::createControllerList " + juce::String (static_cast<int> (documents.size()))
                          + (loadUserMappings ? " with user mappings" : ""));

    programList = std::make_unique<MidiControllerList>();

    for (const auto& document : documents)
        programList->addDocument (document);

    if (loadUserMappings)
        if (auto* factory = control::ControllerFactory::getInstance())
            factory->loadUserMappings (true, *programList);

    return programList.get();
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
