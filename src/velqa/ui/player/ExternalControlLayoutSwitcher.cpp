#include "velqa/ui/player/ExternalControlLayoutSwitcher.h"

#include "settings/SettingsManager.h"

namespace velqa
{

namespace
{
juce::CriticalSection& instanceLock()
{
    static juce::CriticalSection lock;
    return lock;
}

ExternalControlLayoutSwitcher* instance = nullptr;
bool creating = false, deleted = false;

bool readSetting (settings::SettingsManager& store, int key)
{
    const auto& value = store.getProperty (key);
    return value.isBool() && value.getBool();
}
} // namespace

ExternalControlLayoutSwitcher* ExternalControlLayoutSwitcher::getInstance()
{
    const juce::ScopedLock sl (instanceLock());

    if (instance != nullptr || creating || deleted)
        return instance;

    creating = true;
    instance = new ExternalControlLayoutSwitcher();
    creating = false;
    return instance;
}

ExternalControlLayoutSwitcher* ExternalControlLayoutSwitcher::getInstanceWithoutCreating() noexcept
{
    const juce::ScopedLock sl (instanceLock());
    return instance;
}

ExternalControlLayoutSwitcher::~ExternalControlLayoutSwitcher()
{
    if (store != nullptr)
        store->removeListener (this);

    const juce::ScopedLock sl (instanceLock());
    if (instance == this)
    {
        instance = nullptr;
        deleted = true;
    }
}

void ExternalControlLayoutSwitcher::attach (settings::SettingsManager& newStore)
{
    if (store != &newStore)
    {
        if (store != nullptr)
            store->removeListener (this);

        store = &newStore;
        attachments = 0;
        store->addListener (this);
    }

    if (attachments++ == 0)
        applyCurrentValues();
}

void ExternalControlLayoutSwitcher::detach (settings::SettingsManager& oldStore)
{
    if (store != &oldStore || attachments == 0)
        return;

    if (--attachments == 0)
    {
        store->removeListener (this);
        store = nullptr;
    }
}

maquillage::LayoutManager* ExternalControlLayoutSwitcher::loadedLayout()
{
    auto* layout = maquillage::LayoutManager::getInstance();
    return layout != nullptr && layout->isLoaded() ? layout : nullptr;
}

void ExternalControlLayoutSwitcher::toggleControlDeck (char deck, bool on)
{
    if (auto* layout = loadedLayout())
        layout->executeScript (juce::String ("toggleExtControl('") + deck + "', " + (on ? "1" : "0") + ");");
}

void ExternalControlLayoutSwitcher::switchTo (bool toRegular, bool force)
{
    auto* layout = loadedLayout();

    // Without a skin nothing is shown, so nothing is remembered: the next change goes through.
    if (layout == nullptr || (toRegular == regular && ! force))
        return;

    const char* variant = toRegular ? "regular" : "goofy";
    layout->switchCase ("extControlLeftSwitch", variant);
    layout->switchCase ("extControlRightSwitch", variant);
    regular = toRegular;
}

void ExternalControlLayoutSwitcher::settingChanged (settings::SettingsManager* changed, int key)
{
    if (changed == nullptr)
        return;

    const bool on = readSetting (*changed, key);

    switch (key)
    {
        case controlDeckLeftKey:  toggleControlDeck ('1', on); break;
        case controlDeckRightKey: toggleControlDeck ('2', on); break;

        case leftDeckControlsAKey:
        case rightDeckControlsBKey:
            if (on)
                switchTo (true, false);
            break;

        case leftDeckControlsBKey:
        case rightDeckControlsAKey:
            switchTo (! on, false);
            break;

        default: break;
    }
}

void ExternalControlLayoutSwitcher::applyCurrentValues()
{
    if (store == nullptr || loadedLayout() == nullptr)
        return;

    toggleControlDeck ('1', readSetting (*store, controlDeckLeftKey));
    toggleControlDeck ('2', readSetting (*store, controlDeckRightKey));

    const bool goofy = readSetting (*store, leftDeckControlsBKey) || readSetting (*store, rightDeckControlsAKey);
    switchTo (! goofy, true);
}

void ExternalControlLayoutSwitcher::layoutLoaded()
{
    applyCurrentValues();
}

} // namespace velqa
