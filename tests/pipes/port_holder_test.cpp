#include "core/DisplaySession.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Ports.h"
#include "support/MessageLoop.h"
#include "support/RequireDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// A view model with two inputs that logs each batch: which ports changed and whether they
// were still dirty when the hook ran.
class Watcher : public pipes::PortHolder
{
public:
    Watcher()
    {
        addPort (first);
        addPort (second);
    }

    ~Watcher() override
    {
        removePort (first);
        removePort (second);
    }

    juce::String getName() const override { return "Watcher"; }

    void watch (pipes::ConnectionPortBase& port) { addPort (port); }
    void forget (pipes::ConnectionPortBase& port) { removePort (port); }

    struct Batch
    {
        bool first, second, firstDirty;
    };

    pipes::Input<pipes::IntPort> first, second;
    std::vector<Batch> batches;
    std::function<void()> onBatch;

protected:
    void portsChanged() override
    {
        batches.push_back ({ hasChanged (&first), hasChanged (&second), first.isDirty() });

        if (onBatch)
            onBatch();
    }
};

struct PortHolderTest : ::testing::Test
{
    void turn() { zindo::test::runMessageLoopFor (30); }

    juce::ScopedJuceInitialiser_GUI juce;
    pipes::IntPort a, b;
};

TEST_F (PortHolderTest, SeveralChangesBetweenTwoTurnsGiveOneBatch)
{
    Watcher watcher;
    watcher.first.connectTo (a, false);
    watcher.second.connectTo (b, false);

    a.setValue (1);
    b.setValue (2);
    a.setValue (3);
    EXPECT_TRUE (watcher.batches.empty());  // never inside the change itself

    turn();
    ASSERT_EQ (watcher.batches.size(), 1u);
    EXPECT_TRUE (watcher.batches[0].first);
    EXPECT_TRUE (watcher.batches[0].second);
    EXPECT_TRUE (watcher.batches[0].firstDirty);  // the plain holder calls the hook first...
    EXPECT_FALSE (watcher.first.isDirty());       // ...then brings the ports up to date

    a.setValue (4);  // the ports are clean again, so the next change is heard
    turn();
    ASSERT_EQ (watcher.batches.size(), 2u);
    EXPECT_TRUE (watcher.batches[1].first);
    EXPECT_FALSE (watcher.batches[1].second);
    EXPECT_EQ (watcher.first.getValue(), 4);
}

TEST_F (PortHolderTest, ChangesOfPortsItDoesNotHoldAreIgnored)
{
    Watcher watcher;
    pipes::StringPort stranger;
    stranger.addListener (&watcher);
    stranger.setValue ("ignored");

    watcher.forget (watcher.second);
    watcher.second.setValue (5);
    turn();

    EXPECT_TRUE (watcher.batches.empty());
    EXPECT_TRUE (watcher.holdsPort (&watcher.first));
    EXPECT_FALSE (watcher.holdsPort (&watcher.second));
}

TEST_F (PortHolderTest, APortThatIsAlreadyDirtyWhenAddedIsProcessedNextTurn)
{
    Watcher watcher;
    pipes::Input<pipes::IntPort> stale;
    stale.connectTo (a, true);
    ASSERT_TRUE (stale.isDirty());

    watcher.watch (stale);
    turn();

    ASSERT_EQ (watcher.batches.size(), 1u);
    EXPECT_FALSE (stale.isDirty());
    watcher.forget (stale);
}

TEST_F (PortHolderTest, AChangeMadeDuringTheHookFormsTheNextBatch)
{
    Watcher watcher;
    watcher.first.connectTo (a, false);
    watcher.onBatch = [&]
    {
        watcher.onBatch = nullptr;
        a.setValue (watcher.first.getValue() + 1);
    };

    a.setValue (1);
    turn();

    ASSERT_EQ (watcher.batches.size(), 2u);
    EXPECT_TRUE (watcher.batches[1].first);
    EXPECT_EQ (watcher.first.getValue(), 2);
}

TEST_F (PortHolderTest, AHeldPortDestroyedBeforeTheBatchIsLeftOut)
{
    Watcher watcher;
    auto outside = std::make_unique<pipes::Input<pipes::IntPort>>();
    outside->connectTo (a, false);
    watcher.watch (*outside);

    a.setValue (1);
    watcher.first.setValue (1);
    outside.reset();
    turn();

    ASSERT_EQ (watcher.batches.size(), 1u);
    EXPECT_TRUE (watcher.batches[0].first);
}

// A component that is its own port holder, as views are.
class Badge : public juce::Component,
              public pipes::ComponentPortHolder
{
public:
    Badge() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)) { addPort (count); }
    ~Badge() override { removePort (count); }

    juce::String getName() const override { return "Badge"; }

    pipes::Input<pipes::IntPort> count;
    std::vector<bool> batchesDirty;

protected:
    void portsChanged() override { batchesDirty.push_back (count.isDirty()); }
};

struct ComponentPortHolderTest : ::testing::Test
{
    void SetUp() override
    {
        zindo::test::requireDisplay();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        window = std::make_unique<juce::Component>();
        window->setSize (200, 100);
        window->addToDesktop (0);
        window->setVisible (true);
    }

    void TearDown() override
    {
        window = nullptr;
        juce = nullptr;
    }

    void turn() { zindo::test::runMessageLoopFor (30); }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<juce::Component> window;
    pipes::IntPort source;
};

TEST_F (ComponentPortHolderTest, AHiddenComponentProcessesNothingUntilShownThenOnce)
{
    Badge badge;
    badge.count.connectTo (source, false);
    window->addChildComponent (badge);
    ASSERT_FALSE (badge.isShowing());

    source.setValue (1);
    turn();
    source.setValue (2);
    turn();
    EXPECT_TRUE (badge.batchesDirty.empty());

    badge.setVisible (true);
    ASSERT_EQ (badge.batchesDirty.size(), 1u);
    EXPECT_FALSE (badge.batchesDirty[0]);  // brought up to date before the hook
    EXPECT_EQ (badge.count.getValue(), 2);

    turn();
    EXPECT_EQ (badge.batchesDirty.size(), 1u);

    source.setValue (3);  // while showing, changes are processed on the next turn
    turn();
    EXPECT_EQ (badge.batchesDirty.size(), 2u);

    window->removeChildComponent (&badge);
}

TEST_F (ComponentPortHolderTest, ShowingAComponentWithNothingPendingProcessesNothing)
{
    Badge badge;
    window->addChildComponent (badge);
    badge.setVisible (true);
    badge.setVisible (false);
    badge.setVisible (true);
    turn();

    EXPECT_TRUE (badge.batchesDirty.empty());
    window->removeChildComponent (&badge);
}

// A view inside a panel that opens and closes (a tool beside a list, a retractable section):
// the view itself stays visible, its parent is what shows and hides.
TEST_F (ComponentPortHolderTest, AChangeWhileAParentIsHiddenIsProcessedWhenTheParentShows)
{
    juce::Component outer, inner;
    Badge badge;
    badge.count.connectTo (source, false);
    inner.addAndMakeVisible (badge);
    outer.addAndMakeVisible (inner);
    window->addChildComponent (outer);

    source.setValue (1);
    turn();
    EXPECT_TRUE (badge.batchesDirty.empty());

    outer.setVisible (true);
    ASSERT_EQ (badge.batchesDirty.size(), 1u);
    EXPECT_EQ (badge.count.getValue(), 1);

    // Hidden again two levels up, then moved under another parent that shows later.
    inner.setVisible (false);
    source.setValue (2);
    turn();
    EXPECT_EQ (badge.batchesDirty.size(), 1u);
    juce::Component other;
    window->addChildComponent (other);
    other.addChildComponent (inner);
    inner.setVisible (true);
    turn();
    EXPECT_EQ (badge.batchesDirty.size(), 1u) << "still under a hidden parent";
    outer.setVisible (false);
    outer.setVisible (true);
    EXPECT_EQ (badge.batchesDirty.size(), 1u) << "the old parent no longer counts";
    other.setVisible (true);
    ASSERT_EQ (badge.batchesDirty.size(), 2u);
    EXPECT_EQ (badge.count.getValue(), 2);

    // Every later change still comes through.
    source.setValue (3);
    turn();
    EXPECT_EQ (badge.batchesDirty.size(), 3u);

    // A parent deleted before the view leaves nothing behind for the view's own end.
    {
        auto box = std::make_unique<juce::Component>();
        box->addAndMakeVisible (badge);
        other.addAndMakeVisible (*box);
        box.reset();
    }
    EXPECT_EQ (badge.getParentComponent(), nullptr);
    source.setValue (4);
    turn();
    EXPECT_EQ (badge.batchesDirty.size(), 3u);
    window->removeChildComponent (&other);
    window->removeChildComponent (&outer);
}

} // namespace
