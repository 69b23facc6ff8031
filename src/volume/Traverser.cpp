#include "volume/Traverser.h"

#include "core/DeviceNodeWatch.h"

#include <algorithm>
#include <optional>

namespace volume
{

int findCard (const std::vector<Card>& cards, const juce::String& fragment)
{
    if (fragment.isEmpty())
        return -1;

    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].name.contains (fragment))
            return static_cast<int> (i);

    return -1;
}

int legacyMixerLevel (float level) noexcept
{
    return static_cast<int> (juce::jlimit (0.0f, 1.0f, level) * 65535.0f);
}

namespace
{
/** The one timer of every traverser: a card list of the system is read once a second, however
    many traversers there are (the program has one per maker's card it knows). Made with the
    first traverser, deleted with the last; message thread. */
juce::File& nodeFolder()
{
    static juce::File folder ("/dev/snd");
    return folder;
}

class Poll : private juce::Timer
{
public:
    static void add (Traverser* traverser)
    {
        if (instance == nullptr)
            instance = new Poll();

        instance->traversers.push_back (traverser);
        instance->wake();
    }

    static void remove (Traverser* traverser)
    {
        if (instance == nullptr)
            return;

        auto& list = instance->traversers;
        list.erase (std::remove (list.begin(), list.end(), traverser), list.end());

        if (list.empty())
        {
            delete instance;
            instance = nullptr;
        }
    }

    static const std::vector<Traverser*>* current() { return instance != nullptr ? &instance->traversers : nullptr; }
    static bool isTicking() { return instance != nullptr && instance->isTimerRunning(); }

    static Poll* instance;

private:
    Poll()
    {
        if (nodeFolder() != juce::File())
            nodes = std::make_unique<core::DeviceNodeWatch> (nodeFolder(), juce::StringArray ("controlC"), [this] {
                // A card came, went or was handed over: the cards are compared at once (from the
                // timer, as a listener may delete this poll) and for a while after.
                quietTicks = 0;
                startTimer (1);
            });

        wake();
    }

    ~Poll() override { stopTimer(); }

    void wake()
    {
        quietTicks = 0;
        if (! isTimerRunning())
            startTimer (Traverser::pollIntervalMs);
    }

    /** Whether the nodes tell every change the traversers look for. */
    bool nodesTellAll() const
    {
        return nodes != nullptr && nodes->isWatching()
            && std::all_of (traversers.begin(), traversers.end(), [] (Traverser* t) { return t->listsTheSystemsCards(); });
    }

    void timerCallback() override
    {
        if (getTimerInterval() != Traverser::pollIntervalMs)
            startTimer (Traverser::pollIntervalMs);

        Traverser::checkAllForNewCards();

        // The check may have deleted every traverser, and this poll with them.
        if (instance == this && nodesTellAll() && ++quietTicks >= Traverser::settleTicks)
            stopTimer();
    }

    std::vector<Traverser*> traversers;
    std::unique_ptr<core::DeviceNodeWatch> nodes;
    int quietTicks = 0;
};

Poll* Poll::instance = nullptr;
} // namespace

Traverser::Traverser (const juce::String& fragment) : Traverser (createAlsaImpl (fragment)) {}

Traverser::Traverser (std::unique_ptr<Impl> implementation) : impl (std::move (implementation))
{
    knownCards = impl->getCards();
    Poll::add (this);
}

Traverser::~Traverser()
{
    Poll::remove (this);
}

bool Traverser::isPolling()
{
    return Poll::instance != nullptr;
}

bool Traverser::isTicking()
{
    return Poll::isTicking();
}

void Traverser::watchNodesIn (const juce::File& folder)
{
    nodeFolder() = folder;
}

void Traverser::checkAllForNewCards()
{
    const auto* list = Poll::current();

    if (list == nullptr)
        return;

    // A listener may delete a traverser (its own among them) while it hears of a card.
    const auto traversers = *list;
    std::optional<std::vector<Card>> systemCards;

    for (auto* traverser : traversers)
    {
        const auto* now = Poll::current();

        if (now == nullptr || std::find (now->begin(), now->end(), traverser) == now->end())
            continue;

        if (! traverser->impl->listsTheSystemsCards())
        {
            traverser->checkForNewCards();
            continue;
        }

        if (! systemCards.has_value())
            systemCards = traverser->impl->getCards();

        traverser->compareWith (*systemCards);
    }
}

void Traverser::setName (const juce::String& fragment)
{
    impl->fragment = fragment;
}

bool Traverser::findEndpoints (bool& inputFound, bool& outputFound)
{
    outputFound = impl->find (false);
    inputFound = impl->find (true);
    return inputFound || outputFound;
}

void Traverser::addListener (TraverserListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void Traverser::removeListener (TraverserListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void Traverser::checkForNewCards()
{
    compareWith (impl->getCards());
}

void Traverser::compareWith (std::vector<Card> cards)
{
    for (const auto& card : cards)
    {
        if (std::find (knownCards.begin(), knownCards.end(), card) != knownCards.end()
            || impl->fragment.isEmpty() || ! card.name.contains (impl->fragment))
            continue;

        // A listener may remove itself while it hears of the card.
        const auto current = listeners;

        for (auto* listener : current)
            if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
                listener->endpointAppeared (*this);
    }

    knownCards = std::move (cards);
}

} // namespace volume
