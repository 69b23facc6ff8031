#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace tracks
{

class Track;

/** One entry of the collection's quality list: the number stored in a track's quality property,
    its code ("UN", "PO", "PE", ...) and the test that tells whether a track has that quality.
    The collection registers the classes that judge; a plain entry matches no track. Immutable. */
class TrackQuality : public core::RefCounted
{
public:
    TrackQuality (std::int32_t qualityValue, const juce::String& qualityName) : value (qualityValue), name (qualityName) {}

    std::int32_t getValue() const noexcept { return value; }
    /** The code, which is also the name a value of the quality type is written as. */
    const juce::String& getName() const noexcept { return name; }
    virtual juce::String getCode() const { return name; }

    /** Whether the track has this quality; false here. */
    virtual bool matches (const Track& track) const;

private:
    const std::int32_t value;
    const juce::String name;
};

/** The collection's quality list, in the order its entries were added.

    For now a small list that its users fill with add; reading it from the collection comes with
    the collection database. One instance, created on first use and deleted by the track model's
    teardown, both under the registry's lock; every operation takes the same lock, so any thread
    may use it. */
class TrackQualityRegistry
{
public:
    /** Created on first use. */
    static TrackQualityRegistry& getInstance();
    /** Deletes the instance; the next getInstance makes a new, empty one. */
    static void deleteInstance();

    /** Appends an entry; an existing entry of the same value stays and is found first. */
    void add (std::int32_t value, const juce::String& name);
    /** Appends an entry that judges tracks (the registry takes a reference); null does nothing. */
    void add (TrackQuality* quality);

    /** The number of the last added entry that matches the track, trying from the last added to
        the first; 0 when none does. The entries' tests run outside the registry's lock. */
    std::int32_t getQuality (const Track& track) const;

    int size() const;
    /** Null when no entry has the value. */
    core::Ref<TrackQuality> getEntry (std::int32_t value) const;
    /** The position of the entry with the value, or -1. */
    int indexOf (std::int32_t value) const;
    /** The value of the entry at the position, or 0 outside the list. */
    std::int32_t getValueAt (int index) const;
    /** The value of the first entry with exactly that name, or 0 when there is none. */
    std::int32_t getValueForName (const juce::String& name) const;

private:
    TrackQualityRegistry();

    static std::mutex& getLock();

    std::vector<core::Ref<TrackQuality>> entries;
};

} // namespace tracks
