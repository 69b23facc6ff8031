#include "program/ui/Toolbar.h"
#include "vmod/DeckMode.h"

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

    if (auto* button = menuButton.getComponent())
        button->addListener (this);
}

void Toolbar::layoutAboutToLoad()
{
    forgetMenuButton();
}

void Toolbar::forgetMenuButton()
{
    if (auto* button = menuButton.getComponent())
        button->removeListener (this);

    menuButton = nullptr;
}

juce::PopupMenu Toolbar::makeDropDownMenu()
{
    BrelvoxMenuBar menus;
    return menus.getCombinedMenu();
}

void Toolbar::buttonClicked (juce::Button* button)
{
    if (button == nullptr || button != menuButton.getComponent())
        return;

    // The chosen command item runs its command through the command manager by itself.
    makeDropDownMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button));
}

void Toolbar::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != deckModeSetting || manager == nullptr || ! manager->hasProperty (key))
        return;

    if (velqa::readSettingFlag (manager))
    {
        layout.executeScript ("toggleComponentState('dualDecksButton', false);");
        layout.executeScript ("toggleComponentState('quadDecksButton', true);");
    }
    else
    {
        layout.executeScript ("toggleComponentState('dualDecksButton', true);");
        layout.executeScript ("toggleComponentState('quadDecksButton', false);");
    }
}

} // namespace brelvox
