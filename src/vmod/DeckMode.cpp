#include "vmod/DeckMode.h"

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "vmod/VModSettingsProvider.h"

namespace velqa
{

namespace
{
settings::SettingsManager* deckModeStore = nullptr;

std::function<bool()>& dualModeConfirmation()
{
    static std::function<bool()> confirmation;
    return confirmation;
}
} // namespace

void setDeckModeSettings (settings::SettingsManager* store)
{
    deckModeStore = store;
}

void setDualModeConfirmation (std::function<bool()> confirmation)
{
    dualModeConfirmation() = std::move (confirmation);
}

bool readSettingFlag()
{
    return readSettingFlag (deckModeStore);
}

bool readSettingFlag (settings::SettingsManager* store)
{
    constexpr auto key = vmod::VModSettingsProvider::deckMode;
    return store != nullptr && store->hasProperty (key) && store->getProperty (key).getInt() == 1;
}

void writeSettingFlag (bool quad)
{
    if (! quad)
        if (const auto& confirm = dualModeConfirmation(); confirm && ! confirm())
            return;

    if (deckModeStore != nullptr)
        deckModeStore->setProperty (vmod::VModSettingsProvider::deckMode, settings::PropertyValue (quad ? 1 : 0));
}

} // namespace velqa
