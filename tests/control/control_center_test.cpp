#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "control/MenuItemRecord.h"
#include "support/MessageLoop.h"
#include "support/SessionDesk.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using namespace control;
using A = ControlAction;
using V = ControlValue;
using Direction = ControlDescription::Direction;

// A device panel with one Normal fader and one Logic switch that only reports.
class Panel : public Controlled
{
public:
    Panel (std::uint8_t family, std::uint8_t instance, const juce::String& name, Controllable* next = nullptr)
        : Controlled (next)
    {
        setOwnerInfo (family, instance, name);
        fader = addControl (new NormalMethodValueControl<Panel> (*this, &Panel::setLevel, &Panel::getLevel), 0x5,
                            name + "Fader", "", ControlDescription::input | ControlDescription::output, false);
        lamp = addControl (new LogicMethodOutputControl<Panel> (*this, &Panel::isLit), 0x6, name + "Lamp",
                           name + " lamp", ControlDescription::output, false);
    }

    void setLevel (double v)
    {
        level = v;
        levelSets.push_back (v);
    }
    double getLevel() const { return level; }
    bool isLit() const { return lit; }

    ControlAddress fader, lamp;
    double level = 0.0;
    bool lit = true;
    std::vector<double> levelSets;
};

class StateRecorder : public StateChangeListener
{
public:
    void controlStateChanged (const ControlState& state) override { addresses.add (state.getAddress().toString()); }

    juce::StringArray addresses;
};

class Mapping : public ControllerMapping
{
public:
    Mapping (int mappingKind, juce::StringArray& sharedLog) : kind (mappingKind), log (sharedLog) {}

    int getKind() const override { return kind; }
    void forwardState (const ControlState& state) override
    {
        log.add (juce::String (kind) + " " + state.getAddress().toString());
    }

    juce::Array<juce::KeyPress> getKeyPressesFor (const ControlAddress& address) const override
    {
        if (address == ControlAddress::makeApplication (0x2003))
            return {juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)};
        return {};
    }

    int kind;
    juce::StringArray& log;
};

struct TakeOverReport
{
    ControlAddress address;
    V requested, current;
    double time;
};

class TakeOverRecorder : public ControlCenter::TakeOverListener
{
public:
    void takeOverStateChanged (const ControlAddress& address, const V& requested, const V& current) override
    {
        reports.push_back ({address, requested, current, juce::Time::getMillisecondCounterHiRes()});
    }

    std::vector<TakeOverReport> reports;
};

// A controllable that only lists fixed descriptions, as a registration source.
class Listing : public Controlled
{
public:
    explicit Listing (std::vector<ControlDescription> list) : descriptions (std::move (list)) {}

    int getNumControls() const override { return static_cast<int> (descriptions.size()); }
    bool getControlDescription (int index, ControlDescription& description) const override
    {
        if (index < 0 || index >= getNumControls())
            return false;
        description = descriptions[static_cast<size_t> (index)];
        return true;
    }

    std::vector<ControlDescription> descriptions;
};

ControlDescription entry (const ControlAddress& address, const juce::String& name, const juce::String& category,
                          const juce::String& group = {})
{
    ControlDescription d (address, name);
    d.category = category;
    d.group = group;
    d.valueType = V::normalType;
    return d;
}

ControlAddress parsed (const char* text)
{
    ControlAddress address;
    EXPECT_TRUE (address.parse (text)) << text;
    return address;
}

struct Centre : ::testing::Test
{
    bool perform (const ControlAddress& address, const A& action)
    {
        const Modifiers noModifiers;
        return centre.perform (ControlCommand (address, action), noModifiers);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    ControlCenter centre;
};

TEST_F (Centre, DispatchGoesBySpace)
{
    struct Counting final : Panel
    {
        using Panel::Panel;
        bool describe (const ControlAddress& address, ControlDescription& description) const override
        {
            ++asked;
            return Panel::describe (address, description);
        }
        mutable int asked = 0;
    };

    Counting deck (ControlAddress::player, 1, "Player");
    EXPECT_FALSE (perform (deck.fader, A (A::setNormal, V::makeNormal (0.5)))) << "no head yet";

    centre.setHead (&deck);
    EXPECT_EQ (centre.getNextControllable(), &deck);
    EXPECT_FALSE (perform (parsed ("@cmd[0x1][0x1]"), A::getTrigger()));
    EXPECT_FALSE (perform (ControlAddress(), A::getTrigger()));
    EXPECT_EQ (deck.asked, 0);

    EXPECT_TRUE (perform (deck.fader, A (A::setNormal, V::makeNormal (0.5))));
    EXPECT_EQ (deck.levelSets, std::vector<double> ({0.5}));
    EXPECT_FALSE (perform (ControlAddress (ControlAddress::player, 2, 0x5), A (A::setNormal, V::makeNormal (0.5))));

    zindo::test::defineSessionDeskModifiersAndRegisters (centre);
    EXPECT_TRUE (perform (ControlAddress::makeModifier (2), A::getToggleLogic()));
    EXPECT_TRUE (perform (ControlAddress::makeRegister (2), A::getToggleLogic()));
    const Modifiers noModifiers;
    EXPECT_FALSE (
        centre.performAction (ControlCommand (ControlAddress::makeRegister (2), A::getToggleLogic()), noModifiers))
        << "performAction is the modifiers' own";
}

TEST_F (Centre, ApplicationCommandsReachTheTargetThatHandlesThem)
{
    struct Editor final : Panel
    {
        Editor() : Panel (ControlAddress::player, 1, "Editor")
        {
            juce::ApplicationCommandInfo info (0x2001);
            info.setInfo ("Open", "Open", "File", 0);
            addApplicationCommand (info);
        }
        using Panel::perform;
        bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override
        {
            invoked.add (invocation.commandID);
            return true;
        }
        juce::Array<juce::CommandID> invoked;
    };

    Editor editor;
    Panel head (ControlAddress::mixer, 1, "Mixer", &editor);
    EXPECT_FALSE (perform (ControlAddress::makeApplication (0x2001), A::getTrigger())) << "no target at all";

    centre.setHead (&head);
    EXPECT_TRUE (perform (ControlAddress::makeApplication (0x2001), A::getTrigger()));
    EXPECT_FALSE (perform (ControlAddress::makeApplication (0x2002), A::getTrigger()));
    EXPECT_EQ (editor.invoked, juce::Array<juce::CommandID> (0x2001));
}

TEST_F (Centre, AnAddressWithAPatternInstanceIsDescribedByInstanceOne)
{
    auto routed = entry (ControlAddress (ControlAddress::player, 1, 0x7), "Follow", "Player");
    routed.routed = true;
    centre.registerControls (
        Listing ({entry (ControlAddress (ControlAddress::player, 1, 0x5), "Play", "Player"),
                  entry (ControlAddress (ControlAddress::player, 2, 0x5), "Play", "Player"), routed}));

    for (const auto* text : {"@ctl[0x1][@][][0x5]", "@ctl[0x1][*][][0x5]", "@ctl[0x1][][][0x5]"})
    {
        ControlDescription d;
        ASSERT_TRUE (centre.describe (parsed (text), d)) << text;
        EXPECT_EQ (d.address.toString(), text);
        EXPECT_EQ (d.name, "Play");
    }

    ControlDescription d;
    EXPECT_FALSE (centre.describe (parsed ("@ctl[0x1][0x3][][0x5]"), d));
    ASSERT_TRUE (centre.describe (parsed ("@ctl[0x1][0x1][][0x7]"), d));
    EXPECT_EQ (d.direction, Direction::output) << "a routed control with a concrete instance only reports";

    EXPECT_EQ (centre.getValueType (parsed ("@ctl[0x1][@][][0x5]")), V::normalType);
    EXPECT_EQ (centre.getValueType (parsed ("@ctl[0x1][0x3][][0x5]")), -1);
}

TEST_F (Centre, ControlsAreNumberedModifiersFirstThenRegistersThenTheRegistry)
{
    for (int k = 1; k <= 3; ++k)
        centre.defineModifier (k, "M" + juce::String (k), {}, V::logicType);
    for (int k = 1; k <= 8; ++k)
        centre.defineRegister (k, "R" + juce::String (k), {}, V::logicType);

    std::vector<ControlDescription> forty;
    for (std::uint8_t c = 1; c <= 40; ++c)
        forty.push_back (entry (ControlAddress (ControlAddress::mixer, 1, c), "C" + juce::String (c), "Mixer"));
    centre.registerControls (Listing (forty));

    EXPECT_EQ (centre.getNumControls(), 51);
    ControlDescription d;
    ASSERT_TRUE (centre.getControlDescription (3, d));
    EXPECT_EQ (d.address, ControlAddress::makeRegister (1));
    ASSERT_TRUE (centre.getControlDescription (11, d));
    EXPECT_EQ (d.name, "C1");
    ASSERT_TRUE (centre.getControlDescription (50, d));
    EXPECT_EQ (d.name, "C40");
    EXPECT_FALSE (centre.getControlDescription (51, d));
}

TEST_F (Centre, UnregisteringACategoryRemovesEveryMatchWhereverItStands)
{
    const auto at = [] (std::uint8_t c) { return ControlAddress (ControlAddress::sampler, 1, c); };
    centre.registerControls (
        Listing ({entry (at (1), "a", "Gone"), entry (at (2), "b", "Gone"), entry (at (3), "c", "Kept"),
                  entry (at (4), "d", "Gone"), entry (at (5), "e", "Kept"), entry (at (6), "f", "Gone")}));

    centre.unregisterCategory ("Gone");

    ASSERT_EQ (centre.getNumControls(), 2);
    ControlDescription d;
    EXPECT_FALSE (centre.describe (at (1), d));
    EXPECT_FALSE (centre.describe (at (6), d));
    ASSERT_TRUE (centre.describe (at (5), d));
    EXPECT_EQ (d.name, "e");
    EXPECT_EQ (centre.listCategories(), std::vector<juce::String> ({"Kept"}));
}

TEST_F (Centre, QueriesListTheRegistryForTheEditors)
{
    using F = ControlAddress;
    centre.registerControls (Listing ({
        entry (F (F::player, 1, 0x1), "Play", "Player", "Transport"),
        entry (F (F::player, 1, 0x2), "Cue", "Player", "Transport"),
        entry (F (F::player, 2, 0x1), "Play", "Player", "Transport"),
        entry (F (F::player, 2, 0x3), "Sync", "Player"),
        entry (F (F::mixer, 1, 0x5), "VolumeA", "Mixer"),
        entry (F::makeApplication (0x2001), "Open", "Application"),
        entry (F::makeApplication (0x2002), "Save", "Tools", "Files"),
    }));

    EXPECT_EQ (centre.listCategories(), std::vector<juce::String> ({"Application", "Mixer", "Player", "Tools"}));
    EXPECT_EQ (centre.listInstances (F::player), std::vector<std::uint8_t> ({1, 2, 0xfe, 0xff}));
    EXPECT_EQ (centre.listInstances (F::mixer), std::vector<std::uint8_t> ({1}));
    EXPECT_TRUE (centre.listInstances (F::fx).empty());
    EXPECT_EQ (centre.listInstancesOfCategory ("Player"), std::vector<std::uint8_t> ({1, 2, 0xfe, 0xff}));

    const auto texts = [] (const std::vector<ControlAddress>& list)
    {
        juce::StringArray out;
        for (const auto& a : list)
            out.add (a.toString());
        return out;
    };
    EXPECT_EQ (texts (centre.listControlAddressesOfCategory ("Player", 0)).joinIntoString (" "),
               "@ctl[0x1][0x1][][0x1] @ctl[0x1][0x1][][0x2] @ctl[0x1][0x2][][0x1] @ctl[0x1][0x2][][0x3]");
    EXPECT_EQ (texts (centre.listControlAddressesOfCategory ("Player", 2)).joinIntoString (" "),
               "@ctl[0x1][0x2][][0x1] @ctl[0x1][0x2][][0x3]");
    EXPECT_EQ (texts (centre.listControlAddressesOfCategory ("Player", 0xfe)).joinIntoString (" "),
               "@ctl[0x1][0x1][][0x1] @ctl[0x1][0x1][][0x2] @ctl[0x1][0x2][][0x3]");
    EXPECT_EQ (texts (centre.listControlAddressesOfGroup ("Transport", 0xff)).joinIntoString (" "),
               "@ctl[0x1][*][][0x1] @ctl[0x1][*][][0x2]");
    EXPECT_EQ (texts (centre.listControlAddressesOfGroup ("Transport", 2)).joinIntoString (" "),
               "@ctl[0x1][0x2][][0x1]");
    // A command in a group keeps its address whatever instance is asked.
    EXPECT_EQ (texts (centre.listControlAddressesOfGroup ("Files", 2)).joinIntoString (" "), "@app[0x2002]");
    EXPECT_EQ (texts (centre.listCommandAddressesOfCategory ("Application")).joinIntoString (" "), "@app[0x2001]");

    struct Case
    {
        std::uint8_t family, instance;
        const char* name;
    };
    for (const auto& c : {Case{F::player, 0, "Default Player"}, Case{F::player, 0xfe, "Current Player"},
                          Case{F::player, 0xff, "All Players"}, Case{F::player, 2, "Player 2"}, Case{F::fx, 2, " 2"}})
        EXPECT_EQ (centre.instanceName (c.family, c.instance), c.name);
    EXPECT_EQ (centre.familyName (F::fx), "");

    EXPECT_EQ (centre.getGroup (parsed ("@ctl[0x1][@][][0x2]")), "Transport");
    EXPECT_EQ (centre.getDisplayName (F (F::mixer, 1, 0x5)), "VolumeA");
    EXPECT_TRUE (centre.getAuxiliaryFlag (ControlCommand (F (F::mixer, 1, 0x5), A::getTrigger())));
    EXPECT_FALSE (centre.getAuxiliaryFlag (ControlCommand (F (F::mixer, 2, 0x5), A::getTrigger())));

    juce::ComboBox chooser;
    centre.fillInstanceChooser (ControlCommand (F (F::player, 0xfe, 0x1), A::getTrigger()), chooser);
    ASSERT_EQ (chooser.getNumItems(), 4);
    EXPECT_EQ (chooser.getItemText (3), "All Players");
    EXPECT_EQ (chooser.getSelectedId(), 0xfe + 1);
}

struct Publishing : Centre
{
    Publishing()
    {
        zindo::test::defineSessionDeskModifiersAndRegisters (centre);
        centre.registerControls (deck);
        centre.registerControls (mixer);
        centre.setHead (&deck);
        centre.addControllerMapping (new Mapping (1, log));
        centre.addControllerMapping (new Mapping (0, log));
        centre.addStateChangeListener (&listener);
    }

    ~Publishing() override { centre.removeStateChangeListener (&listener); }

    Panel mixer{ControlAddress::mixer, 1, "Mixer"};
    Panel deck{ControlAddress::player, 1, "Player", &mixer};
    juce::StringArray log;
    StateRecorder listener;
};

TEST_F (Publishing, AStateReachesTheMappingsKeyboardFirstThenTheListeners)
{
    centre.publishState (ControlState (mixer.fader, V::makeNormal (0.3)));

    EXPECT_EQ (log, juce::StringArray ("0 @ctl[0x2][0x1][][0x5]", "1 @ctl[0x2][0x1][][0x5]"));
    EXPECT_EQ (listener.addresses, juce::StringArray ("@ctl[0x2][0x1][][0x5]"));
    EXPECT_EQ (centre.countControllerMappings (0), 1);
    EXPECT_EQ (centre.getControllerMapping (1, 0)->getKind(), 1);
    EXPECT_EQ (centre.getControllerMapping (1, 1), nullptr);
}

TEST_F (Publishing, AMappingThatRemovesEveryMappingDuringFeedbackEndsThePublishingSafely)
{
    // The keyboard mapping drops every mapping of every kind while it forwards the state.
    class Clearing : public Mapping
    {
    public:
        Clearing (ControlCenter& owner, juce::StringArray& sharedLog) : Mapping (0, sharedLog), centre (owner) {}

        void forwardState (const ControlState& state) override
        {
            Mapping::forwardState (state);
            centre.removeAllControllerMappings();
        }

        ControlCenter& centre;
    };

    centre.removeAllControllerMappings();
    centre.addControllerMapping (new Clearing (centre, log));
    centre.addControllerMapping (new Mapping (1, log));
    centre.addControllerMapping (new Mapping (2, log));

    centre.publishState (ControlState (mixer.fader, V::makeNormal (0.3)));

    // The publishing that was under way still reaches each mapping it started with.
    EXPECT_EQ (log, juce::StringArray ("0 @ctl[0x2][0x1][][0x5]", "1 @ctl[0x2][0x1][][0x5]", "2 @ctl[0x2][0x1][][0x5]"));
    EXPECT_EQ (centre.countControllerMappings (0), 0);
    EXPECT_EQ (centre.countControllerMappings (1), 0);
}

TEST_F (Publishing, NothingIsPublishedForUnknownOrDisabledControls)
{
    mixer.setEnabled (false);
    centre.publishState (ControlState (mixer.fader, V::makeNormal (0.3)));
    centre.publishState (ControlState (ControlAddress (ControlAddress::fx, 1, 0x5), V::makeNormal (0.3)));

    EXPECT_TRUE (log.isEmpty());
    EXPECT_TRUE (listener.addresses.isEmpty());
}

TEST_F (Publishing, RefreshingPublishesTheOutputsThenTheModifiersThenTheRegisters)
{
    centre.refreshOutputs();

    juce::StringArray expected{deck.fader.toString(), deck.lamp.toString(), mixer.fader.toString(),
                               mixer.lamp.toString()};
    for (int k = 1; k <= 10; ++k)
        expected.add (ControlAddress::makeModifier (static_cast<std::uint8_t> (k)).toString());
    for (int k = 1; k <= 8; ++k)
        expected.add (ControlAddress::makeRegister (static_cast<std::uint8_t> (k)).toString());

    EXPECT_EQ (listener.addresses, expected);
    EXPECT_EQ (log.size(), 2 * expected.size());
}

struct TakeOver : Centre
{
    TakeOver()
    {
        centre.setHead (&deck);
        centre.addTakeOverListener (&reports);
        deck.level = 0.8;
    }

    ~TakeOver() override { centre.removeTakeOverListener (&reports); }

    bool move (double position, std::int32_t source = 7)
    {
        return perform (deck.fader, A (A::setNormalTakeOver, V::makeNormal (position), source));
    }

    Panel deck{ControlAddress::player, 1, "Player"};
    TakeOverRecorder reports;
};

TEST_F (TakeOver, BeforeTheFirstTrackLoadTheFaderJumps)
{
    ASSERT_TRUE (centre.isTakeOverSuspended());
    EXPECT_TRUE (move (0.1));
    EXPECT_EQ (deck.levelSets, std::vector<double> ({0.1}));
}

TEST_F (TakeOver, AFaderFarFromTheValueMustCatchItAndIsToldSo)
{
    centre.resumeTakeOver();

    move (0.2);
    EXPECT_TRUE (deck.levelSets.empty());
    zindo::test::runMessageLoopFor (50);
    EXPECT_TRUE (reports.reports.empty()) << "the first refused move only records the source";

    move (0.25);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return reports.reports.size() == 1; }));
    const auto refused = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (reports.reports[0].address, deck.fader);
    EXPECT_TRUE (reports.reports[0].requested.equals (V::makeNormal (0.25)));
    EXPECT_TRUE (reports.reports[0].current.equals (V::makeNormal (0.8)));
    EXPECT_TRUE (deck.levelSets.empty());

    move (0.81);
    EXPECT_EQ (deck.levelSets, std::vector<double> ({0.81}));

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return reports.reports.size() == 2; }, 3000));
    const auto& cleared = reports.reports[1];
    EXPECT_TRUE (cleared.requested.equals (cleared.current));
    EXPECT_TRUE (cleared.current.equals (V::makeNormal (0.81)));
    EXPECT_GE (cleared.time - refused, 900.0);
}

TEST_F (TakeOver, ASecondRefusedMoveReplacesTheQueuedState)
{
    centre.resumeTakeOver();
    move (0.2);
    move (0.25);
    move (0.3);

    zindo::test::runMessageLoopFor (100);
    ASSERT_EQ (reports.reports.size(), 1u);
    EXPECT_TRUE (reports.reports[0].requested.equals (V::makeNormal (0.3)));
}

TEST_F (TakeOver, AResetSourceMustCatchTheValueAgain)
{
    centre.resumeTakeOver();
    move (0.2);
    move (0.9); // passes over the value
    move (0.5); // the same hand goes on from where the value is
    EXPECT_EQ (deck.levelSets, std::vector<double> ({0.9, 0.5}));

    centre.resetTakeOverSource (deck.fader);
    move (0.2);
    EXPECT_EQ (deck.levelSets.size(), 2u) << "counted as another source, far from the value";
    move (0.505);
    EXPECT_EQ (deck.levelSets.back(), 0.505) << "within one step of the value";
}

TEST_F (TakeOver, ClearingTheRegisteredStatesDropsTheRecordsAndWhatWasNotYetDelivered)
{
    centre.resumeTakeOver();
    move (0.2);
    move (0.25);    // a refused move: its state is queued for the listeners

    centre.clearRegisteredStates();
    zindo::test::runMessageLoopFor (100);
    EXPECT_TRUE (reports.reports.empty()) << "nothing is delivered once cleared";

    // The source is unknown again: its first refused move only records where it stands.
    move (0.3);
    zindo::test::runMessageLoopFor (100);
    EXPECT_TRUE (reports.reports.empty());
    EXPECT_TRUE (deck.levelSets.empty());
}

// A device's own getter and setter, applied through the centre's three action paths.
struct ActionPaths : TakeOver
{
    void logic (const A& action)
    {
        centre.performLogicAction (deck, ControlCommand (deck.lamp, action), [this] { return lit; },
                                   [this] (bool v) { logicSets.push_back (v); });
    }

    void integer (const A& action)
    {
        centre.performIntegerAction (deck, ControlCommand (deck.lamp, action), [this] { return count; },
                                     [this] (int v) { integerSets.push_back (v); });
    }

    void normal (const A& action)
    {
        centre.applyNormalAction (deck, ControlCommand (deck.fader, action), [this] { return current; },
                                  [this] (double v) { normalSets.push_back (v); });
    }

    bool lit = true;
    int count = 4;
    double current = 0.2;
    std::vector<bool> logicSets;
    std::vector<int> integerSets;
    std::vector<double> normalSets;
};

TEST_F (ActionPaths, LogicAndIntegerActionsApplyToTheGettersValueAndReachTheSetter)
{
    logic (A::getToggleLogic());
    logic (A (A::setLogic, V::makeLogic (true)));
    EXPECT_EQ (logicSets, std::vector<bool> ({ false, true }));

    integer (A::getStepUp());
    integer (A (A::setInteger, V::makeInteger (-3)));
    EXPECT_EQ (integerSets, std::vector<int> ({ 5, -3 }));
}

TEST_F (ActionPaths, NormalPolarAndRealActionsReachTheSetterAsTheyComeAndOtherKindsAreIgnored)
{
    normal (A (A::setNormal, V::makeNormal (0.7)));
    normal (A (A::addNormal, V::makeNormal (0.1)));
    normal (A (A::subNormal, V::makeNormal (0.5)));
    normal (A (A::setPolar, V::makePolar (-0.5)));
    normal (A (A::addReal, V::makeReal (100.0)));
    ASSERT_EQ (normalSets.size(), 5u);
    EXPECT_DOUBLE_EQ (normalSets[0], 0.7);
    EXPECT_NEAR (normalSets[1], 0.3, 1e-12);
    EXPECT_DOUBLE_EQ (normalSets[2], 0.0) << "clamped to the Normal range";
    EXPECT_DOUBLE_EQ (normalSets[3], -0.5);
    EXPECT_DOUBLE_EQ (normalSets[4], 100.2);

    normal (A (A::setString, V::makeString ("0.4")));
    normal (A (A::setLogic, V::makeLogic (true)));
    normal (A::getTrigger());
    EXPECT_EQ (normalSets.size(), 5u);
}

TEST_F (ActionPaths, ARefusedTakeOverMoveDoesNotReachTheSetterAndTheListenersHearOfIt)
{
    centre.resumeTakeOver();
    const auto move = [this] (double position, std::int32_t source)
    { normal (A (A::setNormalTakeOver, V::makeNormal (position), source)); };

    // The first move of a source far from the value only records where the source stands.
    move (0.5, 7);
    EXPECT_TRUE (normalSets.empty());

    // From 0.5 to 0.9 the controller does not pass over the value 0.2.
    move (0.9, 7);
    EXPECT_TRUE (normalSets.empty());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return reports.reports.size() == 1; }));
    EXPECT_EQ (reports.reports[0].address, deck.fader);
    EXPECT_TRUE (reports.reports[0].requested.equals (V::makeNormal (0.9)));

    // The same hand coming back over the value takes it over; another source must come close.
    move (0.1, 7);
    EXPECT_EQ (normalSets, std::vector<double> ({ 0.1 }));
    current = 0.1;
    move (0.6, 8);
    EXPECT_EQ (normalSets.size(), 1u);
    move (0.105, 8);
    EXPECT_EQ (normalSets.back(), 0.105);
}

struct Menus : Centre
{
    Menus()
    {
        struct Commands final : Controlled
        {
            Commands()
            {
                for (const auto& [id, name, description] :
                     {std::tuple (0x2001, "SaveAs", "Save As..."), std::tuple (0x2002, "Mix", "Mix"),
                      std::tuple (0x2003, "Save", ""), std::tuple (0x1001, "Quit", "Quit"),
                      std::tuple (0x2004, "ShowFXs", "Effects")})
                {
                    juce::ApplicationCommandInfo info (id);
                    info.setInfo (name, description, "Application", 0);
                    addApplicationCommand (info);
                }
            }
        } commands;

        centre.registerControls (commands);
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings ("language: Test\n\"Save As\" = \"Enregistrer sous\"\n\"Effects\" = \"Effets\"\n", false));
    }

    ~Menus() override { juce::LocalisedStrings::setCurrentMappings (nullptr); }

    static juce::StringArray itemTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            texts.add (item.isSeparator ? "-" : item.text + (item.subMenu != nullptr ? ">" : ""));
        }
        return texts;
    }
};

TEST_F (Menus, DottedDescriptionsAreTranslatedWithoutTheirDots)
{
    juce::PopupMenu menu;
    centre.addCommandMenuItem (menu, 0x2001, "Given");
    centre.addCommandMenuItem (menu, 0x2002, "Given");
    centre.addCommandMenuItem (menu, 0x1001, "Quit");

    EXPECT_EQ (itemTexts (menu), juce::StringArray ("Enregistrer sous...", "Given", "Quit"));

    // Without a text, the translated description; the short name only where there is none.
    juce::PopupMenu plain;
    centre.addCommandMenuItem (plain, 0x2004, {});
    centre.addCommandMenuItem (plain, 0x2003, {});
    centre.addCommandMenuItem (plain, 0x2001, {});
    EXPECT_EQ (itemTexts (plain), juce::StringArray ("Effets", "Save", "Enregistrer sous..."));
    EXPECT_EQ (
        centre.getCommandManager().getKeyMappings()->getKeyPressesAssignedToCommand (0x1001),
        juce::Array<juce::KeyPress> (juce::KeyPress (juce::KeyPress::F4Key, juce::ModifierKeys::altModifier, 0)));
}

TEST_F (Menus, CommandItemsShowTheKeyboardMappingsShortcuts)
{
    juce::StringArray log;
    auto* keyMappings = centre.getCommandManager().getKeyMappings();
    keyMappings->addKeyPress (0x2003, juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 0));

    juce::PopupMenu menu;
    centre.addCommandMenuItem (menu, 0x2003, "Save");
    EXPECT_EQ (keyMappings->getKeyPressesAssignedToCommand (0x2003).size(), 1) << "no keyboard mapping yet";

    centre.addControllerMapping (new Mapping (0, log));
    centre.addCommandMenuItem (menu, 0x2003, "Save");
    EXPECT_EQ (keyMappings->getKeyPressesAssignedToCommand (0x2003),
               juce::Array<juce::KeyPress> (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)));
}

TEST_F (Menus, RecordsBuildMenusWithSubmenusOfWaitingCommands)
{
    juce::PopupMenu main, extra;
    extra.addItem (9, "Extra");

    const std::vector<MenuItemRecord> records{
        MenuItemRecord (&main, 0x2002, "Mix"),
        MenuItemRecord (&main),
        MenuItemRecord (&main, "Plain", true, true, {}, 7),
        MenuItemRecord (nullptr, 0x2001, "Save as"),
        MenuItemRecord (nullptr, 0x2002, "Mix"),
        MenuItemRecord (&main, "Recent", nullptr),
        MenuItemRecord::makeSectionHeader (&main, "More"),
        MenuItemRecord (&main, "Extras", &extra),
    };

    EXPECT_EQ (buildMenuFromRecords (centre, records), &main);
    EXPECT_EQ (itemTexts (main), juce::StringArray ("Mix", "-", "Plain", "Recent>", "More", "Extras>"));

    for (juce::PopupMenu::MenuItemIterator it (main); it.next();)
    {
        if (it.getItem().text == "Recent")
        {
            EXPECT_EQ (itemTexts (*it.getItem().subMenu), juce::StringArray ("Enregistrer sous...", "Mix"));
        }
    }

    EXPECT_EQ (buildMenuFromRecords (centre, {}), nullptr);
}

} // namespace
