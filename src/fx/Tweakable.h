#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"
#include "fx/CombinableTweak.h"
#include "fx/Tweak.h"

#include <juce_core/juce_core.h>

namespace fx
{

class Tweakable;

class TweakableListener
{
public:
    virtual ~TweakableListener() = default;

    /** Called after any tweak of the tweakable has changed, on the thread that announced it (the
        message thread for every change this framework announces). */
    virtual void tweaksChanged (Tweakable* tweakable) = 0;
};

/** A numbered list of named controls (tweaks), each with a description, a value holder and a
    display text, and listeners told after changes. Shared by reference count.

    Tweaks are set, read, described and formatted on the message thread. Callers keep indices
    below getNumTweaks; an index without a tweak answers InvalidTweak and an empty text, except
    where a description list raises std::out_of_range (the processor effect and the beat-sync
    tweaks), so descriptions are indexed on the message thread only. */
class Tweakable : public core::Notifier<Tweakable, TweakableListener>, public core::RefCounted
{
public:
    virtual int getNumTweaks() const = 0;
    virtual const TweakInfo& getTweakInfo (int index) const = 0;
    /** The current value holder, refreshed from the processing state where there is one. */
    virtual const Tweak& getTweak (int index) = 0;
    /** Takes the tweak's values for tweak index, acts on them and notifies the listeners. */
    virtual void setTweak (int index, const Tweak& tweak) = 0;
    /** The display text of one value of a tweak; the default text rule unless overridden. */
    virtual void getTweakText (juce::String& text, int index, int valueIndex);
    /** A new combinator for the tweak, or null when its kind has no rule. The base gives a
        FakeTweakCombinator for every index. */
    virtual core::Ref<CombinableTweak::Combinator> createCombinator (int index);

    /** Sends tweaksChanged to every listener; listeners may come and go meanwhile. */
    void notifyListeners();
};

/** A tweakable that presents the tweaks of other tweakables as one list, each entry's name
    prefixed by the caller's prefix ("Wet/Dry" under "Wet/Dry" + "Amount" ...).

    Every source is kept alive by a counted reference for as long as the list lives (so a source
    must not hold a counted reference to the list or its owner). A source added with listening
    asked for is listened to, once, and its own change notifications are passed on to the list's
    listeners; the list stops listening when it is destroyed. A change made through setTweak
    notifies the list's listeners once, even when the source announces it too. Message thread. */
class Tweaks : public Tweakable, public TweakableListener
{
public:
    Tweaks() = default;
    ~Tweaks() override;

    int getNumTweaks() const override;
    const TweakInfo& getTweakInfo (int index) const override;
    const Tweak& getTweak (int index) override;
    void setTweak (int index, const Tweak& tweak) override;

    /** Appends the source's tweaks first..last (a negative last: up to its last tweak) in index
        order. */
    void addTweaks (Tweakable* source, int first, int last, bool listen, const juce::String& prefix);
    void addAllTweaks (Tweakable* source, bool listen, const juce::String& prefix);

    /** Where entry index comes from: the source (null for an index without entry) and its
        index there. */
    Tweakable* getSource (int index) const noexcept;
    int getSourceIndex (int index) const noexcept;

    bool isListeningTo (const Tweakable* source) const noexcept;

    void tweaksChanged (Tweakable* source) override;

private:
    struct Entry
    {
        Tweakable* source = nullptr;
        int sourceIndex = 0;
        TweakInfo info;
    };

    struct Source
    {
        core::Ref<Tweakable> tweakable;
        bool listening = false;
    };

    bool valid (int index) const noexcept { return index >= 0 && index < static_cast<int> (entries.size()); }

    std::vector<Entry> entries;
    std::vector<Source> sources; // sorted by identity, no duplicates
    int settingDepth = 0;
};

} // namespace fx
