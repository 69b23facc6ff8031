#include "volume/Traverser.h"

#include <algorithm>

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

Traverser::Traverser (const juce::String& fragment) : Traverser (createAlsaImpl (fragment)) {}

Traverser::Traverser (std::unique_ptr<Impl> implementation) : impl (std::move (implementation))
{
    knownCards = impl->getCards();
    startTimer (pollIntervalMs);
}

Traverser::~Traverser()
{
    stopTimer();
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
    auto cards = impl->getCards();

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
