// The tracks rack: which browsable a controller's steps reach, what the action controls do and
// what the players' displays read through it, driven through a real control centre.

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Control.h"
#include "vmod/CollectionComponent.h"

#include <gtest/gtest.h>

namespace
{

using control::ControlAction;
using control::ControlAddress;
using control::ControlValue;

/** A browsable that notes what it is asked to do. */
struct Page : vice::Browsable
{
    explicit Page (juce::String pageName, bool isThere = true) : name (std::move (pageName)), available (isThere) {}

    bool canBeActivated() override { return available; }
    bool isAvailable() override { return available; }
    void browse (int delta) override { log.add ("browse " + juce::String (delta)); }
    void primaryAction() override { log.add ("primary"); }
    void secondaryAction() override { log.add ("secondary"); }
    bool tertiaryAction (int code) override
    {
        log.add ("tertiary " + juce::String (code));
        return code == handledCode;
    }
    void fillDisplayItems (std::vector<DisplayItem>& items, int& current, int option) override
    {
        items.assign (juce::jmin<size_t> (items.size(), 2), DisplayItem { name, option, 0 });
        current = 1;
    }
    juce::Image getCurrentItemImage() override { return artwork; }
    juce::String getBrowsableName() const override { return name; }

    juce::String name;
    bool available;
    int handledCode = 1;
    juce::StringArray log;
    juce::Image artwork;
};

/** Declares the panel's state that the rack publishes, as the panel does. */
struct SelectionState : control::Controlled
{
    SelectionState()
    {
        setOwnerInfo (4, 1, "Tracks Rack");
        addControl (new control::IntegerMethodOutputControl<SelectionState> (*this, &SelectionState::zero), 61, "SelectionChanged",
                    "Selection Changed", control::ControlDescription::output, false);
    }
    int zero() const { return 0; }
};

struct StateCounter : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override
    {
        if (state.getAddress().getControl() == 61)
            ++selectionChanges;
    }
    int selectionChanges = 0;
};

class TracksRack : public ::testing::Test
{
protected:
    TracksRack()
    {
        // The chain as the main window builds it, the panel owning the state the rack publishes.
        rackLink().setNextControllable (&panel);
        centre.setHead (&rackLink());
        centre.registerControls (rackLink());
        centre.registerControls (panel);
        centre.addStateChangeListener (&states);
    }

    ~TracksRack() override
    {
        centre.removeStateChangeListener (&states);
        centre.setHead (nullptr);
        rackLink().setNextControllable (nullptr);
        for (auto& page : pages)
            rackLink().removeBrowsable (page.get());
    }

    static vmod::TracksRackBrowsableContainer& rackLink() { return *vmod::TracksRackBrowsableContainer::getInstance(); }

    void addPages (std::initializer_list<bool> availability)
    {
        for (const bool available : availability)
        {
            pages.push_back (std::make_unique<Page> ("page " + juce::String (pages.size() + 1), available));
            rackLink().addBrowsable (pages.back().get());
        }
    }

    /** 1-based index of the active page; 0 when none. */
    int active() const
    {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->isActive())
                return static_cast<int> (i) + 1;
        return 0;
    }

    void send (std::uint8_t id, const ControlValue& value)
    {
        const auto action = value.getType() == ControlValue::triggerType ? ControlAction (ControlAction::trigger, 0)
                                                                           : ControlAction (ControlAction::setInteger, value, 1);
        ASSERT_TRUE (centre.perform (control::ControlCommand (ControlAddress (4, 1, id), action), control::Modifiers()));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    control::ControlCenter centre;
    SelectionState panel;
    StateCounter states;
    std::vector<std::unique_ptr<Page>> pages;
};

TEST_F (TracksRack, ChangingTheActiveBrowsableWalksTheAvailableOnesAndWraps)
{
    struct Case
    {
        const char* what;
        std::initializer_list<bool> availability;
        int from, delta, expected, published;
    };
    const Case cases[] = {
        { "one browsable stays, still announced", { true }, 1, 1, 1, 1 },
        { "zero moves and announces nothing", { true, true }, 1, 0, 1, 0 },
        { "the unavailable third is skipped", { true, true, false, true, true }, 2, 1, 4, 1 },
        { "two steps count available ones only", { true, true, false, true, true }, 1, 2, 4, 1 },
        { "+1 from the last wraps to the first available", { false, true, true }, 3, 1, 2, 1 },
        { "-1 from the first wraps to the last available", { true, true, false }, 1, -1, 2, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (auto& page : pages)
            rackLink().removeBrowsable (page.get());
        pages.clear();
        addPages (c.availability);
        rackLink().activateBrowsable (pages[static_cast<size_t> (c.from - 1)].get());
        ASSERT_EQ (active(), c.from);
        states.selectionChanges = 0;

        send (vmod::TracksRackBrowsableContainer::changeActiveBrowsable, ControlValue::makeInteger (c.delta));
        EXPECT_EQ (active(), c.expected);
        EXPECT_EQ (states.selectionChanges, c.published);
        EXPECT_EQ (rackLink().getActiveBrowsableName(), "page " + juce::String (c.expected));
    }
}

TEST_F (TracksRack, TheActionControlsReachTheActiveBrowsableAndAnUnhandledCodeMovesOn)
{
    addPages ({ true, true });
    send (vmod::TracksRackBrowsableContainer::browseActiveBrowsable, ControlValue::makeInteger (-3));
    send (vmod::TracksRackBrowsableContainer::performPrimaryActionOnActiveBrowsable, ControlValue::makeTrigger());
    send (vmod::TracksRackBrowsableContainer::performActionBOnActiveBrowsable, ControlValue::makeTrigger());
    send (vmod::TracksRackBrowsableContainer::performActionCOnActiveBrowsable, ControlValue::makeInteger (1));
    EXPECT_EQ (pages[0]->log, juce::StringArray ({ "browse -3", "primary", "secondary", "tertiary 1" }));
    EXPECT_EQ (active(), 1) << "a handled code stays";
    EXPECT_EQ (states.selectionChanges, 0);

    send (vmod::TracksRackBrowsableContainer::performActionCOnActiveBrowsable, ControlValue::makeInteger (7));
    EXPECT_EQ (active(), 2) << "an unhandled code moves to the next browsable";
    EXPECT_EQ (states.selectionChanges, 1);
    EXPECT_TRUE (pages[1]->log.isEmpty());
}

TEST_F (TracksRack, WithoutAnActiveBrowsableNothingHappensAndTheDisplayIsEmpty)
{
    addPages ({ true });
    pages[0]->setActive (false);
    for (std::uint8_t id : { 7, 10 })
        send (id, ControlValue::makeInteger (1));
    for (std::uint8_t id : { 8, 9 })
        send (id, ControlValue::makeTrigger());
    EXPECT_TRUE (pages[0]->log.isEmpty());
    EXPECT_EQ (active(), 0) << "control 10 does not move on either";
    EXPECT_EQ (states.selectionChanges, 0);

    std::vector<vmod::TracksRackBrowsableContainer::Row> items (6);
    int current = 3;
    rackLink().fillActiveBrowsableItems (items, current, 0);
    EXPECT_TRUE (items.empty());
    EXPECT_EQ (current, -1);
    EXPECT_TRUE (rackLink().getActiveBrowsableName().isEmpty());
    EXPECT_FALSE (rackLink().getSelectedArtwork().isValid());

    // Active again: the page fills the lines the players show, and gives its artwork.
    pages[0]->artwork = juce::Image (juce::Image::RGB, 4, 4, true);
    rackLink().activateBrowsable (pages[0].get());
    rackLink().getVisibleRows (items = std::vector<vmod::TracksRackBrowsableContainer::Row> (6), current, true);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].text, "page 1");
    EXPECT_EQ (items[0].flags, 1) << "the window option reaches the page";
    EXPECT_EQ (current, 1);
    EXPECT_EQ (rackLink().getSelectedArtwork().getWidth(), 4);
}

TEST_F (TracksRack, ItsFiveControlsAreDeclaredInOrderUnderTheTracksRack)
{
    struct Expected
    {
        int id;
        const char* alias;
        const char* displayName;
        std::int32_t kind;
    };
    const Expected expected[] = {
        { 6, "ChangeActiveBrowsable", "Change the Active Browsable", ControlValue::integerType },
        { 7, "BrowseActiveBrowsable", "Browse the Active Browsable", ControlValue::integerType },
        { 8, "PerformPrimaryActionOnActiveBrowsable", "Perform Primary Action On Active Browsable", ControlValue::triggerType },
        { 9, "PerformActionBOnActiveBrowsable", "Perform Secondary Action On Active Browsable", ControlValue::triggerType },
        { 10, "PerformActionCOnActiveBrowsable", "Perform Tertiary Action On Active Browsable", ControlValue::integerType },
    };

    auto& rack = rackLink();
    ASSERT_EQ (rack.getNumControls(), 5);
    for (int i = 0; i < 5; ++i)
    {
        control::ControlDescription d;
        ASSERT_TRUE (rack.getControlDescription (i, d));
        EXPECT_EQ (d.address.getControl(), expected[i].id);
        EXPECT_EQ (d.name, expected[i].alias);
        EXPECT_EQ (d.description, expected[i].displayName);
        EXPECT_EQ (d.valueType, expected[i].kind) << d.name;
        EXPECT_FALSE (d.hidden) << d.name;
        EXPECT_EQ (d.category, "Tracks Rack");
    }

    std::uint8_t family = 0, instance = 0;
    juce::String owner;
    rack.getOwnerInfo (family, instance, owner);
    EXPECT_EQ (family, 4);
    EXPECT_EQ (instance, 1);
    EXPECT_EQ (owner, "Tracks Rack") << "the owner the panel and the tool dock share";
}

} // namespace
