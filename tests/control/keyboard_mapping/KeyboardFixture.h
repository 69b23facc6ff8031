#pragma once

// What the keyboard mapping tests share: a control centre with two test decks behind a router
// that resolves "[@]" (the active deck) and "[*]" (every deck), a collection panel that can be
// added later, an alias table, and the eight keyboard presets.

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "control/KeyboardPresets.h"
#include "control/keyboard/KeyboardControllerMapping.h"
#include "support/FakeKeyState.h"
#include "support/TestAliases.h"
#include "support/FakeTimerSource.h"

#include <gtest/gtest.h>

#include <map>

namespace zindo::test
{

using namespace control;

/** A deck panel: PlayPause and Cue (logic), AutoLoopSelect (integer), LoopIn (trigger). */
class TestDeckPanel final : public Controlled
{
public:
    static constexpr std::uint8_t playPause = 0x01, cue = 0x02, autoLoop = 0x03, loopIn = 0x04, sync = 0x06;

    TestDeckPanel (std::uint8_t instance, Controllable* next) : Controlled (next)
    {
        setOwnerInfo (ControlAddress::player, instance, "Player");
        const auto io = ControlDescription::input | ControlDescription::output;
        addControl (new LogicMethodValueControl<TestDeckPanel> (*this, &TestDeckPanel::setPlaying, &TestDeckPanel::isPlaying),
                    playPause, "PlayPause", "Play/Pause", io, false);
        addControl (new LogicMethodValueControl<TestDeckPanel> (*this, &TestDeckPanel::setCue, &TestDeckPanel::isCueing),
                    cue, "Cue", "Cue", io, false);
        addControl (new IntegerMethodValueControl<TestDeckPanel> (*this, &TestDeckPanel::setLoop, &TestDeckPanel::getLoop),
                    autoLoop, "AutoLoopSelect", "Auto Loop Select", io, false);
        addControl (loopIn, "LoopIn", "Loop In", new TriggerMethodInputControl<TestDeckPanel> (*this, &TestDeckPanel::triggerLoopIn));
        addControl (new LogicMethodValueControl<TestDeckPanel> (*this, &TestDeckPanel::setSync, &TestDeckPanel::isSynced),
                    sync, "SyncWithMaster", "Sync", io, false);
    }

    // Sync does not want the keys to act while one is learned for it.
    bool getControlDescription (int index, ControlDescription& description) const override
    {
        if (! Controlled::getControlDescription (index, description))
            return false;
        description.auxiliary = description.address.getControl() != sync;
        return true;
    }

    void setSync (bool on)
    {
        synced = on;
        ++syncSets;
    }
    bool isSynced() const { return synced; }
    bool synced = false;
    int syncSets = 0;

    void setPlaying (bool on) { playing = on; }
    bool isPlaying() const { return playing; }
    void setCue (bool on)
    {
        cueing = on;
        cueChanges.push_back (on);
    }
    bool isCueing() const { return cueing; }
    void setLoop (int value) { loop = value; }
    int getLoop() const { return loop; }
    void triggerLoopIn() { ++loopIns; }

    bool playing = false, cueing = false;
    int loop = 0, loopIns = 0;
    std::vector<bool> cueChanges;
};

/** The collection panel's "FocusSpotlight" (trigger), registered when the test says so. */
class TestTrackerPanel final : public Controlled
{
public:
    static constexpr std::uint8_t focusSpotlight = 0x07;

    TestTrackerPanel()
    {
        setOwnerInfo (ControlAddress::tracker, 1, "Tracker");
        address = addControl (focusSpotlight, "FocusSpotlight", "Focus Spotlight",
                              new TriggerMethodInputControl<TestTrackerPanel> (*this, &TestTrackerPanel::focus));
    }
    ControlAddress address;
    void focus() { ++focused; }
    int focused = 0;
};

/** The head of the chain: "[@]" goes to the active deck, "[*]" to each deck. */
class DeckRouter final : public Controlled
{
public:
    DeckRouter (TestDeckPanel& a, TestDeckPanel& b) : decks { &a, &b } { setNextControllable (&a); }

    using Controlled::perform;
    bool perform (const ControlCommand& command, const Modifiers& modifiers) override
    {
        auto address = command.getAddress();
        if (address.getSpace() == ControlAddress::controlSpace && address.getFamily() == ControlAddress::player)
        {
            if (address.getInstance() == ControlAddress::currentByte)
            {
                address.setInstance (static_cast<std::uint8_t> (active));
                return decks[active - 1]->perform (ControlCommand (address, command.getAction()), modifiers);
            }
            if (address.getInstance() == ControlAddress::allByte)
            {
                bool done = false;
                for (std::uint8_t i = 1; i <= 2; ++i)
                {
                    address.setInstance (i);
                    done = decks[i - 1]->perform (ControlCommand (address, command.getAction()), modifiers) || done;
                }
                return done;
            }
        }
        return Controlled::perform (command, modifiers);
    }

    TestDeckPanel* decks[2];
    int active = 1;
};

inline KeyboardPresetRegistry& testPresets()
{
    static KeyboardPresetRegistry* registry = [] {
        auto* r = new KeyboardPresetRegistry();
        std::uint64_t id = 1;
        for (auto* p : std::initializer_list<mapping::MappingPreset*> {
                 new TriggerButtonKeyboardPreset (id), new HolderButtonKeyboardPreset (id + 1),
                 new TogglerButtonKeyboardPreset (id + 2), new IncDecKeyboardPreset (id + 3), new IncButtonKeyboardPreset (id + 4),
                 new DecButtonKeyboardPreset (id + 5), new DirectButtonKeyboardPreset (id + 6),
                 new DirectIntegerButtonKeyboardPreset (id + 7) })
            r->addWithKey (p->getName(), p->getId(), p);
        return r;
    }();
    return *registry;
}

class KeyboardFixture : public ::testing::Test
{
protected:
    KeyboardFixture()
    {
        centre.registerControls (deckA);
        centre.registerControls (deckB);
        centre.setHead (&router);

        aliases.registerAlias ("fam(Player)[@].PlayPause", ControlAddress (ControlAddress::player, ControlAddress::currentByte, TestDeckPanel::playPause));
        aliases.registerAlias ("fam(Player)[*].PlayPause", ControlAddress (ControlAddress::player, ControlAddress::allByte, TestDeckPanel::playPause));
        aliases.registerAlias ("fam(Player)[@].Cue", ControlAddress (ControlAddress::player, ControlAddress::currentByte, TestDeckPanel::cue));
        aliases.registerAlias ("fam(Player)[@].AutoLoopSelect", ControlAddress (ControlAddress::player, ControlAddress::currentByte, TestDeckPanel::autoLoop));
        aliases.registerAlias ("fam(Player)[@].LoopIn", ControlAddress (ControlAddress::player, ControlAddress::currentByte, TestDeckPanel::loopIn));
    }

    ~KeyboardFixture() override { centre.setHead (nullptr); }

    /** Makes the collection panel's controls known, as the collection view does once built. */
    void addTracker()
    {
        centre.registerControls (tracker);
        deckB.setNextControllable (&tracker);
        aliases.registerAlias ("fam(Tracker).FocusSpotlight", tracker.address);
    }

    static ControlAddress current (std::uint8_t control)
    {
        return ControlAddress (ControlAddress::player, ControlAddress::currentByte, control);
    }

    static mapping::PresetParameters parametersOf (const juce::String& presetName)
    {
        auto preset = testPresets().getByKey (presetName);
        mapping::PresetParameters parameters (preset.get());
        return parameters;
    }

    static EventMapping mappingOf (const KeyboardEvent& key, const ControlAddress& address)
    {
        EventMapping mapping;
        mapping.addEvent (key);
        mapping.addCommand (ControlCommand (address, ControlAction()));
        return mapping;
    }

    static EventMapping makeMapping (const ControlAddress& address)
    {
        EventMapping mapping;
        mapping.addCommand (ControlCommand (address, ControlAction()));
        return mapping;
    }

    static KeyboardEvent key (const juce::String& description)
    {
        return KeyboardEvent (juce::KeyPress::createFromDescription (description));
    }

    /** Presses and releases the key through the pool, the key state following. */
    void press (KeyboardEventPool& pool, const juce::String& description)
    {
        const auto k = juce::KeyPress::createFromDescription (description);
        keys.setModifiers (k.getModifiers().getRawFlags());
        keys.press (k.getKeyCode());
        pool.keyPressed (k, nullptr);
    }
    void release (KeyboardEventPool& pool, const juce::String& description)
    {
        const auto k = juce::KeyPress::createFromDescription (description);
        keys.release (k.getKeyCode());
        keys.setModifiers (0);
        pool.keyStateChanged (false, nullptr);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    FakeTimerSource clock;
    FakeKeyState keys;
    ControlCenter centre;
    TestDeckPanel deckB { 2, nullptr };
    TestDeckPanel deckA { 1, &deckB };
    DeckRouter router { deckA, deckB };
    TestTrackerPanel tracker;
    TestAliases aliases;
};

} // namespace zindo::test
