#include "vmod/DeckAnimations.h"

#include <cmath>

namespace vmod
{

namespace
{
juce::CriticalSection instanceLock;
AnimationViews* instance = nullptr;
bool creating = false, deleted = false;

/** Nearest integer, ties to even (the current rounding mode). */
int nearestEven (float value) noexcept { return static_cast<int> (std::nearbyint (value)); }

struct Step
{
    int current, nextAllowed, nextNotAllowed, previousAllowed, previousNotAllowed;
};

constexpr Step steps[] {
    { 30, 14, 29, 5, 29 }, { 14, 6, 29, 30, 30 }, { 6, 29, 29, 14, 30 },
    { 29, 13, 30, 6, 30 }, { 13, 5, 30, 29, 29 }, { 5, 30, 30, 13, 29 },
};

const Step* findStep (int current) noexcept
{
    for (const auto& step : steps)
        if (step.current == current)
            return &step;
    return nullptr;
}
} // namespace

//==============================================================================
AnimationViews* AnimationViews::getInstance()
{
    const juce::ScopedLock lock (instanceLock);

    if (instance == nullptr && ! creating && ! deleted)
    {
        creating = true;
        instance = new AnimationViews();
        creating = false;
    }

    return creating ? nullptr : instance;
}

AnimationViews::AnimationViews()
{
    const std::pair<const char*, unsigned long> table[] {
        { "fullArtwork", fullArtwork },     { "fullArtworkNeedled", fullArtworkNeedled },
        { "fullArtworkNeedledPhased", fullArtworkNeedledPhased }, { "staticDisk", staticDisk },
        { "staticDiskNeedled", staticDiskNeedled }, { "staticDiskNeedlePhased", staticDiskNeedlePhased },
    };

    for (const auto& [name, id] : table)
        views.add (name, static_cast<std::int64_t> (id), new Entry (name, id));
}

AnimationViews::~AnimationViews()
{
    const juce::ScopedLock lock (instanceLock);
    if (instance == this)
    {
        instance = nullptr;
        deleted = true;
    }
}

unsigned long AnimationViews::getId (const juce::String& name) const
{
    const auto entry = views.getByKey (name);
    return entry != nullptr ? entry->id : 0;
}

juce::String AnimationViews::getName (unsigned long id) const
{
    const auto entry = views.getByNumber (static_cast<std::int64_t> (id));
    return entry != nullptr ? entry->name : juce::String();
}

//==============================================================================
DeckAnimationIds::DeckAnimationIds()
{
    addInput (signal);
    addInput (externalControl);
    addInput (previous);
    addInput (next);
    id.setValue (AnimationViews::fullArtwork);
    id.addListener (this);
}

DeckAnimationIds::~DeckAnimationIds()
{
    id.removeListener (this);
}

int DeckAnimationIds::getNextId (int current, bool needleAllowed) noexcept
{
    const auto* step = findStep (current);
    return step == nullptr ? AnimationViews::fullArtwork : needleAllowed ? step->nextAllowed : step->nextNotAllowed;
}

int DeckAnimationIds::getPreviousId (int current, bool needleAllowed) noexcept
{
    const auto* step = findStep (current);
    return step == nullptr ? AnimationViews::fullArtwork : needleAllowed ? step->previousAllowed : step->previousNotAllowed;
}

void DeckAnimationIds::portChanged (pipes::ConnectionPortBase* port)
{
    if (port == &id)
    {
        // Written from outside while nothing is pending: the written id becomes current.
        if (! isDirty() && ! isUpdating())
            currentId = id.getValue();
        return;
    }

    if (port == &signal)
        lastChanged = Change::signal;
    else if (port == &externalControl)
        lastChanged = Change::externalControl;
    else if (port == &previous)
        lastChanged = Change::previous;
    else if (port == &next)
        lastChanged = Change::next;

    pipes::Filter::portChanged (port);

    // Each click is one step, also when two come before anyone reads the id.
    if (port == &previous || port == &next)
        update();
}

void DeckAnimationIds::process()
{
    const auto change = std::exchange (lastChanged, Change::none);
    const bool needleAllowed = externalControl.getValue() && signal.getValue();
    int newId = currentId;

    switch (change)
    {
        case Change::next: newId = getNextId (currentId, needleAllowed); break;
        case Change::previous: newId = getPreviousId (currentId, needleAllowed); break;
        case Change::signal:
        case Change::externalControl:
            if (needleAllowed || currentId == AnimationViews::staticDisk || currentId == AnimationViews::fullArtwork)
            {
                currentId = id.getValue();
                return;
            }
            newId = getPreviousId (currentId, false);
            break;
        case Change::none:
            currentId = id.getValue();
            return;
    }

    currentId = newId;
    id.setValue (newId);
}

//==============================================================================
BrowsingDeckImageSwitcher::BrowsingDeckImageSwitcher()
{
    addInput (idle);
    addInput (up);
    addInput (down);
    addInput (direction);
    direction.setValue (0.0f);
}

void BrowsingDeckImageSwitcher::process()
{
    const auto towards = direction.getValue();
    auto& chosen = towards > 0.0f ? up : towards < 0.0f ? down : idle;
    image.setValue (chosen.getValue());
}

//==============================================================================
juce::Rectangle<int> getNeedleRectangle (int w, int h) noexcept
{
    if (w <= 0 || h <= 0)
        return {};

    const float exact = static_cast<float> (7.0 * w / 100.0);
    int d = nearestEven (exact);
    if (d % 2 == 0)
        d -= 1;

    const int r = nearestEven (static_cast<float> (h) * 0.3f);
    return { w / 2 - (d - 1) / 2, 0, juce::jmax (0, d), juce::jmax (0, h / 2 - r) };
}

int getNeedleFillDiameter (int w, int h, float fill) noexcept
{
    const int a = juce::jmax (w, h);
    const int b = static_cast<int> (static_cast<float> (a) * 0.3f);
    return nearestEven (static_cast<float> (a - b) * fill + static_cast<float> (b));
}

} // namespace vmod
