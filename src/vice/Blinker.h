#pragma once

#include "vice/RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

class Blinker;

/** Something that blinks in step with the others of its blinker: attach it with addElement on
    one of the shared blinkers and it is told the phase on every frame of the blinker.
    Message thread only. */
class BlinkingElement
{
public:
    BlinkingElement() = default;
    virtual ~BlinkingElement();

    /** Shows the phase: true is lit. */
    virtual void blink (bool lit) = 0;

    /** The attached blinker's phase; false while not attached. */
    bool isBlinkOn() const noexcept;

    /** Detaches the element from its blinker, if any. */
    void stopBlinking();

    Blinker* getBlinker() const noexcept { return blinker; }

private:
    friend class Blinker;
    Blinker* blinker = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BlinkingElement)
};

/** A lit/unlit phase that flips every interval and is shown to its elements on the next frame
    of the widget library's refresh manager, last element first. The first element starts it
    lit; removing the last stops it, keeping its phase. Message thread only. */
class Blinker : public juce::Timer,
                public Refreshable
{
public:
    explicit Blinker (int intervalMs);
    ~Blinker() override;

    void addElement (BlinkingElement* element);
    void removeElement (BlinkingElement* element);

    bool isLit() const noexcept { return lit; }
    int getInterval() const noexcept { return interval; }
    int getNumElements() const noexcept { return elements.size(); }

    void timerCallback() override;
    void refresh (double elapsedMs) override;

private:
    int interval;
    bool lit = false;
    juce::SortedSet<BlinkingElement*> elements;

    JUCE_DECLARE_NON_COPYABLE (Blinker)
};

/** 500 ms per phase. Created on first use under a lock, deleted at shutdown, never again:
    getInstance then answers null. */
class SlowBlinker : public Blinker,
                    public juce::DeletedAtShutdown
{
public:
    static SlowBlinker* getInstance();
    ~SlowBlinker() override;

private:
    SlowBlinker() : Blinker (500) {}
};

/** 300 ms per phase; a singleton as SlowBlinker. */
class FastBlinker : public Blinker,
                    public juce::DeletedAtShutdown
{
public:
    static FastBlinker* getInstance();
    ~FastBlinker() override;

private:
    FastBlinker() : Blinker (300) {}
};

/** 100 ms per phase; a singleton as SlowBlinker. */
class VeryFastBlinker : public Blinker,
                        public juce::DeletedAtShutdown
{
public:
    static VeryFastBlinker* getInstance();
    ~VeryFastBlinker() override;

private:
    VeryFastBlinker() : Blinker (100) {}
};

} // namespace vice
