#pragma once

// The CDJ-2000nexus mapping on the real driver and the scripted HID backend, in virtual time,
// with a control centre whose chain holds recording decks A, B and C (every control of the
// Player family, as the decks register them), the sync tools' quantize switch and the tracks
// rack, and a deck accessor that answers from the test's numbers.

#include "CdjTestRig.h"

#include "control/Control.h"
#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "control/ControlDescription.h"
#include "control/Controlled.h"
#include "support/FakeTimerSource.h"
#include "support/TestAliases.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDSoft.h"
#include "velqa/ui/player/DeckAccessors.h"
#include "vmod/CollectionComponent.h"

namespace juce
{
/** Test failures show a line list as its lines. */
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "{ \"" << lines.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

namespace zindo::test
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;

/** The Player family's controls as the decks register them: (id, name, value type, direction). */
struct PlayerControlEntry
{
    std::uint8_t id;
    juce::String name;
    std::int32_t valueType;
    std::int32_t direction;
};

inline const std::vector<PlayerControlEntry>& playerControls()
{
    static const std::vector<PlayerControlEntry> table = [] {
        std::vector<PlayerControlEntry> entries;
        const std::map<juce::String, std::int32_t> kinds {
            { "Trigger", ControlValue::triggerType }, { "Logic", ControlValue::logicType },   { "Integer", ControlValue::integerType },
            { "Normal", ControlValue::normalType },   { "Polar", ControlValue::polarType },   { "Real", ControlValue::realType },
            { "Scratch", ControlValue::scratchType }, { "String", ControlValue::stringType }
        };
        juce::StringArray lines;
        juce::File (ZINDO_PLAYER_CONTROLS).readLines (lines);
        for (const auto& line : lines)
        {
            const auto f = juce::StringArray::fromTokens (line, "|", "");
            if (line.startsWith ("#") || f.size() < 5 || kinds.count (f[3]) == 0)
                continue;
            const auto direction = f[4] == "In" ? 1 : f[4] == "Out" ? 2 : 3;
            entries.push_back ({ static_cast<std::uint8_t> (f[0].getIntValue()), f[1], kinds.at (f[3]), direction });
        }
        return entries;
    }();
    return table;
}

/** One deck of the Player family: each action it receives is applied to the control's value and
    noted as "Name Action(operand) source", the source written "s" when it is the given
    mapping source. */
class RecordingPlayerDeck final : public control::Controlled
{
public:
    RecordingPlayerDeck (std::uint8_t deckInstance, juce::StringArray& sharedLog, control::Controllable* next)
        : Controlled (next), instance (deckInstance), log (sharedLog)
    {
        setOwnerInfo (ControlAddress::player, instance, "Player");
        for (const auto& e : playerControls())
            values[e.id] = ControlValue::makeOfType (e.valueType);
    }

    ControlAddress address (std::uint8_t id) const { return ControlAddress (ControlAddress::player, instance, 0, id); }
    const PlayerControlEntry* find (const juce::String& name) const
    {
        for (const auto& e : playerControls())
            if (e.name == name)
                return &e;
        return nullptr;
    }

    int getNumControls() const override { return static_cast<int> (playerControls().size()); }
    bool getControlDescription (int index, control::ControlDescription& d) const override
    {
        if (index < 0 || index >= getNumControls())
            return false;
        return describe (address (playerControls()[static_cast<size_t> (index)].id), d);
    }
    bool describe (const ControlAddress& a, control::ControlDescription& d) const override
    {
        if (a.getSpace() != ControlAddress::controlSpace || a.getFamily() != ControlAddress::player || a.getInstance() != instance)
            return false;
        for (const auto& e : playerControls())
        {
            if (e.id == a.getControl())
            {
                d = control::ControlDescription (a, e.name);
                d.valueType = e.valueType;
                d.direction = e.direction;
                d.family = ControlAddress::player;
                d.category = "Player";
                d.value = values.at (e.id);
                return true;
            }
        }
        return false;
    }
    bool getValue (const ControlAddress& a, ControlValue& v) const override
    {
        control::ControlDescription d;
        if (! describe (a, d))
            return false;
        v = values.at (a.getControl());
        return true;
    }
    bool performAction (const control::ControlCommand& command, const control::Modifiers&) override
    {
        control::ControlDescription d;
        if (! describe (command.getAddress(), d))
            return false;
        const auto& action = command.getAction();
        log.add ((instance == 1 ? juce::String() : juce::String::charToString ((juce::juce_wchar) ('A' + instance - 1)) + ":") + d.name + " " + action.toString() + " "
                 + (action.getSource() != 0 && action.getSource() == mappingSource ? juce::String ("s") : juce::String (action.getSource())));
        auto& v = values[command.getAddress().getControl()];
        action.apply (v);
        return true;
    }

    std::uint8_t instance;
    juce::StringArray& log;
    std::map<std::uint8_t, ControlValue> values;
    std::int32_t mappingSource = 0;
};

/** The sync tools' quantize switch (SyncTools control 3). */
class QuantizeSwitch final : public control::Controlled
{
public:
    QuantizeSwitch (juce::StringArray& sharedLog, control::Controllable* next) : Controlled (next), log (sharedLog)
    {
        setOwnerInfo (ControlAddress::syncTools, 1, "Sync Tools");
        address = addControl (new control::LogicMethodValueControl<QuantizeSwitch> (*this, &QuantizeSwitch::set, &QuantizeSwitch::get), 3,
                              "QuantizeOnOffControl", "Quantize", control::ControlDescription::inputOutput, false);
    }
    void set (bool v)
    {
        on = v;
        log.add ("Quantize " + juce::String (v ? "on" : "off"));
    }
    bool get() const { return on; }

    juce::StringArray& log;
    ControlAddress address;
    bool on = false;
};

/** What the decks answer to the mapping's direct reads, by instance. */
class TestDeckAccessor final : public velqa::DeckAccessor
{
public:
    struct Deck
    {
        double position = 0, trackLength = 0, cue = -1, slip = 0, tempo = 0;
        std::array<double, 8> locators {};
        std::pair<double, double> loop { 0, 0 };
        std::map<int, juce::String> texts;
        std::vector<std::uint8_t> overview;
    };

    TestDeckAccessor() { velqa::setDeckAccessor (this); }
    ~TestDeckAccessor() override { velqa::setDeckAccessor (nullptr); }

    double getPosition (std::uint8_t i) override { return decks[i].position; }
    double getTrackLength (std::uint8_t i) override { return decks[i].trackLength; }
    juce::String getTrackText (std::uint8_t i, int property) override { return decks[i].texts[property]; }
    double getTrackTempo (std::uint8_t i) override { return decks[i].tempo; }
    double getCuePosition (std::uint8_t i) override { return decks[i].cue; }
    double getLocatorPosition (int locator, std::uint8_t i) override { return decks[i].locators[static_cast<size_t> (locator & 7)]; }
    std::pair<double, double> getLoop (std::uint8_t i) override { return decks[i].loop; }
    double getSlipPosition (std::uint8_t i) override { return decks[i].slip; }
    void getWaveformOverview (std::uint8_t i, std::uint8_t* levels, int& length) override
    {
        const auto& o = decks[i].overview;
        length = juce::jmin (length, static_cast<int> (o.size()));
        std::copy_n (o.begin(), length, levels);
    }

    std::map<std::uint8_t, Deck> decks;
};

/** The browsable the rack shows the players: the rows and artwork the test sets. */
class RackPage : public vice::Browsable
{
public:
    void setRows (std::vector<vmod::TracksRackBrowsableContainer::Row> newRows, int selectedRow)
    {
        rows = std::move (newRows);
        selected = selectedRow;
    }
    void setArtwork (const juce::Image& image) { artwork = image; }

    void browse (int) override {}
    void fillDisplayItems (std::vector<DisplayItem>& items, int& current, int) override
    {
        const auto wanted = items.size();
        items.clear();
        for (size_t i = 0; i < rows.size() && i < wanted; ++i)
            items.push_back (rows[i]);
        current = items.empty() ? -1 : juce::jmin (selected, static_cast<int> (items.size()) - 1);
    }
    juce::Image getCurrentItemImage() override { return selected >= 0 ? artwork : juce::Image(); }

private:
    std::vector<DisplayItem> rows;
    int selected = -1;
    juce::Image artwork;
};

/** Stands where the rack and the collection panel take the Tracker controls the players send
    (6, 7, 10 and 58), noting each action ("BrowseActiveBrowsable AddInteger(2)"). */
class TrackerRecorder : public control::Controlled
{
public:
    TrackerRecorder()
    {
        using namespace control;
        setOwnerInfo (ControlAddress::tracker, 1, "Tracks Rack");
        for (const auto& [id, name] : { std::pair<int, const char*> { 6, "ChangeActiveBrowsable" }, { 7, "BrowseActiveBrowsable" },
                                        { 10, "PerformActionCOnActiveBrowsable" } })
            addControl (new IntegerMethodInputControl<TrackerRecorder> (*this, &TrackerRecorder::ignore), static_cast<std::uint8_t> (id),
                        name, name, ControlDescription::input, false);
        addControl (58, "AddToPrepare", "AddToPrepare", new TriggerMethodInputControl<TrackerRecorder> (*this, &TrackerRecorder::nothing));
        // The panel's state that the rack publishes.
        addControl (new IntegerMethodValueControl<TrackerRecorder> (*this, &TrackerRecorder::ignore, &TrackerRecorder::zero), 61,
                    "SelectionChanged", "Selection Changed", ControlDescription::output, false);
    }

    bool performAction (const control::ControlCommand& command, const control::Modifiers&) override
    {
        control::ControlDescription description;
        if (! describe (command.getAddress(), description))
            return false;
        received.add (description.name + " " + command.getAction().toString());
        return true;
    }

    void ignore (int) {}
    void nothing() {}
    int zero() const { return 0; }

    juce::StringArray received;
};

/** The fixture: centre, decks, rack, quantize, aliases of every deck state, and the driver with
    real mappings. Player paths p1 and p2. */
class MappingTest : public ::testing::Test
{
protected:
    inline static const juce::String p1 = "/dev/hidraw0", p2 = "/dev/hidraw1";

    MappingTest()
    {
        rack = vmod::TracksRackBrowsableContainer::getInstance();
        rack->addBrowsable (&page);
        rack->activateBrowsable (&page);
        quantize.setNextControllable (&trackerControls);
        centre.setAliasTranslator (&aliases);
        centre.setHead (&deckA);
        for (auto* c : std::initializer_list<control::Controllable*> { &deckA, &deckB, &deckC, &quantize, &trackerControls })
            centre.registerControls (*c);

        for (auto* deck : { &deckA, &deckB, &deckC })
            for (const auto& e : playerControls())
                aliases.registerAlias ("fam(Player)[0x" + juce::String (deck->instance) + "]." + e.name, deck->address (e.id));
        aliases.registerAlias ("fam(SyncTools).QuantizeOnOffControl", quantize.address);
        aliases.registerAlias ("fam(Tracker).SelectionChanged", ControlAddress (ControlAddress::tracker, 1, 0, 61));
        deckA.mappingSource = p1.hashCode();
        deckB.mappingSource = p2.hashCode();

        rig = std::make_unique<CdjRig> ([this] (velqa::CDJ2000Nexus_Device& d) {
            return std::make_unique<velqa::CDJ2000NexusHIDSoft> (d, centre);
        });
    }

    ~MappingTest() override
    {
        rig.reset();
        centre.setHead (nullptr);
        rack->removeBrowsable (&page);
    }

    /** Plugs a player and chooses the deck it is offered first (the first free one). */
    velqa::CDJ2000NexusHIDSoft& connect (const juce::String& path)
    {
        auto* d = rig->plug (path);
        EXPECT_NE (d, nullptr);
        rig->choose (path);
        return mappingOf (path);
    }

    velqa::CDJ2000NexusHIDSoft& mappingOf (const juce::String& path)
    {
        return dynamic_cast<velqa::CDJ2000NexusHIDSoft&> (rig->findDevice (path)->getMapping());
    }
    velqa::CDJ2000Nexus_Device& deviceOf (const juce::String& path) { return *rig->findDevice (path); }

    /** Publishes a deck state as the deck does, its value kept by the deck. */
    void publish (RecordingPlayerDeck& deck, const juce::String& name, const ControlValue& value)
    {
        const auto* e = deck.find (name);
        ASSERT_NE (e, nullptr) << name;
        deck.values[e->id] = value;
        centre.publishState (control::ControlState (deck.address (e->id), value));
        rig->settle();
    }
    void publish (const juce::String& name, const ControlValue& value) { publish (deckA, name, value); }

    /** Sets fields of player 1's last input report and sends it. */
    void input (std::initializer_list<std::pair<const char*, std::uint32_t>> fields, const juce::String& path = p1)
    {
        auto& r = rig->lastInput[path];
        for (const auto& [name, value] : fields)
            EXPECT_TRUE (velqa::cdj2000nexus::applyInputField (r, name, value)) << name;
        rig->input (path, r);
    }

    void advance (double ms)
    {
        clock.advance (ms);
        rig->settle();
    }

    /** What reached the decks, the rack and the quantize switch since the last call. */
    juce::StringArray taken()
    {
        auto all = log;
        for (const auto& r : trackerControls.received)
            all.add ("Tracker " + r);
        log.clear();
        trackerControls.received.clear();
        return all;
    }

    bool lamp (int dwordByte, int bit, const juce::String& path = p1)
    {
        return velqa::cdj2000nexus::bitOf (deviceOf (path).getLedState().data(), dwordByte, bit);
    }

    /** The last report of a kind written to the player, empty when none. */
    std::vector<std::uint8_t> lastReport (int kind, const juce::String& path = p1)
    {
        const auto writes = rig->fake.writesTo (path);
        for (auto it = writes.rbegin(); it != writes.rend(); ++it)
            if (it->bytes.size() > 1 && it->bytes[1] == kind)
                return it->bytes;
        return {};
    }
    int countReports (int kind, const juce::String& path = p1)
    {
        int n = 0;
        for (const auto& w : rig->fake.writesTo (path))
            n += w.bytes.size() > 1 && w.bytes[1] == kind ? 1 : 0;
        return n;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    FakeTimerSource clock;
    TestDeckAccessor access;
    juce::StringArray log;
    control::ControlCenter centre;
    TestAliases aliases;
    vmod::TracksRackBrowsableContainer* rack = nullptr;
    RackPage page;
    TrackerRecorder trackerControls;
    QuantizeSwitch quantize { log, nullptr };
    RecordingPlayerDeck deckC { 3, log, &quantize };
    RecordingPlayerDeck deckB { 2, log, &deckC };
    RecordingPlayerDeck deckA { 1, log, &deckB };
    std::unique_ptr<CdjRig> rig;
};

/** The line a deck notes for an action: "Name Action(operand) source" (source "s" from the
    mapping, "0" without an operand or from the program itself). */
inline juce::String line (const juce::String& name, std::int32_t kind, const ControlValue& operand = {}, bool fromMapping = true)
{
    const auto action = operand.isEmpty() ? ControlAction (kind, 0) : ControlAction (kind, operand, fromMapping ? 1 : 0);
    return name + " " + action.toString() + " " + (operand.isEmpty() || ! fromMapping ? "0" : "s");
}
/** The line the tracker controls note for an action. */
inline juce::String tracker (const juce::String& name, std::int32_t kind, const ControlValue& operand = {})
{
    return "Tracker " + name + " " + (operand.isEmpty() ? ControlAction (kind, 0) : ControlAction (kind, operand, 1)).toString();
}
inline juce::StringArray lines (std::initializer_list<juce::String> texts)
{
    juce::StringArray all;
    for (const auto& t : texts)
        all.add (t);
    return all;
}
inline ControlValue logic (bool v) { return ControlValue::makeLogic (v); }
inline ControlValue integer (int v) { return ControlValue::makeInteger (v); }
inline ControlValue normal (double v) { return ControlValue::makeNormal (v); }

} // namespace zindo::test
