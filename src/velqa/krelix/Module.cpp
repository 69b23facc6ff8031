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

} // namespace krelix
