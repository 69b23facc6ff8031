#pragma once

#include "tracks/BeatGridBase.h"
#include "tracks/GenericBeatGrid.h"

#include <memory>
#include <utility>
#include <vector>

namespace zindo::test
{

/** The `BeatGrid` element of a per-beat grid: one `Beat` per (position, flags). */
inline std::unique_ptr<juce::XmlElement> perBeatXml (const std::vector<std::pair<double, int>>& beats,
                                                     int masterDownBeat, int flags = 0x04, double bpm = 120.0,
                                                     double trackLength = 600000.0, double gridStart = 0.0)
{
    auto root = std::make_unique<juce::XmlElement> ("BeatGrid");
    auto* info = root->createNewChildElement ("Info");
    info->setAttribute ("Bpm", tracks::formatGridDouble (bpm));
    info->setAttribute ("TrackLength", tracks::formatGridDouble (trackLength));
    info->setAttribute ("GridStart", tracks::formatGridDouble (gridStart));
    info->setAttribute ("MasterDownBeat", masterDownBeat);
    info->setAttribute ("Flags", flags);
    auto* data = root->createNewChildElement ("Data");
    // Prepended from the last: appending walks the whole list each time, which a grid of a
    // million beats cannot wait for.
    for (auto it = beats.rbegin(); it != beats.rend(); ++it)
    {
        auto* beat = new juce::XmlElement ("Beat");
        beat->setAttribute ("Position", tracks::formatGridDouble (it->first));
        beat->setAttribute ("Flags", it->second);
        data->prependChildElement (beat);
    }
    return root;
}

/** count beats, interval ms apart from first, labelled from a master downbeat at index
    masterDownBeat the way the grid labels them (bar starts 0x02, middles 0x08, every eighth
    beat 0x10, phrase starts 0x04, the master downbeat 0x01). */
inline std::vector<std::pair<double, int>> evenBeats (int count, double first, double interval, int masterDownBeat)
{
    std::vector<std::pair<double, int>> beats;
    for (int i = 0; i < count; ++i)
    {
        const auto r = ((i - masterDownBeat) % 16 + 16) % 16;
        int flags = 0;
        if (i == masterDownBeat) flags |= 0x01;
        if (r % 4 == 0) flags |= 0x02;
        if (r % 4 == 2) flags |= 0x08;
        if (r % 8 == 0) flags |= 0x10;
        if (r == 0) flags |= 0x04;
        beats.emplace_back (first + i * interval, flags);
    }
    return beats;
}

/** A per-beat grid read through GenericBeatGrid::fromXml, which keeps every Flags bit (the
    factory would build a constant-tempo grid for Flags with 0x01). */
inline std::unique_ptr<tracks::GenericBeatGrid> perBeatGrid (const std::vector<std::pair<double, int>>& beats,
                                                            int masterDownBeat, int flags = 0x04, double bpm = 120.0,
                                                            double trackLength = 600000.0, double gridStart = 0.0)
{
    auto grid = std::make_unique<tracks::GenericBeatGrid> (bpm, trackLength, gridStart, static_cast<std::uint8_t> (flags));
    grid->fromXml (*perBeatXml (beats, masterDownBeat, flags, bpm, trackLength, gridStart));
    return grid;
}

// A composed grid whose sections are composed grids, depth levels deep, as a damaged or
// hostile record may hold.
inline juce::String nestedComposedGrid (int depth)
{
    const auto straight = [] (int start) {
        return "<SubGrid><Info Bpm=\"120\" TrackLength=\"300000\" GridStart=\"" + juce::String (start)
             + "\" MasterDownBeat=\"0\" Flags=\"1\"/><Data><FirstBeat Position=\"" + juce::String (start)
             + "\"/></Data></SubGrid>";
    };

    juce::String inner = straight (1000) + straight (2000);

    for (int level = 0; level < depth; ++level)
        inner = "<SubGrid><Info Bpm=\"120\" TrackLength=\"300000\" GridStart=\"0\" MasterDownBeat=\"0\" Flags=\"8\"/><Data>"
              + inner + straight (level * 10) + "</Data></SubGrid>";

    return "<BeatGrid><Info Bpm=\"120\" TrackLength=\"300000\" GridStart=\"0\" MasterDownBeat=\"0\" Flags=\"8\"/><Data>"
         + inner + "</Data></BeatGrid>";
}

} // namespace zindo::test
