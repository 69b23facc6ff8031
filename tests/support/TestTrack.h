#pragma once

// A track whose properties are held in memory: what a collection's track answers, without a
// database. Header only; the test program links zindo::tracks.

#include "tracks/Track.h"

#include <cstdint>
#include <map>

namespace zindo::test
{

class TestTrack : public tracks::Track
{
public:
    explicit TestTrack (std::uint64_t trackId) : Track (nullptr), id (trackId) {}

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = "Track " + juce::String ((juce::int64) id); }
    bool isPropertyEditable (lube::Id) const override { return true; }

    const lube::Value& getValue (lube::Id property) const override
    {
        static const lube::Value none;
        const auto found = values.find (property.getValue());
        return found != values.end() ? found->second : none;
    }

    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        values[property.getValue()] = value;
        return true;
    }

private:
    std::uint64_t id;
    std::map<std::uint64_t, lube::Value> values;
};

} // namespace zindo::test
