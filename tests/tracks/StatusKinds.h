#pragma once

#include "tracks/TrackStatus.h"

#include <vector>

namespace tracks_test
{

/** A status item of the test's own that remembers where it was asked to paint. */
class RecordingStatusItem : public tracks::TrackStatusItem
{
public:
    RecordingStatusItem (std::int32_t kind, bool inheritedKind) : TrackStatusItem (kind), inherited (inheritedKind) {}

    bool isInherited() const override { return inherited; }
    RecordingStatusItem* clone() const override { return new RecordingStatusItem (*this); }

    void paint (juce::Graphics&, const juce::Rectangle<int>& area, const lube::Style&) const override
    {
        paintedAreas().push_back ({ getKind(), area });
    }

    struct Painted
    {
        std::int32_t kind;
        juce::Rectangle<int> area;
    };

    /** Every paint of every recording item, in order. */
    static std::vector<Painted>& paintedAreas()
    {
        static std::vector<Painted> areas;
        return areas;
    }

private:
    bool inherited;
};

/** Registers the program's status kinds once per process, as the collection modules do at
    start-up: kinds 1, 2, 3, 7, 8, 4 (priorities 0 to 5), then 9 to 12 with the priority of 4,
    then 13, 6, 5. The auto-mixing and auto-playing kinds (7, 8) are the ones a list entry does
    not take over from its track. */
inline void registerStatusKinds()
{
    static const bool done = [] {
        auto& factory = *tracks::TrackStatusFactory::getInstance();

        for (const auto kind : { 1, 2, 3, 7, 8, 4 })
            factory.registerItem (new RecordingStatusItem (kind, kind != 7 && kind != 8));

        for (const auto kind : { 9, 10, 11, 12 })
            factory.registerItem (new RecordingStatusItem (kind, true), factory.getPriority (4));

        for (const auto kind : { 13, 6, 5 })
            factory.registerItem (new RecordingStatusItem (kind, true));

        return true;
    }();

    juce::ignoreUnused (done);
}

/** Registers plain items for the kinds first to first + count - 1 that have none yet, for tests
    that need many distinct kinds; each gets a priority of its own. */
inline void registerExtraStatusKinds (std::int32_t first, std::int32_t count)
{
    auto& factory = *tracks::TrackStatusFactory::getInstance();

    for (auto kind = first; kind < first + count; ++kind)
        if (factory.getPriority (kind) == tracks::TrackStatusFactory::unregisteredPriority)
            factory.registerItem (new RecordingStatusItem (kind, true));
}

} // namespace tracks_test
