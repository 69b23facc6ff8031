#include "velqa/core/audio/analysis/BpmAnalyser.h"

#include "settings/IntPairPropertyValue.h"
#include "tracks/GenericBeatGrid.h"
#include "settings/SettingsManager.h"
#include "velqa/engine/media/MediaSettings.h"

#include <algorithm>
#include <cmath>

namespace velqa {

namespace {

// Written on the message thread, read by analysis workers when an analyser is made: atomics so
// that a range changed mid-analysis is never read torn.
std::atomic<int> mirroredMinimum { -1 };
std::atomic<int> mirroredMaximum { -1 };

class BpmSettingsListener : public settings::SettingsListener
{
public:
    void settingChanged (settings::SettingsManager* manager, int key) override
    {
        if (manager == nullptr || key != MediaSettings::bpmDetectionRange)
            return;
        if (const auto* pair = manager->getProperty (key).getCustomAs<settings::IntPairPropertyValue>())
            setBpmDetectionRange (pair->getFirst(), pair->getSecond());
    }
};

struct Registration
{
    settings::SettingsManager* store = nullptr;
    std::unique_ptr<BpmSettingsListener> listener;
};

Registration& registration()
{
    static Registration r;
    return r;
}

constexpr double notComputed = -666.0;

/** The grid of beats with its bars of another length: bar starts, phrases of four bars and
    pairs of bars counted from the master downbeat (at index `master`), as the grid's stored
    form carries them (the grid's own labelling counts bars of four). */
std::unique_ptr<tracks::BeatGridBase> relabelBars (const tracks::BeatGridBase& grid, int master, int beatsPerBar)
{
    auto xml = grid.toXml();
    if (auto* data = xml != nullptr ? xml->getChildByName ("Data") : nullptr)
    {
        int index = 0;
        for (auto* beat : data->getChildWithTagNameIterator ("Beat"))
        {
            const int r = ((index++ - master) % (4 * beatsPerBar) + 4 * beatsPerBar) % (4 * beatsPerBar);
            int flags = 0;
            if (r == 0 && index - 1 == master)
                flags |= tracks::GenericBeatGrid::masterDownBeatFlag;
            if (r % beatsPerBar == 0)
                flags |= tracks::GenericBeatGrid::barStartFlag;
            if (r == 0)
                flags |= tracks::GenericBeatGrid::phraseStartFlag;
            else if (r % (2 * beatsPerBar) == 0)
                flags |= tracks::GenericBeatGrid::twoBarStartFlag;
            beat->setAttribute ("Flags", flags);
        }
    }
    juce::String error;
    auto relabelled = xml != nullptr ? tracks::BeatGridBase::createFromXml (*xml, error) : nullptr;
    if (relabelled == nullptr || error.isNotEmpty())
        return grid.clone();
    return relabelled;
}
/** Beats stand out of what lies a quarter of a beat from them by at least this much: a swelling
    pad measures about 3, click, drum and dance tracks 15 and more. */
constexpr double minimumBeatContrast = 6.0;
/** Or onsets stand out on the sixteenths of the beats by at least this much over the points
    halfway between them (a break whose ghost notes fill the beats' quarters measures in the
    thousands, a pad a few). */
constexpr double minimumGridContrast = 50.0;

} // namespace

void setBpmDetectionRange (int minimum, int maximum)
{
    mirroredMinimum = minimum;
    mirroredMaximum = maximum;
}

int bpmDetectionMinimum() { return mirroredMinimum; }
int bpmDetectionMaximum() { return mirroredMaximum; }

void initialiseBpmDetection (settings::SettingsManager& store)
{
    auto& r = registration();
    if (r.listener == nullptr)
    {
        r.listener = std::make_unique<BpmSettingsListener>();
        r.store = &store;
        store.addListener (r.listener.get());
        // The stored range applies from the first analysis, not only after the user changes it.
        r.listener->settingChanged (&store, MediaSettings::bpmDetectionRange);
    }
    buildSquareRootTable();
}

void shutdownBpmDetection()
{
    auto& r = registration();
    if (r.listener != nullptr && r.store != nullptr)
        r.store->removeListener (r.listener.get());
    r.listener.reset();
    r.store = nullptr;
    releaseSquareRootTable();
}

//==============================================================================
std::atomic<int> ShortTrackBpmEstimator::minBpm { 0 };
std::atomic<int> ShortTrackBpmEstimator::maxBpm { 0 };

ShortTrackBpmEstimator::ShortTrackBpmEstimator (std::int64_t lengthInSamples, int channels, double sampleRate)
    : length (lengthInSamples), channelCount (channels), rate (sampleRate)
{
}

void ShortTrackBpmEstimator::reset()
{
    bpm = notComputed;
    grid.reset();
}

double ShortTrackBpmEstimator::getBpm()
{
    if (bpm != notComputed)
        return bpm;
    if (! isValid())
        return bpm = 0.0;

    const double duration = (double) length * 1000.0 / rate;
    const double base = 60000.0 / duration; // one beat over the whole track
    double low = minBpm, high = maxBpm;
    // A range that holds no tempo (never set, or inverted) falls back to the setting's default.
    if (high <= 0.0 || high <= low)
    {
        low = 75.0;
        high = 150.0;
    }
    // The power-of-two multiple of the base tempo at or above the minimum. A range narrower than
    // an octave may hold none: then the track has no tempo and no grid.
    double tempo = base;
    if (low > 0.0)
        tempo = base * std::pow (2.0, std::ceil (std::log2 (low / base)));
    while (tempo >= high && tempo / 2.0 >= low)
        tempo /= 2.0;
    if (tempo >= high)
        return bpm = 0.0;
    bpm = tempo;

    grid = std::make_unique<tracks::StraightBeatGrid> (bpm, 0.0, duration, 0.0);
    grid->setMasterDownBeat (0.0);
    return bpm;
}

//==============================================================================
std::atomic<int> IPelvorImpl::minBpm { 0 };
std::atomic<int> IPelvorImpl::maxBpm { 0 };

IPelvorImpl::IPelvorImpl (std::int64_t lengthInSamples, int channels, double sampleRate, int block)
    : length (lengthInSamples), channelCount (channels), rate (sampleRate), blockSize (block)
{
    reset();
}

IPelvorImpl::~IPelvorImpl() = default;

void IPelvorImpl::reset()
{
    engine.reset();
    engine = std::make_unique<TempoEngine> ((std::int64_t) channelCount * length, (int) std::lround (rate), channelCount * blockSize,
                                            channelCount == 2);
    grid.reset();
    bpm = notComputed;
}

void IPelvorImpl::process (float* block)
{
    if (engine != nullptr && engine->isValid())
        engine->process (block);
}

double IPelvorImpl::getBpm()
{
    if (bpm != notComputed)
        return bpm;
    if (! isValid())
        return bpm = 0.0;

    TempoCandidate records[2];
    engine->computeResults (records);
    // Without onsets standing out on the beats of either tempo (silence, a pad) there is no
    // beat: no tempo and no grid rather than made-up ones.
    const auto beats = [] (const TempoCandidate& r) { return r.beatContrast >= minimumBeatContrast || r.gridContrast >= minimumGridContrast; };
    // A band that drifts smears its beats over any one tempo's lines, so that they stand out
    // of them little: its beats count where they can be followed through the track.
    const bool standOut = beats (records[0]) || beats (records[1]);
    const bool fullTempo = records[1].bpm >= minBpm && records[1].bpm < maxBpm;
    const auto& record = fullTempo ? records[1] : records[0];
    bpm = record.bpm;
    const auto& full = records[1];
    // The half tempo's lines lie on beats of the full tempo: which half of them, the full
    // tempo's downbeats tell. (Where they do not, the full tempo's phase found nothing to lock
    // to, as with a click on every beat of a slow track, and the half tempo's own stands.)
    bool halved = false;
    if (! fullTempo && bpm > 0.0 && full.fine && ! full.beats.empty() && ! record.beats.empty()
        && std::abs (full.bpm - 2.0 * bpm) < 1e-9 * full.bpm)
    {
        const double fullPeriod = 60.0 / full.bpm;
        const double apart = std::fmod (std::abs (record.beats[0].time - full.beats[0].time), fullPeriod);
        halved = std::min (apart, fullPeriod - apart) < 0.015;
    }
    // Lines on onsets of the grid's tempo: the full tempo's downbeat and every other beat from it
    // where the tempo is folded to half, the tempo's own beats otherwise. Then onto the strong
    // beats and the bar's "one".
    double phase = -1.0;
    if (halved)
    {
        const int downbeat = std::clamp (full.downbeat, 0, (int) full.beats.size() - 1);
        phase = full.beats[(size_t) (downbeat % 2)].time;
    }
    else if (! record.beats.empty() && bpm > 0.0)
        phase = record.beats[0].time;
    if (! standOut && phase < 0.0)
        return bpm = 0.0;
    if (phase >= 0.0)
    {
        const auto placed = engine->alignGrid (bpm, phase);
        bpm = placed.bpm;
        const double lengthMs = (double) length * 1000.0 / rate;
        auto followed = engine->followBeats (placed);
        const bool drifts = ! followed.empty();
        if (! standOut && ! drifts)
            return bpm = 0.0;
        // Read at half its tempo, a drifting track's beats may be followed along its snares:
        // then they move onto its kicks, and the bars start where its kicks stand out.
        const int oneFollowed = drifts && ! fullTempo && placed.beatsPerBar == 4 ? engine->moveOntoTheKicks (followed) : -1;
        // A waltz's bars are marked on a grid of its beats, every third.
        if (followed.empty() && placed.beatsPerBar != 4)
            for (double t = placed.firstBeat; t * 1000.0 < lengthMs; t += 60.0 / bpm)
                followed.push_back (t);
        if (drifts)
        {
            // The track's tempo where its beats drift: its mean, from the first beat followed to
            // the last, where that agrees with the middle of the tempi over eight beats at a time
            // (a drift swings either side of its mean alike; a follower that slipped a beat, or
            // ran on at the straight tempo past the last attacks it found, parts the two by a
            // good share of a beat over the track, and the two sides of a tempo change by far
            // more). Otherwise, where a quarter of the track or more keeps to the tempo of the
            // straight fit (one side of a tempo change), that tempo stays; and where the fit
            // lies between the sides, the longest run of eight-beat tempi at their middle, a
            // quarter of the track or more, gives its side's tempo from its first beat to its
            // last. Else the middle of the eight-beat tempi.
            std::vector<double> spans;
            int atFit = 0;
            for (std::size_t i = 0; i + 8 < followed.size(); ++i)
            {
                spans.push_back (480.0 / (followed[i + 8] - followed[i]));
                atFit += std::abs (spans.back() - bpm) < 0.1 ? 1 : 0;
            }
            if (! spans.empty())
            {
                auto sorted = spans;
                std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
                double typical = sorted[sorted.size() / 2];
                const double beatsAcross = (double) (followed.size() - 1);
                const double across = 60.0 * beatsAcross / (followed.back() - followed.front());
                std::size_t runStart = 0, runLength = 0;
                for (std::size_t i = 0, length = 0; i < spans.size(); ++i)
                {
                    length = std::abs (spans[i] - typical) < 1.5e-3 * typical ? length + 1 : 0;
                    if (length > runLength)
                    {
                        runLength = length;
                        runStart = i + 1 - length;
                    }
                }
                if (std::abs (across - typical) < std::min (2.0e-3, 0.4 / beatsAcross) * typical)
                    typical = across;
                else if (atFit >= (int) spans.size() / 4)
                    typical = bpm;
                else if (runLength > 0 && runLength >= spans.size() / 4)
                    typical = 60.0 * (double) (runLength + 7) / (followed[runStart + runLength + 7] - followed[runStart]);
                // In steps of a ten-thousandth of a BPM, as the straight fit.
                if (std::abs (typical - bpm) < 0.05 * bpm)
                    bpm = std::round (typical * 1.0e4) / 1.0e4;
            }
        }
        if (! followed.empty())
        {
            // A drifting or changing tempo: a grid of the beats themselves, its master
            // downbeat on the beat nearest the bar's "one".
            auto perBeat = std::make_unique<tracks::GenericBeatGrid> (bpm, lengthMs, 0.0, tracks::BeatGridBase::perBeatFlag);
            juce::XmlElement data ("Data");
            for (const double seconds : followed)
                data.createNewChildElement ("Beat")->setAttribute ("Position", seconds * 1000.0);
            perBeat->readData (data);
            // The straight grid's bar lines hold best at the middle of the track, where its fit
            // is anchored (a tempo change moves its ends): the bar line nearest the middle.
            const double barMs = placed.beatsPerBar * 60000.0 / placed.bpm;
            const double middle = lengthMs / 2.0;
            const double one = placed.downbeat * 1000.0 + std::round ((middle - placed.downbeat * 1000.0) / barMs) * barMs;
            const auto& beats = perBeat->getBeats();
            const auto nearest = std::min_element (beats.begin(), beats.end(), [one] (const auto& a, const auto& b) {
                return std::abs (a.position - one) < std::abs (b.position - one);
            });
            // A drifting waltz's bars: on the beat of three whose kick stands out, nearest the
            // middle (the straight grid's lines slide up to a third of a beat off it there).
            auto master = (int) (nearest - beats.begin());
            const int kicked = placed.beatsPerBar != 4 && drifts && beats.size() == followed.size()
                                   ? engine->beatOfTheKick (followed, placed.beatsPerBar)
                                   : -1;
            if (kicked >= 0)
            {
                const int shift = ((kicked - master) % placed.beatsPerBar + placed.beatsPerBar) % placed.beatsPerBar;
                master += shift > placed.beatsPerBar / 2 ? shift - placed.beatsPerBar : shift;
                if (master < 0)
                    master += placed.beatsPerBar;
                else if (master >= (int) beats.size())
                    master -= placed.beatsPerBar;
            }
            if (oneFollowed >= 0 && oneFollowed < (int) beats.size())
                perBeat->setMasterDownBeat (beats[(std::size_t) oneFollowed].position);
            else if (nearest != beats.end())
                perBeat->setMasterDownBeat (beats[(std::size_t) master].position);
            grid = std::move (perBeat);
            if (placed.beatsPerBar != 4 && nearest != beats.end())
                grid = relabelBars (*grid, master, placed.beatsPerBar);
        }
        else
        {
            grid = std::make_unique<tracks::StraightBeatGrid> (bpm, placed.firstBeat * 1000.0, lengthMs, 0.0);
            grid->setMasterDownBeat (placed.downbeat * 1000.0);
        }
    }
    return bpm;
}

//==============================================================================
BpmAnalyser::BpmAnalyser (const juce::AudioFormatReader& reader, int block)
    : channelCount (juce::jmin (2, (int) reader.numChannels)), blockSize (block)
{
    const auto length = (std::int64_t) reader.lengthInSamples;
    const double rate = reader.sampleRate;
    if (rate * 10.0 > (double) length)
        impl = std::make_unique<ShortTrackBpmEstimator> (length, channelCount, rate);
    else if (rate >= 22050.0 && rate <= 192000.0 && channelCount > 0 && blockSize > 0)
    {
        blockBuffer.assign ((size_t) channelCount * (size_t) blockSize, 0.0f);
        impl = std::make_unique<IPelvorImpl> (length, channelCount, rate, blockSize);
    }

    if (impl != nullptr)
    {
        if (const int maximum = bpmDetectionMaximum(); maximum >= 0)
            impl->setMaxBpm (maximum);
        if (const int minimum = bpmDetectionMinimum(); minimum >= 0)
            impl->setMinBpm (minimum);
        impl->reset();
    }
}

BpmAnalyser::~BpmAnalyser() = default;

int BpmAnalyser::process (const juce::AudioSourceChannelInfo& info)
{
    if (impl == nullptr || ! impl->isValid() || ! impl->needsAudio() || info.buffer == nullptr)
        return info.numSamples;

    const int available = juce::jmin (info.buffer->getNumChannels(), channelCount);
    for (int done = 0; done < info.numSamples;)
    {
        const int n = juce::jmin (blockSize, info.numSamples - done);
        std::vector<float> zeros;
        for (int c = 0; c < channelCount; ++c)
        {
            if (c < available)
                channelPointers[c] = info.buffer->getReadPointer (c, info.startSample + done);
            else
            {
                if (zeros.empty())
                    zeros.assign ((size_t) n, 0.0f);
                channelPointers[c] = zeros.data();
            }
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channelCount; ++c)
                blockBuffer[(size_t) (i * channelCount + c)] = channelPointers[c][i];
        // The engine always takes whole blocks: the tail is silence, never the previous block.
        std::fill (blockBuffer.begin() + (long) n * channelCount, blockBuffer.end(), 0.0f);
        impl->process (blockBuffer.data());
        done += n;
    }
    return info.numSamples;
}

void BpmAnalyser::computeBpm() { bpm = impl != nullptr ? impl->getBpm() : 0.0; }

bool BpmAnalyser::isValid() const { return impl != nullptr && impl->isValid(); }

bool BpmAnalyser::hasBeatGrid() const { return impl != nullptr && impl->hasBeatGrid(); }

const tracks::BeatGridBase& BpmAnalyser::getBeatGrid() const
{
    // A grid whose start lies after its first beat reports itself empty.
    static const tracks::StraightBeatGrid empty (0.0, -1.0, 0.0, 0.0);
    if (impl != nullptr)
        if (auto* grid = impl->getBeatGrid())
            return *grid;
    return empty;
}

} // namespace velqa
