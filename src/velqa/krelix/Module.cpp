#include "velqa/krelix/Module.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

namespace krelix
{

namespace
{
core::ProcessSingleton<Module> instance;
} // namespace

Module* Module::getInstance()
{
    return instance.get ([] { return new Module(); });
}

void Module::deleteInstance()
{
    core::logStandInCall ("krelix::Module::deleteInstance");
    instance.destroy();
}

Module::Module()
{
    core::logStandInCall ("krelix::Module::getInstance");
}

Module::~Module() = default;

void Module::sendDeckData (DeckDataKind kind, const DeckData& data)
{
    // The tablet shows decks A and B only.
    if (data.deckIndex == 0 || data.deckIndex == 1)
        sentDeckData.push_back ({ kind, data });
}

void Module::sendPreviewState (bool on) { sentPreviewStates.push_back (on); }

void Module::addListener (ModuleListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void Module::removeListener (ModuleListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void Module::setTabletConnected (const juce::String& address)
{
    tabletAddress = address;

    for (auto* l : std::vector<ModuleListener*> (listeners))
        if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
            l->tabletConnected (address);
}

void Module::setTabletDisconnected()
{
    tabletAddress = {};

    for (auto* l : std::vector<ModuleListener*> (listeners))
        if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
            l->tabletDisconnected();
}

} // namespace krelix
