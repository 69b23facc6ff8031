#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace volume
{

class Traverser;

/** Hears that a sound card whose name matches a traverser's fragment appeared. Message thread. */
class TraverserListener
{
public:
    virtual ~TraverserListener() = default;
    virtual void endpointAppeared (Traverser& traverser) = 0;
};

/** One sound card as the system lists it. */
struct Card
{
    int index = -1;         // the system's number of the card
    juce::String name;

    bool operator== (const Card& other) const noexcept { return index == other.index && name == other.name; }
};

/** Position of the first card, in the system's order, whose name contains the fragment
    (case-sensitive); -1 when none does, or when the fragment is empty. */
int findCard (const std::vector<Card>& cards, const juce::String& fragment);

/** The older mixer interface's control value for a level of 0 to 1: the integer part of
    level × 65535. */
int legacyMixerLevel (float level) noexcept;

/** Finds the system's sound card whose name contains a fragment, sets the card's recording and
    playback master level and mute, and tells its listeners when such a card appears.

    All on the message thread: one timer of the process, running while a traverser exists,
    compares each traverser's card list with its last one every second and calls
    endpointAppeared once for each matching card that is new. Traversers whose
    implementations list the same system cards are given one list per tick. While every
    traverser lists the system's cards and the system's sound device nodes can be watched
    (core::DeviceNodeWatch on /dev/snd), the timer stops after settleTicks ticks and a node
    made, removed or handed over starts it again at once: an idle program is not woken for
    cards that do not come. Not copyable. */
class Traverser : public juce::ChangeBroadcaster
{
public:
    /** The system's side of the traverser: the card list and the card's mixer. */
    class Impl
    {
    public:
        explicit Impl (const juce::String& fragmentToFind) : fragment (fragmentToFind) {}
        virtual ~Impl() = default;

        /** Whether a matching card with a recording (isInput) or playback level exists. */
        virtual bool find (bool isInput) = 0;

        /** Sets the matching card's level (0 to 1) and mute on one side; true when done. */
        virtual bool setLevel (float level, bool mute, bool isInput) = 0;

        /** The matching card's level of one side and its mute; 0 when there is no such card. */
        virtual float getLevel (bool& mute, bool isInput) = 0;

        /** The system's cards, in its enumeration order. */
        virtual std::vector<Card> getCards() = 0;

        /** True when getCards lists the system's cards, the same for every implementation that
            says so: the poll then lists them once for all of those in a tick. */
        virtual bool listsTheSystemsCards() const { return false; }

        juce::String fragment;
    };

    /** Watches the system's cards through ALSA. */
    explicit Traverser (const juce::String& fragment);

    /** Watches through the given implementation (which holds the fragment). */
    explicit Traverser (std::unique_ptr<Impl> implementation);

    ~Traverser() override;

    /** Whether its implementation lists the system's cards. */
    bool listsTheSystemsCards() const { return impl->listsTheSystemsCards(); }

    void setName (const juce::String& fragment);
    const juce::String& getName() const noexcept { return impl->fragment; }

    /** find(false) into outputFound, then find(true) into inputFound; whether either was
        found. */
    bool findEndpoints (bool& inputFound, bool& outputFound);

    bool setInputLevel (float level, bool mute) { return impl->setLevel (level, mute, true); }
    bool setOutputLevel (float level, bool mute) { return impl->setLevel (level, mute, false); }

    void addListener (TraverserListener* listener);
    void removeListener (TraverserListener* listener);

    /** Compares the card list now instead of at the next tick. */
    void checkForNewCards();

    /** One tick of the poll: every traverser compares its card list (see the class). */
    static void checkAllForNewCards();
    /** Whether the poll exists (it does while a traverser exists). */
    static bool isPolling();
    /** Whether the poll's timer runs: always while a card list cannot be followed by its
        device nodes, else for settleTicks ticks after a node changed. */
    static bool isTicking();

    /** The folder of the sound device nodes the next poll watches (tests); /dev/snd by
        default, nothing watched when empty. */
    static void watchNodesIn (const juce::File& folder);

    static constexpr int pollIntervalMs = 1000;
    /** Ticks after a node changed: udev hands a new node over after it was made. */
    static constexpr int settleTicks = 3;

private:
    void compareWith (std::vector<Card> cards);

    std::unique_ptr<Impl> impl;
    std::vector<TraverserListener*> listeners;
    std::vector<Card> knownCards;

    JUCE_DECLARE_NON_COPYABLE (Traverser)
};

/** The ALSA side: cards by their long names, the mixer's first element with a volume of the
    side (the "Master" or "Capture" element when the card has one). */
std::unique_ptr<Traverser::Impl> createAlsaImpl (const juce::String& fragment);

} // namespace volume
