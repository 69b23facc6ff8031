#include "volume/Traverser.h"

#include <gtest/gtest.h>

namespace
{

struct MessageManagerScope
{
    MessageManagerScope() { juce::MessageManager::getInstance(); }
    ~MessageManagerScope()
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

/** A system whose cards the test plugs and unplugs. */
class FakeCards : public volume::Traverser::Impl
{
public:
    FakeCards (const juce::String& fragment, std::vector<volume::Card>& cardList) : Impl (fragment), cards (cardList) {}

    bool find (bool) override { return volume::findCard (cards, fragment) >= 0; }
    bool setLevel (float, bool, bool) override { return find (false); }
    float getLevel (bool& mute, bool) override { mute = false; return 0.0f; }
    std::vector<volume::Card> getCards() override { ++listed; return cards; }
    bool listsTheSystemsCards() const override { return system; }

    std::vector<volume::Card>& cards;
    bool system = false;
    int listed = 0;
};

struct CountingListener : volume::TraverserListener
{
    int appeared = 0;
    void endpointAppeared (volume::Traverser&) override { ++appeared; }
};

} // namespace

TEST (VolumeWatcher, FindsTheFirstCardContainingTheFragmentInItsExactCase)
{
    const std::vector<volume::Card> cards { { 0, "HDA Intel PCH" }, { 1, "Brelvox Y-TRAK44 A" }, { 2, "Brelvox Y-TRAK44 B" } };

    EXPECT_EQ (volume::findCard (cards, "Brelvox Y-TRAK44"), 1);
    EXPECT_EQ (volume::findCard (cards, "brelvox y-trak44"), -1);
    EXPECT_EQ (volume::findCard (cards, "Sorvik"), -1);
    EXPECT_EQ (volume::findCard (cards, ""), -1);
}

TEST (VolumeWatcher, TheOlderInterfaceScalesLevelsTo65535AndTruncates)
{
    EXPECT_EQ (volume::legacyMixerLevel (0.09f), 5898);
    EXPECT_EQ (volume::legacyMixerLevel (1.0f), 65535);
    EXPECT_EQ (volume::legacyMixerLevel (0.0f), 0);
}

TEST (VolumeWatcher, TellsOncePerMatchingCardThatAppears)
{
    MessageManagerScope messages;
    std::vector<volume::Card> cards { { 0, "HDA Intel PCH" } };
    volume::Traverser traverser (std::make_unique<FakeCards> ("Y-TRAK44", cards));
    CountingListener first, second;
    traverser.addListener (&first);
    traverser.addListener (&first);
    traverser.addListener (&second);

    traverser.checkForNewCards();
    EXPECT_EQ (first.appeared, 0);

    cards.push_back ({ 1, "Brelvox Y-TRAK44" });
    cards.push_back ({ 2, "USB Headset" });
    traverser.checkForNewCards();
    traverser.checkForNewCards();
    EXPECT_EQ (first.appeared, 1);
    EXPECT_EQ (second.appeared, 1);

    bool inputFound = false, outputFound = false;
    EXPECT_TRUE (traverser.findEndpoints (inputFound, outputFound));

    cards.erase (cards.begin() + 1);   // unplugged
    traverser.checkForNewCards();
    traverser.removeListener (&second);
    cards.push_back ({ 3, "Brelvox Y-TRAK44" });   // plugged in again
    traverser.checkForNewCards();
    EXPECT_EQ (first.appeared, 2);
    EXPECT_EQ (second.appeared, 1);
}

TEST (VolumeWatcher, AnAbsentCardIsNeitherFoundNorSet)
{
    MessageManagerScope messages;
    volume::Traverser traverser ("No Such Card 7f3a");
    bool inputFound = true, outputFound = true;

    EXPECT_FALSE (traverser.findEndpoints (inputFound, outputFound));
    EXPECT_FALSE (inputFound);
    EXPECT_FALSE (outputFound);
    EXPECT_FALSE (traverser.setInputLevel (0.5f, false));
    EXPECT_FALSE (traverser.setOutputLevel (1.0f, false));
}

TEST (VolumeWatcher, OneTimerPollsEveryTraverserAndTheSystemsCardsAreListedOnceATick)
{
    MessageManagerScope messages;
    std::vector<volume::Card> cards { { 0, "HDA Intel PCH" } }, ownCards;
    EXPECT_FALSE (volume::Traverser::isPolling());

    auto makeFake = [] (const juce::String& fragment, std::vector<volume::Card>& list, bool system, FakeCards*& made) {
        auto fake = std::make_unique<FakeCards> (fragment, list);
        fake->system = system;
        made = fake.get();
        return std::make_unique<volume::Traverser> (std::move (fake));
    };
    FakeCards *a = nullptr, *b = nullptr, *own = nullptr;
    auto first = makeFake ("Y-TRAK44", cards, true, a);
    auto second = makeFake ("Sorvik", cards, true, b);
    auto third = makeFake ("Sorvik", ownCards, false, own);
    EXPECT_TRUE (volume::Traverser::isPolling());
    CountingListener heardFirst, heardSecond, heardThird;
    first->addListener (&heardFirst);
    second->addListener (&heardSecond);
    third->addListener (&heardThird);

    const int listedBefore = a->listed + b->listed, ownBefore = own->listed;
    cards.push_back ({ 1, "Brelvox Y-TRAK44" });
    cards.push_back ({ 2, "Sorvik DJ 2" });
    ownCards.push_back ({ 0, "Sorvik DJ 2" });
    volume::Traverser::checkAllForNewCards();

    EXPECT_EQ (a->listed + b->listed, listedBefore + 1) << "one list of the system's cards for both";
    EXPECT_EQ (own->listed, ownBefore + 1) << "a traverser of other cards lists its own";
    EXPECT_EQ (heardFirst.appeared, 1);
    EXPECT_EQ (heardSecond.appeared, 1);
    EXPECT_EQ (heardThird.appeared, 1);

    // The timer itself ticks: a card plugged in now is heard within the next seconds.
    cards.push_back ({ 3, "Brelvox Y-TRAK44" });
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (heardFirst.appeared < 2 && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (heardFirst.appeared, 2);

    // The last traverser takes the timer with it.
    first.reset();
    second.reset();
    EXPECT_TRUE (volume::Traverser::isPolling());
    volume::Traverser::checkAllForNewCards();
    third.reset();
    EXPECT_FALSE (volume::Traverser::isPolling());
    volume::Traverser::checkAllForNewCards();
}

TEST (VolumeWatcher, BetweenDeviceNodeChangesTheTimerRestsAndACardIsHeardWhenItsNodeComes)
{
    MessageManagerScope messages;
    const auto root = juce::File::createTempFile ("volume-nodes");
    ASSERT_TRUE (root.createDirectory());
    // The folder of the nodes comes with the first card, as the system's does.
    const auto nodes = root.getChildFile ("snd");
    volume::Traverser::watchNodesIn (nodes);

    const auto runFor = [] (int ms, std::function<bool()> done = {}) {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
        while (juce::Time::getMillisecondCounter() < end && ! (done != nullptr && done()))
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    std::vector<volume::Card> cards { { 0, "HDA Intel PCH" } };
    auto fake = std::make_unique<FakeCards> ("Y-TRAK44", cards);
    fake->system = true;
    auto* system = fake.get();
    auto traverser = std::make_unique<volume::Traverser> (std::move (fake));
    CountingListener heard;
    traverser->addListener (&heard);
    EXPECT_TRUE (volume::Traverser::isTicking());

    runFor ((volume::Traverser::settleTicks + 2) * volume::Traverser::pollIntervalMs, [] { return ! volume::Traverser::isTicking(); });
    ASSERT_FALSE (volume::Traverser::isTicking()) << "nothing changed: the cards are not listed again";
    const int listed = system->listed;
    runFor (1500);
    EXPECT_EQ (system->listed, listed);

    for (const auto& [index, name] : { std::pair { 1, "Brelvox Y-TRAK44" }, std::pair { 2, "Brelvox Y-TRAK44" } })
    {
        SCOPED_TRACE (index);
        cards.push_back ({ index, name });
        ASSERT_TRUE (nodes.createDirectory());
        ASSERT_TRUE (nodes.getChildFile ("controlC" + juce::String (index)).create());
        runFor (2000, [&] { return heard.appeared == index; });
        EXPECT_EQ (heard.appeared, index) << "heard when the card's node came";

        runFor ((volume::Traverser::settleTicks + 2) * volume::Traverser::pollIntervalMs, [] { return ! volume::Traverser::isTicking(); });
        EXPECT_FALSE (volume::Traverser::isTicking());
    }

    // Other nodes of the folder are not the cards'.
    const int listedAfter = system->listed;
    ASSERT_TRUE (nodes.getChildFile ("seq").create());
    runFor (500);
    EXPECT_EQ (system->listed, listedAfter);

    traverser.reset();
    volume::Traverser::watchNodesIn (juce::File ("/dev/snd"));
    root.deleteRecursively();
}
