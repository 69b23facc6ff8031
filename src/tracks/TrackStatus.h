#pragma once

#include "core/Clonable.h"
#include "core/Ref.h"
#include "lube/Interfaces.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace tracks
{

/** One mark of a track's status (missing file, running task, remote track, loaded in a deck),
    shown as an icon in the status column. The kind is fixed; the value is a parameter some kinds
    paint (a task's progress in percent).

    Items are shared between copies of a status and between threads; the value is the only
    thing that changes in place. */
class TrackStatusItem : public lube::Presentable, public lube::Comparable, public core::Clonable<TrackStatusItem>
{
public:
    /** The kinds the track model itself names. */
    enum Kind : std::int32_t
    {
        emptyKind = 0,
        missingKind = 1,
        sandboxFailureKind = 2,
        taskRunningKind = 3,
        remoteTrackKind = 4
    };

    explicit TrackStatusItem (std::int32_t kind);
    TrackStatusItem (const TrackStatusItem& other);
    ~TrackStatusItem() override;

    std::int32_t getKind() const noexcept { return kind; }
    float getValue() const noexcept { return value.load (std::memory_order_relaxed); }

    /** Stores the value, calls valueChanged, then tells the item's object listeners. */
    void setValue (float newValue);

    /** 30 pixels minimum and preferred, 100 maximum: the status column's width range. */
    void getPreferredWidths (lube::PreferredWidths& widths, const lube::Style& style) const override;
    /** Nothing in the base. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;

    /** Whether a track that stands for another one (a list entry) takes this kind over from the
        track it stands for. */
    virtual bool isInherited() const { return true; }

    /** Called after the value changed; nothing in the base. */
    virtual void valueChanged() {}

    /** Items of one kind never order among themselves: always 0. */
    bool canCompareWith (const lube::Comparable&) const override { return true; }
    int compareTo (const lube::Comparable&) const override { return 0; }

    /** A new item of the same class, kind and value. The base makes a plain item. */
    TrackStatusItem* clone() const override;

private:
    const std::int32_t kind;
    std::atomic<float> value { 0.0f };
};

/** The item of no kind: what an empty status shows. Paints nothing. */
class EmptyTrackStatusItem : public TrackStatusItem
{
public:
    EmptyTrackStatusItem() : TrackStatusItem (emptyKind) {}
    EmptyTrackStatusItem* clone() const override { return new EmptyTrackStatusItem (*this); }
};

class TrackStatus;

/** The registry of status kinds: a prototype item and a display priority per kind (a lower
    priority is shown in preference to a higher one), registered once at start-up and only read
    afterwards.

    A kind nobody registered still makes plain items, with a priority after every registered
    one, and is never taken over by copyInheritedItems.

    One instance, created on first use under a lock and deleted at shutdown; it is not created
    again afterwards. */
class TrackStatusFactory : public juce::DeletedAtShutdown
{
public:
    TrackStatusFactory();
    ~TrackStatusFactory() override;

    JUCE_DECLARE_SINGLETON (TrackStatusFactory, true)

    /** The priority of a kind never registered. */
    static constexpr std::int32_t unregisteredPriority = std::numeric_limits<std::int32_t>::max();

    /** Registers the prototype under its kind with a priority equal to the number of distinct
        kinds registered so far (the first registration of a kind fixes its priority); the
        prototype is used from now on. Answers its position in the registry. Takes a reference. */
    int registerItem (TrackStatusItem* prototype);
    int registerItem (TrackStatusItem* prototype, std::int32_t priority);

    /** A new item cloned from the kind's prototype. A kind never registered answers the shared
        empty item (kind 0), which callers must not change; the first request of each such kind
        is logged. */
    core::Ref<TrackStatusItem> createItem (std::int32_t kind) const;

    std::int32_t getPriority (std::int32_t kind) const;

    /** The shared item of no kind. */
    const core::Ref<TrackStatusItem>& getEmptyItem() const noexcept { return emptyItem; }

    /** For each registered prototype in registration order whose kind is inherited: the
        source's item of that kind is put into the target (the same object), or the kind is
        removed from the target when the source has none. Other kinds of the target stay. */
    void copyInheritedItems (const TrackStatus& source, TrackStatus& target) const;

private:
    std::map<std::int32_t, std::int32_t> priorities;
    std::vector<core::Ref<TrackStatusItem>> prototypes;
    std::map<std::int32_t, core::Ref<TrackStatusItem>> prototypesByKind;
    core::Ref<TrackStatusItem> emptyItem;

    mutable std::mutex unregisteredLock;
    mutable std::set<std::int32_t> unregisteredKindsLogged;

    JUCE_DECLARE_NON_COPYABLE (TrackStatusFactory)
};

/** The set of status items of a track, at most one per kind, in ascending kind order. A plain
    value: copies share the item objects, and two sets are equal only when they hold the very
    same items. Tracks keep theirs inside a value and replace it as a whole (see tracks::Track).

    The displayed kinds are those of the lowest priority present. Statuses use the factory
    while it exists (the first status made creates it); after it was deleted at shutdown they
    work on with plain items. One thread at a time. */
class TrackStatus
{
public:
    /** The texts of the four kinds that have one. */
    static constexpr const char* missingText = "Missing";
    static constexpr const char* sandboxFailureText = "Sandbox Failure";
    static constexpr const char* taskRunningText = "Task is Running";
    static constexpr const char* remoteTrackText = "Remote Track";

    TrackStatus();
    /** The set read from its text (see toText): the kind whose text equals the given text
        exactly, with value 0, or the empty set. */
    explicit TrackStatus (const juce::String& text);
    TrackStatus (const TrackStatus& other);
    TrackStatus& operator= (const TrackStatus& other);
    ~TrackStatus();

    /** The same number of kinds holding the same item objects. */
    bool operator== (const TrackStatus& other) const;
    bool operator!= (const TrackStatus& other) const { return ! operator== (other); }

    bool isEmpty() const noexcept { return items.empty(); }
    int size() const noexcept { return static_cast<int> (items.size()); }
    bool contains (std::int32_t kind) const { return items.count (kind) != 0; }

    /** Null when the kind is absent. */
    core::Ref<TrackStatusItem> getItem (std::int32_t kind) const;

    /** A new item of the kind with the value, replacing one already there. Nothing for a kind
        the factory has no item for. */
    void addItem (std::int32_t kind, float value);
    /** Stores the item under its kind, replacing one already there. */
    void putItem (const core::Ref<TrackStatusItem>& item);
    /** Nothing when the kind is absent. */
    void removeItem (std::int32_t kind);

    /** The item of the first displayed kind, or the empty item of an empty set. */
    core::Ref<TrackStatusItem> getTopItem() const;
    /** Appends the items of the displayed kinds in kind order, or the empty item alone. */
    void getDisplayedItems (std::vector<core::Ref<TrackStatusItem>>& list) const;
    const std::vector<std::int32_t>& getDisplayedKinds() const noexcept { return displayedKinds; }

    /** The text of the most important kind it holds, in the order remote track, missing,
        sandbox failure, task running; empty without any of them. */
    juce::String toText() const;

private:
    void updateDisplayedKinds();

    std::map<std::int32_t, core::Ref<TrackStatusItem>> items;
    std::vector<std::int32_t> displayedKinds;
};

} // namespace tracks
