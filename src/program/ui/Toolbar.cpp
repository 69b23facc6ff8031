#include "program/ui/Toolbar.h"
#include "vmod/DeckMode.h"

#include "control/ControlCenter.h"
#include "maquillage/LayoutComponent.h"
#include "program/ui/BrelvoxMenuBar.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/engine/main/RecorderComponent.h"
#include "velqa/engine/main/SessionAudioProcessor.h"

namespace brelvox
{

namespace
{
/** The button the skin shows under the id: the hosted content of its layout component. */
juce::Button* findButton (maquillage::LayoutManager& layout, const juce::String& id)
{
    auto* component = layout.getComponentById (id);

    if (component == nullptr)
        return nullptr;

    if (auto* button = dynamic_cast<juce::Button*> (static_cast<juce::Component*> (component)))
        return button;

    for (int i = 0; i < component->getNumChildComponents(); ++i)
        if (auto* button = dynamic_cast<juce::Button*> (component->getChildComponent (i)))
            return button;

    return nullptr;
}
} // namespace

Toolbar::Toolbar (settings::SettingsManager& settingsStore, maquillage::LayoutManager& layoutManager)
    : store (&settingsStore), layout (layoutManager)
{
    // The layout-manager listener's base has registered the toolbar with the program's manager.

    if (auto* recorder = velqa::Recorder::getInstance())
        if (auto* audio = velqa::AudioIO::getInstance())
        {
            velqa::DefaultRecorderSkin skin;
            recorderPanel = std::make_unique<velqa::RecorderComponent> (skin, *recorder, settingsStore, audio->getDeviceManager(), layout,
                                                                        velqa::getSessionAudioProcessor());
        }

    clock = std::make_unique<velqa::DigitalClock>();
    layout.registerNativeComponent (clock.get(), "digitalClock");

    store->addListener (this);
}

void Toolbar::forgetSettingsStore (settings::SettingsManager& leaving)
{
    if (store != &leaving)
        return;

    store->removeListener (this);
    store = nullptr;
}

Toolbar::~Toolbar()
{
    if (store != nullptr)
        store->removeListener (this);

    forgetMenuButton();
    recorderPanel.reset();
    clock.reset();
}

void Toolbar::layoutLoaded()
{
    forgetMenuButton();
    menuButton = findButton (layout, "menuButton");
    quadButton = findButton (layout, "quadDecksButton");
    samplersButton = findButton (layout, "samplersButton");

    for (auto* button : { menuButton.getComponent(), quadButton.getComponent(), samplersButton.getComponent() })
        if (button != nullptr)
            button->addListener (this);

    showDeckModeButtons();
}

void Toolbar::layoutAboutToLoad()
{
    forgetMenuButton();
}

void Toolbar::forgetMenuButton()
{
    for (auto* button : { menuButton.getComponent(), quadButton.getComponent(), samplersButton.getComponent() })
        if (button != nullptr)
            button->removeListener (this);

    menuButton = nullptr;
    quadButton = nullptr;
    samplersButton = nullptr;
}

bool Toolbar::readBool (int key) const
{
    return store != nullptr && store->hasProperty (key) && store->getProperty (key).getBool();
}

void Toolbar::enterFourLineMode (bool decks)
{
    auto* centre = control::ControlCenter::getInstance();

    if (centre == nullptr || store == nullptr)
        return;

    // The editor's command ids: quad mode, and the switch of line C and of line D.
    constexpr juce::CommandID enterQuadDecksMode = 0x20055, switchLineC = 0x20060, switchLineD = 0x20061;
    auto& commands = centre->getCommandManager();

    if (! velqa::readSettingFlag (store))
        commands.invokeDirectly (enterQuadDecksMode, false);

    if (! velqa::readSettingFlag (store))
        return;

    if (readBool (playerCEnabledSetting) != decks)
        commands.invokeDirectly (switchLineC, false);

    if (readBool (playerDEnabledSetting) != decks)
        commands.invokeDirectly (switchLineD, false);

    showDeckModeButtons();
}

void Toolbar::showDeckModeButtons()
{
    if (store == nullptr || ! store->hasProperty (deckModeSetting))
        return;

    const bool quad = velqa::readSettingFlag (store);
    const bool c = readBool (playerCEnabledSetting), d = readBool (playerDEnabledSetting);
    const auto state = [this] (const char* id, bool on) {
        layout.executeScript (juce::String ("toggleComponentState('") + id + "', " + (on ? "true" : "false") + ");");
    };

    state ("dualDecksButton", ! quad);
    state ("quadDecksButton", quad && c && d);
    state ("samplersButton", quad && ! c && ! d);
}

juce::PopupMenu Toolbar::makeDropDownMenu()
{
    BrelvoxMenuBar menus;
    return menus.getCombinedMenu();
}

void Toolbar::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == quadButton.getComponent() || button == samplersButton.getComponent())
    {
        enterFourLineMode (button == quadButton.getComponent());
        return;
    }

    if (button != menuButton.getComponent())
        return;

    // The chosen command item runs its command through the command manager by itself.
    makeDropDownMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button));
}

void Toolbar::settingChanged (settings::SettingsManager* manager, int key)
{
    if ((key != deckModeSetting && key != playerCEnabledSetting && key != playerDEnabledSetting) || manager == nullptr
        || manager != store || ! manager->hasProperty (key))
        return;

    showDeckModeButtons();
}

} // namespace brelvox
