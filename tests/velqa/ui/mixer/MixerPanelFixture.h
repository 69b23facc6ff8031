#pragma once

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/DeckMode.h"
#include "vmod/VModSettingsProvider.h"
#include "vsp/Vsp.h"

#include <memory>
#include <vector>

namespace zindo::test
{

/** Every state the control centre publishes, as (control id, value) with the address kept. */
struct PublishedStates : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }

    std::vector<int> ids() const
    {
        std::vector<int> result;
        for (const auto& s : states)
            result.push_back (s.getAddress().getControl());
        return result;
    }

    std::vector<control::ControlValue> valuesOf (int id) const
    {
        std::vector<control::ControlValue> result;
        for (const auto& s : states)
            if (s.getAddress().getControl() == id)
                result.push_back (s.getValue());
        return result;
    }

    int count (int id) const { return (int) valuesOf (id).size(); }

    std::vector<control::ControlState> states;
};

/** A mixer panel on a real DJ mixer, the program's settings declarations and a control centre
    with the panel registered as the desk registers it (the centre publishes states of known
    controls only). */
class MixerPanelTest : public GuiTest
{
protected:
    using A = control::ControlAction;
    using V = control::ControlValue;
    using Key = velqa::BrelvoxSettingsProvider::Key;
    using Panel = velqa::MixerComponent;

    void SetUp() override
    {
        // The engine's vector operations, as the program installs them at start-up.
        vsp::initialise();
        store.registerProvider (brelvoxSettings);
        store.registerProvider (vmodSettings);
        velqa::setDeckModeSettings (&store);
        makePanel();
    }

    void TearDown() override
    {
        dropPanel();
        velqa::setDeckModeSettings (nullptr);
    }

    void makePanel()
    {
        panel = std::make_unique<Panel> (&mixer, std::uint8_t { 1 }, skin, &store);
        panel->setActiveStereoOutputsQuery ([this] { return stereoOutputs; });
        centre.setHead (panel.get());
        centre.registerControls (*panel);
        centre.addStateChangeListener (&published);
    }

    void dropPanel()
    {
        centre.removeStateChangeListener (&published);
        centre.setHead (nullptr);
        centre.unregisterCategory ("Mixer");
        panel.reset();
    }

    /** Lets the engine's change messages and the take-over notices arrive. */
    static void settle() { runMessageLoopFor (60); }

    static control::ControlAddress address (int id) { return control::ControlAddress (2, 1, (std::uint8_t) id); }

    bool act (int id, const A& action)
    {
        return panel->performAction (control::ControlCommand (address (id), action), control::Modifiers());
    }

    /** Through the control centre, as a controller's action comes. */
    bool perform (int id, const A& action)
    {
        return centre.perform (control::ControlCommand (address (id), action), control::Modifiers());
    }

    V read (int id)
    {
        V value;
        EXPECT_TRUE (panel->getValue (address (id), value)) << id;
        return value;
    }

    void crossfaderGains (float& left, float& right) const { mixer.getCrossfaderGains (left, right); }

    /** What a panel joins while it lives: the settings store's listeners, the control centre's
        take-over listeners, the layout manager's listeners and the refresh manager's objects. */
    struct Listeners
    {
        std::size_t settings, takeOver;
        int layout, refreshables;

        bool operator== (const Listeners& other) const
        {
            return settings == other.settings && takeOver == other.takeOver && layout == other.layout
                && refreshables == other.refreshables;
        }
    };

    Listeners countListeners() const
    {
        auto* manager = maquillage::LayoutManager::getInstance();
        return { store.getNumListeners(), centre.getNumTakeOverListeners(), manager != nullptr ? manager->getNumListeners() : -1,
                 velqa::Refreshable::getNumLiveRefreshables() };
    }

    control::ControlCenter centre;
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider brelvoxSettings { 0 };
    vmod::VModSettingsProvider vmodSettings;
    velqa::DJMixerAudioProcessor mixer;
    velqa::DefaultMixerSkin skin;
    PublishedStates published;
    int stereoOutputs = 2;
    std::unique_ptr<Panel> panel;
};

} // namespace zindo::test
