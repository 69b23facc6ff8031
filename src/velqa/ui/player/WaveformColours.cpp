#include "velqa/ui/player/WaveformColours.h"

#include "core/ProcessSingleton.h"
#include "maquillage/DataSourceRegistry.h"
#include "velqa/ui/widgets/Coloured.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

//==============================================================================
ColourMap::ColourMap() : frames (std::make_shared<std::vector<Keyframe>>()) {}

void ColourMap::set (double timeMs, juce::Colour colour)
{
    if (frames.use_count() > 1)
        frames = std::make_shared<std::vector<Keyframe>> (*frames);

    auto& all = *frames;

    // Maps are built in time order, so the usual case appends.
    if (all.empty() || all.back().time < timeMs)
    {
        all.push_back ({ timeMs, colour });
        return;
    }

    const auto at = std::lower_bound (all.begin(), all.end(), timeMs, [] (const Keyframe& k, double t) { return k.time < t; });

    if (at != all.end() && at->time == timeMs)
        at->colour = colour;
    else
        all.insert (at, { timeMs, colour });
}

void ColourMap::clear()
{
    frames = std::make_shared<std::vector<Keyframe>>();
}

int ColourMap::findSegment (double timeMs) const noexcept
{
    const auto& all = *frames;
    const auto after = std::upper_bound (all.begin(), all.end(), timeMs, [] (double t, const Keyframe& k) { return t < k.time; });

    // Before the first key the first segment answers.
    return after == all.begin() ? 0 : static_cast<int> (after - all.begin()) - 1;
}

double ColourMap::segmentEnd (int index) const noexcept
{
    const auto& all = *frames;
    const auto i = static_cast<std::size_t> (index);

    if (i + 1 < all.size())
        return all[i + 1].time;

    // The last key opens a segment without an end: it lasts one grain, or as long as the one
    // before it.
    if (grain > 0.0)
        return all[i].time + grain;

    if (i > 0)
        return all[i].time + (all[i].time - all[i - 1].time);

    return all[i].time + 1.0;
}

juce::Colour ColourMap::getSpanColour (double startMs, double lengthMs) const noexcept
{
    const auto& all = *frames;
    jassert (! all.empty());

    const double endMs = startMs + lengthMs;
    const int c = findSegment (startMs);
    const int h = findSegment (endMs);

    if (c == h)
        return all[static_cast<std::size_t> (c)].colour.withAlpha ((juce::uint8) 255);

    double r = 0.0, g = 0.0, b = 0.0, total = 0.0;

    const auto add = [&] (int index, double weight) {
        const auto& colour = all[static_cast<std::size_t> (index)].colour;
        r += weight * colour.getRed();
        g += weight * colour.getGreen();
        b += weight * colour.getBlue();
        total += weight;
    };

    const auto share = [&] (int index, double from, double to) {
        const double key = all[static_cast<std::size_t> (index)].time;
        const double end = segmentEnd (index);
        return end > key ? std::clamp ((to - from) / (end - key), 0.0, 1.0) : 1.0;
    };

    add (c, share (c, startMs, segmentEnd (c)));

    for (int i = c + 1; i < h; ++i)
        add (i, 1.0);

    add (h, share (h, all[static_cast<std::size_t> (h)].time, endMs));

    if (total <= 0.0)
        return all[static_cast<std::size_t> (h)].colour.withAlpha ((juce::uint8) 255);

    const auto channel = [total] (double sum) { return (juce::uint8) std::clamp (std::lround (sum / total), 0L, 255L); };
    return juce::Colour (channel (r), channel (g), channel (b));
}

juce::Colour getUncolouredWaveformColour()
{
    return getPaletteColour2();
}

//==============================================================================
namespace
{
const char* const deckLetters[] = { "A", "B", "C", "D" };

int deckColumn (int deck)
{
    switch (deck)
    {
        case 1: return 0;
        case 2: return 1;
        case 4:
        case 16: return 2;
        case 8:
        case 32: return 3;
        default: return -1;
    }
}

juce::Colour parseColour (const juce::String& text)
{
    return juce::Colour (static_cast<juce::uint32> (text.getHexValue32()));
}
} // namespace

BandColours readBandColours (const juce::PropertySet& item, int deck)
{
    BandColours colours {};
    const int column = deckColumn (deck);

    if (column < 0)
        return colours;

    const juce::String bands[] = { "hi", "mid", "low" };
    const juce::String side = column == 0 || column == 2 ? "Left" : "Right";

    for (int band = 0; band < 3; ++band)
    {
        for (const auto& key : { bands[band] + deckLetters[column], bands[band] + side, bands[band] })
        {
            if (item.containsKey (key))
            {
                colours[static_cast<std::size_t> (band)] = parseColour (item.getValue (key));
                break;
            }
        }
    }

    return colours;
}

void buildColourMap (const tracks_db::PeakData& peaks, const BandColours& bands, ColourMap& map)
{
    const auto* low = peaks.getBand (0);
    const auto* mid = peaks.getBand (1);
    const auto* high = peaks.getBand (2);

    if (low == nullptr || mid == nullptr || high == nullptr)
        return;

    const int n = peaks.entryCount;
    const double grain = peaks.resolutionMs;
    const auto& hi = bands[0];
    const auto& md = bands[1];
    const auto& lo = bands[2];

    const auto mix = [] (int h, int m, int l, int H, int M, int L) {
        return (juce::uint8) std::min (255, (h * H + m * M + l * L + 381) >> 8);
    };

    juce::Colour last;

    for (int k = 0; k < n; ++k)
    {
        const int H = high[k], M = mid[k], L = low[k];
        last = juce::Colour (mix (hi.getRed(), md.getRed(), lo.getRed(), H, M, L),
                             mix (hi.getGreen(), md.getGreen(), lo.getGreen(), H, M, L),
                             mix (hi.getBlue(), md.getBlue(), lo.getBlue(), H, M, L));
        map.set (k * grain, last);
    }

    if (n > 0)
        map.set (n * grain, last);

    map.setGrain (grain);
}

//==============================================================================
namespace
{
maquillage::DataSource* getSchemeList()
{
    auto* registry = maquillage::DataSourceRegistry::getInstance();
    return registry != nullptr ? registry->getDataSource (waveformTypesUri) : nullptr;
}

BandColours selectedColours (maquillage::DataSourceBase* source, int deck)
{
    if (source == nullptr)
        return {};

    const int index = source->getFirstSelectedIndex();

    if (index < 0)
        return {};

    return readBandColours (source->getItemProperties (index), deck);
}
} // namespace

WaveformColoursListener::WaveformColoursListener()
{
    if (auto* list = getSchemeList())
        list->addListener (this);
}

WaveformColoursListener::~WaveformColoursListener()
{
    if (auto* source = getDataSource())
        source->removeListener (this);
}

void WaveformColoursListener::selectionChanged (maquillage::DataSourceBase* source)
{
    if (source == nullptr || source->getFirstSelectedIndex() < 0)
        return;

    waveformColoursChanged (selectedColours (source, getWaveformDeck()));
}

//==============================================================================
namespace
{
constinit core::ProcessSingleton<WaveformColoursServer> server;

const ColourMap& getFallbackMap()
{
    static const ColourMap fallback = [] {
        ColourMap map;
        map.set (0.0, getUncolouredWaveformColour());
        return map;
    }();
    return fallback;
}
} // namespace

WaveformColoursServer::WaveformColoursServer()
{
    getFallbackMap();

    if (auto* list = getSchemeList())
        list->addListener (this);
}

WaveformColoursServer::~WaveformColoursServer()
{
    if (auto* source = getDataSource())
        source->removeListener (this);

    while (! entries.empty())
    {
        auto* result = entries.begin()->first;
        result->removeListener (this);
        entries.erase (result);
    }
}

WaveformColoursServer* WaveformColoursServer::getInstance()
{
    return server.get();
}

WaveformColoursServer* WaveformColoursServer::getInstanceWithoutCreating()
{
    return server.getWithoutCreating();
}

void WaveformColoursServer::deleteInstance()
{
    server.destroy();
}

BandColours WaveformColoursServer::getColours (int deck) const
{
    return selectedColours (getDataSource(), deck);
}

WaveformColoursServer::Entry* WaveformColoursServer::find (tracks_db::AnalysisResult* result, int deck)
{
    const auto [first, last] = entries.equal_range (result);

    for (auto it = first; it != last; ++it)
        if (it->second.deck == deck)
            return &it->second;

    return nullptr;
}

const WaveformColoursServer::Entry* WaveformColoursServer::find (tracks_db::AnalysisResult* result, int deck) const
{
    return const_cast<WaveformColoursServer*> (this)->find (result, deck);
}

void WaveformColoursServer::acquireColourMap (tracks_db::AnalysisResult* result, int deck)
{
    if (result == nullptr)
        return;

    if (auto* entry = find (result, deck))
    {
        ++entry->count;
        return;
    }

    const bool first = entries.count (result) == 0;
    Entry entry;
    entry.result = result;
    entry.count = 1;
    entry.deck = static_cast<std::uint8_t> (deck);
    entries.emplace (result, std::move (entry));

    if (first)
        result->addListener (this);

    analysisResultChanged (result, tracks_db::AnalysisResult::peaksChange);
}

void WaveformColoursServer::releaseColourMap (tracks_db::AnalysisResult* result, int deck)
{
    const auto [first, last] = entries.equal_range (result);

    for (auto it = first; it != last; ++it)
    {
        if (it->second.deck != deck)
            continue;

        if (--it->second.count > 0)
            return;

        // The entry's reference may be the result's last: stop listening first.
        core::Ref<tracks_db::AnalysisResult> keep = it->second.result;
        entries.erase (it);

        if (entries.count (result) == 0)
            result->removeListener (this);

        return;
    }
}

const ColourMap& WaveformColoursServer::findColourMap (tracks_db::AnalysisResult* result, int deck, bool& found) const
{
    if (const auto* entry = find (result, deck))
    {
        found = true;
        return entry->map;
    }

    found = false;
    return getFallbackMap();
}

juce::Colour WaveformColoursServer::getColour (tracks_db::AnalysisResult* result, int deck, double startMs, double lengthMs) const
{
    const auto* entry = find (result, deck);

    if (entry == nullptr || entry->map.isEmpty())
        return getUncolouredWaveformColour();

    return entry->map.getSpanColour (startMs, lengthMs);
}

void WaveformColoursServer::analysisResultChanged (tracks_db::AnalysisResult* result, int changes)
{
    if (entries.count (result) == 0 || (changes & tracks_db::AnalysisResult::peaksChange) == 0 || ! result->hasPeaks())
        return;

    const auto peaks = result->getPeaks();

    if (peaks == nullptr)
        return;

    const auto [first, last] = entries.equal_range (result);

    for (auto it = first; it != last; ++it)
        buildColourMap (*peaks, getColours (it->second.deck), it->second.map);
}

void WaveformColoursServer::selectionChanged (maquillage::DataSourceBase* source)
{
    if (source == nullptr || source->getFirstSelectedIndex() < 0)
        return;

    std::vector<tracks_db::AnalysisResult*> results;

    for (const auto& [result, entry] : entries)
        if (results.empty() || results.back() != result)
            results.push_back (result);

    for (auto* result : results)
        analysisResultChanged (result, tracks_db::AnalysisResult::peaksChange);
}

} // namespace velqa
