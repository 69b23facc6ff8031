#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "vmod/DeckMode.h"

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"

#include <memory>

namespace velqa
{

namespace
{
std::unique_ptr<MaquillageLayoutSettings>& instance()
{
    static std::unique_ptr<MaquillageLayoutSettings> settingsInstance;
    return settingsInstance;
}

const char* truth (bool value)
{
    return value ? "true" : "false";
}
} // namespace

MaquillageLayoutSettings* MaquillageLayoutSettings::getInstance (settings::SettingsManager* store)
{
    if (instance() == nullptr && store != nullptr)
        instance() = std::make_unique<MaquillageLayoutSettings> (*store);

    return instance().get();
}

MaquillageLayoutSettings* MaquillageLayoutSettings::getInstanceWithoutCreating() noexcept
{
    return instance().get();
}

void MaquillageLayoutSettings::deleteInstance()
{
    instance().reset();
}

MaquillageLayoutSettings::MaquillageLayoutSettings (settings::SettingsManager& settingsStore) : store (settingsStore)
{
    if (store.hasProperty (layoutSetting))
        flags = store.getProperty (layoutSetting).getInt();

    store.addListener (this);
}

MaquillageLayoutSettings::~MaquillageLayoutSettings()
{
    store.removeListener (this);
}

bool MaquillageLayoutSettings::isTableBit (int bit) noexcept
{
    switch (bit)
    {
        case extendedLocatorLineAB:
        case mainCoversShown:
        case auxiliaryCoversShown:
        case decksCDHidden:
        case fxLineHidden:
        case collectionViewExpanded:
        case hudHidden:
        case extendedLocatorLines:
        case extendedSamplerLine:
        case extendedLocatorLineCD: return true;
        default: return false;
    }
}

void MaquillageLayoutSettings::run (const juce::String& script)
{
    if (auto* layout = getLayoutManager())
        layout->executeScript (script);
}

bool MaquillageLayoutSettings::ask (const juce::String& condition)
{
    auto* layout = getLayoutManager();
    return layout != nullptr && layout->evaluateCondition (condition);
}

bool MaquillageLayoutSettings::readBool (int key)
{
    return store.hasProperty (key) && store.getProperty (key).getBool();
}

void MaquillageLayoutSettings::storeFlags()
{
    store.setProperty (layoutSetting, settings::PropertyValue (flags));
}

void MaquillageLayoutSettings::setFlag (int bit, bool on)
{
    if (! isTableBit (bit))
        return;

    flags = on ? (flags | bit) : (flags & ~bit);
    storeFlags();
}

void MaquillageLayoutSettings::updateFlag (int bit, const juce::String& option)
{
    bool on = false;

    switch (bit)
    {
        case extendedLocatorLineAB: on = ask ("isComponentVisible('extendedLine', 2);"); break;
        case mainCoversShown: on = option == "Force" || ask ("areMainPlayerCoversVisible();"); break;
        case auxiliaryCoversShown: on = ask ("areAuxPlayerCoversVisible();"); break;
        // Lines C and D showing the samplers are shown lines: only the two-deck desk hides them.
        case decksCDHidden: on = ! (ask ("areDecksCDVisible();") || ask ("isComponentVisible('extendedLine', 1);")); break;
        case fxLineHidden: on = ! ask ("isComponentVisible('fxLine', 1);"); break;
        case collectionViewExpanded: on = ask ("isCollectionView();"); break;
        case hudHidden:
        {
            const bool shown = ask ("isComponentVisible('hud', 1);");
            run (shown ? "setShouldDisplayHud(true);" : "setShouldDisplayHud(false);");
            on = ! shown;
            break;
        }
        case extendedLocatorLines: on = ask ("isComponentVisible('LocatorLineExtended', 2);"); break;
        case extendedSamplerLine: on = ask ("isComponentVisible('SamplerLineExtended', 2);"); break;
        case extendedLocatorLineCD: on = ask ("isComponentVisible('extendedLineC', 1);"); break;
        default: return;
    }

    flags = on ? (flags | bit) : (flags & ~bit);
    storeFlags();
}

void MaquillageLayoutSettings::layoutLoaded()
{
    if (store.hasProperty (layoutSetting))
        flags = store.getProperty (layoutSetting).getInt();

    // The skin's scripts compare these texts as written: build them exactly so.
    juce::StringArray first;
    first.add (juce::String (hasFlag (extendedLocatorLineAB) ? "setLocatorsLayout(true, " : "setLocatorsLayout(false, ")
               + truth (hasFlag (extendedLocatorLines)) + ", true);");
    first.add (juce::String (hasFlag (extendedLocatorLineCD) ? "setLocatorsLayout(true, " : "setLocatorsLayout(false, ")
               + truth (hasFlag (extendedLocatorLines)) + ", false);");
    first.add (juce::String (hasFlag (decksCDHidden) ? "setDecksCDVisibility(false, " : "setDecksCDVisibility(true, ")
               + truth (hasFlag (extendedSamplerLine)) + ");");
    first.add (hasFlag (mainCoversShown) ? "setMainPlayerCoversVisible(1);" : "setMainPlayerCoversVisible(0);");
    first.add (hasFlag (auxiliaryCoversShown) ? "setAuxPlayerCoversVisible(1);" : "setAuxPlayerCoversVisible(0);");
    run (first.joinIntoString (";"));

    if (ask ("isComponentVisible('auxiliaryPlayerLineC',1);") != readBool (playerCEnabledSetting))
        run ("togglePlayerSampler(true);");

    if (ask ("isComponentVisible('auxiliaryPlayerLineD',1);") != readBool (playerDEnabledSetting))
        run ("togglePlayerSampler(false);");

    const char* hudShown = hasFlag (hudHidden) ? "false " : "true";
    juce::StringArray second;
    second.add (juce::String ("setComponentsVisibility('fxLine', ") + (hasFlag (fxLineHidden) ? "false " : "true") + ", 1);");
    second.add (juce::String ("setComponentsVisibility('hud', ") + hudShown + ", 1);");
    second.add (juce::String ("setShouldDisplayHud(") + hudShown + ");");
    second.add (juce::String ("setDisplayHudInCollectionView(") + (readBool (keepHudInCollectionSetting) ? "true " : "false") + ");");
    second.add (juce::String ("setCollectionView(") + truth (hasFlag (collectionViewExpanded)) + ");");
    run (second.joinIntoString (";"));
}

void MaquillageLayoutSettings::settingChanged (settings::SettingsManager*, int key)
{
    if (key == keepHudInCollectionSetting)
    {
        run (readBool (keepHudInCollectionSetting) ? "setDisplayHudInCollectionView(true);" : "setDisplayHudInCollectionView(false);");
        return;
    }

    if (key != deckModeSetting)
        return;

    const bool quad = readSettingFlag (&store);

    if (quad != hasFlag (decksCDHidden))
        return;

    run ("toggleDecksCD();");
    const bool masterShown = readBool (syncLinkSetting) || ask ("areDecksCDVisible();");
    run (juce::String ("setComponentsVisibility('masterButton', ") + truth (masterShown) + ", 2);");
    updateFlag (decksCDHidden);
}

} // namespace velqa
