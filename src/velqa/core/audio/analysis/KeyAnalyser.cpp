#include "velqa/core/audio/analysis/KeyAnalyser.h"
#include "velqa/core/audio/analysis/SpectrumFft.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace velqa
{

namespace
{

// Krumhansl and Kessler's probe-tone ratings, from the tonic upwards by semitones.
constexpr double majorProfile[12] = { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
constexpr double minorProfile[12] = { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };

// Semitones from A4 of the lowest (A1) and highest (A6) pitch measured.
constexpr int lowestSemitone = -36;
constexpr int highestSemitone = 24;

constexpr int semitoneCount = highestSemitone - lowestSemitone + 1;
// The semitones of the bass register, from A1 up to G#3.
constexpr int bassSemitones = 24;
// The semitone of C2 (65 Hz), counting from A1.
constexpr int lowestBassNote = 3;
// Semitones either side of a semitone whose median is the floor it must stand above.
constexpr int floorReach = 6;
// How much a key gains from the share of the bass register its tonic holds (0-1), against
// the whole track's correlation with the key's profile: the bass rests on the tonic longer
// than on any other note in most music, whichever chord the phrases open on.
constexpr double bassWeight = 0.6;
// How much the bass notes count in the pitch content, against the register above (1).
constexpr double bassShare = 0.5;
// Two relative keys (the same notes) whose tonics the bass holds for shares this close (as a
// part of the larger) are told apart by the bass where the phrases open, when the bars are
// known.
constexpr double relativeMargin = 0.4;
// The level of a minor key's leading tone, against the mean of the seven notes it shares with
// its relative major, from which the minor key is heard (harmonics and leakage hold it near 0;
// a dominant chord in one bar of four, near 0.5).
constexpr double leadingToneShare = 0.3;
// The share of the bass over the last two bars it plays that one note must hold for the track
// to count as coming to rest on that chord (a loop cut off at the end changes chord each bar).
constexpr double endingShare = 0.75;
// The level of a frame's bass note, against the median of the track's, from which it counts
// as the bass playing (a snare's ring or a note's tail after the harmony stops does not).
constexpr float playingBass = 0.25f;
// The energy of a frame, against the track's median frame, from which the music has started.
constexpr float musicStartEnergy = 0.3f;

// How far the strongest note above the bass must stand above the strongest of another pitch
// class there to count as a line of its own (a melody over the chords, not one of their notes).
constexpr double leadAboveChords = 1.4;
// Between two relative keys, the melody's rests on one tonic, against those on the other's, from
// which that key is heard, and the rests it must hold at least (in bars: a rest through one bar
// counts for a little over half a bar).
constexpr double restsRatio = 2.0;
constexpr double fewestRestingBars = 0.25;

// The mean semitone magnitude per frame below which the track counts as silent.
constexpr double silentChroma = 1.0e-6;

const char* const keyTexts[24] = { "A",  "Bb",  "B",  "C",  "Db",  "D",  "Eb",  "E",  "F",  "Gb",  "G",  "Ab",
                                   "Am", "Bbm", "Bm", "Cm", "Dbm", "Dm", "Ebm", "Em", "Fm", "Gbm", "Gm", "Abm" };

double correlation (const double* chroma, const double* profile, int tonic)
{
    double meanC = 0.0, meanP = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        meanC += chroma[i];
        meanP += profile[i];
    }
    meanC /= 12.0;
    meanP /= 12.0;
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        const double x = chroma[(tonic + i) % 12] - meanC;
        const double y = profile[i] - meanP;
        sxy += x * y;
        sxx += x * x;
        syy += y * y;
    }
    return sxx > 0.0 && syy > 0.0 ? sxy / std::sqrt (sxx * syy) : 0.0;
}

} // namespace

struct KeyFinderImpl::Fft
{
    explicit Fft (int size)
        : input (fftwf_alloc_real (static_cast<std::size_t> (size))),
          output (fftwf_alloc_complex (static_cast<std::size_t> (size / 2 + 1)))
    {
        const std::lock_guard<std::mutex> guard (fftwPlannerLock());
        if (input != nullptr && output != nullptr)
            plan = fftwf_plan_dft_r2c_1d (size, input, output, FFTW_ESTIMATE);
    }

    ~Fft()
    {
        if (plan != nullptr)
        {
            const std::lock_guard<std::mutex> guard (fftwPlannerLock());
            fftwf_destroy_plan (plan);
        }
        fftwf_free (input);
        fftwf_free (output);
    }

    Fft (const Fft&) = delete;
    Fft& operator= (const Fft&) = delete;

    float* input;
    fftwf_complex* output;
    fftwf_plan plan = nullptr;
};

KeyFinderImpl::KeyFinderImpl (std::int64_t lengthInSamples, int channelCount, double rate, int block)
    : length (std::max<std::int64_t> (0, lengthInSamples)),
      channels (std::clamp (channelCount, 1, 2)),
      sampleRate (rate),
      blockSize (std::max (1, block))
{
    if (! (sampleRate >= 8000.0 && sampleRate <= 768000.0))
        return;

    // About 2.7 Hz per bin at 44100 Hz: enough to tell the semitones of A1 (55 Hz) apart.
    fftSize = juce::nextPowerOfTwo (static_cast<int> (sampleRate / 2.7));
    hop = fftSize / 2;
    fft = std::make_unique<Fft> (fftSize);
    frame.assign (static_cast<std::size_t> (fftSize), 0.0f);
    window.resize (static_cast<std::size_t> (fftSize));
    for (int n = 0; n < fftSize; ++n)
        window[static_cast<std::size_t> (n)] = static_cast<float> (0.5 * (1.0 - std::cos (2.0 * std::numbers::pi * n / (fftSize - 1))));

    const double binHz = sampleRate / fftSize;
    for (int s = lowestSemitone; s <= highestSemitone; ++s)
    {
        const double low = 440.0 * std::pow (2.0, (s - 0.5) / 12.0);
        const double high = 440.0 * std::pow (2.0, (s + 0.5) / 12.0);
        const int first = static_cast<int> (std::ceil (low / binHz));
        const int last = std::max (first, static_cast<int> (std::floor (high / binHz)));
        semitoneFirstBin.push_back (std::min (first, fftSize / 2));
        semitoneLastBin.push_back (std::min (last, fftSize / 2));
    }
}

KeyFinderImpl::~KeyFinderImpl() = default;

bool KeyFinderImpl::isValid() const { return fft != nullptr && fft->plan != nullptr; }

void KeyFinderImpl::process (const float* block, int frames)
{
    if (! isValid() || block == nullptr)
        return;

    // The zeros after the track's end in its last block are not part of the track.
    const auto take = static_cast<int> (std::clamp<std::int64_t> (length - framesAppended, 0, frames));
    for (int i = 0; i < take; ++i)
    {
        float mono = block[static_cast<std::size_t> (i) * static_cast<std::size_t> (channels)];
        if (channels == 2)
            mono = (mono + block[static_cast<std::size_t> (i) * 2 + 1]) * 0.5f;
        frame[static_cast<std::size_t> (filled++)] = mono;
        if (filled == fftSize)
        {
            analyseFrame();
            std::copy (frame.begin() + hop, frame.end(), frame.begin());
            filled = fftSize - hop;
        }
    }
    framesAppended += take;
}

void KeyFinderImpl::analyseFrame()
{
    double energy = 0.0;
    for (int n = 0; n < fftSize; ++n)
    {
        fft->input[n] = frame[static_cast<std::size_t> (n)] * window[static_cast<std::size_t> (n)];
        energy += static_cast<double> (fft->input[n]) * fft->input[n];
    }
    energies.push_back (static_cast<float> (energy));
    fftwf_execute (fft->plan);

    const auto count = static_cast<int> (semitoneFirstBin.size());
    double level[semitoneCount] {};
    for (int s = 0; s < count; ++s)
    {
        double strongest = 0.0;
        for (int k = semitoneFirstBin[(std::size_t) s]; k <= semitoneLastBin[(std::size_t) s]; ++k)
        {
            const double re = fft->output[k][0];
            const double im = fft->output[k][1];
            strongest = std::max (strongest, std::sqrt (re * re + im * im));
        }
        level[s] = strongest;
    }

    // What a semitone holds above the median of the half octave either side of it: a note
    // stands out of its neighbours, the noise of hats and snares and the sweep of a kick do not.
    const std::size_t at = registers.size();
    registers.resize (at + 24, 0.0f);
    double bassTonal[bassSemitones] {};
    double tonalAt[semitoneCount] {};
    int lead = bassSemitones;
    for (int s = 0; s < count; ++s)
    {
        double around[2 * floorReach + 1];
        int n = 0;
        for (int t = std::max (0, s - floorReach); t <= std::min (count - 1, s + floorReach); ++t)
            around[n++] = level[t];
        std::nth_element (around, around + n / 2, around + n);
        const double tonal = std::max (0.0, level[s] - around[n / 2]);
        tonalAt[s] = tonal;
        const int pitchClass = (s + lowestSemitone + 120) % 12;
        chroma[pitchClass] += tonal;
        registers[at + (std::size_t) (s < bassSemitones ? pitchClass : 12 + pitchClass)] += static_cast<float> (tonal);
        if (s < bassSemitones)
            bassTonal[s] = tonal;
        else if (tonal > tonalAt[lead])
            lead = s;
    }
    // The line above the chords: the strongest note above the bass register, where it stands
    // out of every note of another pitch class there (but the semitones beside it, which its
    // own energy leaks into).
    const int leadClass = (lead + lowestSemitone + 120) % 12;
    double otherLevel = 0.0;
    for (int s = bassSemitones; s < count; ++s)
        if ((s + lowestSemitone + 120) % 12 != leadClass && std::abs (s - lead) > 1)
            otherLevel = std::max (otherLevel, tonalAt[s]);
    leadNotes.push_back (tonalAt[lead] > leadAboveChords * otherLevel ? static_cast<std::int8_t> (leadClass) : std::int8_t (-1));
    // The bass note: the lowest semitone from C2 up that peaks above its neighbours (a note
    // leaks into the bins of the semitone below) and stands at least half as far above its
    // floor as the strongest one there (a chord voiced low sounds its root lowest). Below C2
    // lie the tails of kicks and 808s, whatever the key; a bass note down there is read from
    // its octave.
    const double strongestBass = *std::max_element (bassTonal + lowestBassNote, bassTonal + bassSemitones);
    BassNote note;
    if (strongestBass > 0.0)
        for (int s = lowestBassNote; s < bassSemitones; ++s)
            if (bassTonal[s] >= 0.5 * strongestBass && level[s] >= level[s + 1] && (s == 0 || level[s] >= level[s - 1]))
            {
                note = { static_cast<std::int8_t> ((s + lowestSemitone + 120) % 12), static_cast<float> (bassTonal[s]) };
                break;
            }
    bassNotes.push_back (note);
    ++framesAnalysed;
}

void KeyFinderImpl::compute()
{
    // A track shorter than one frame is analysed from what it has, zero-padded.
    if (isValid() && framesAnalysed == 0 && filled > 0)
    {
        std::fill (frame.begin() + filled, frame.end(), 0.0f);
        analyseFrame();
    }

    double total = 0.0;
    for (const double c : chroma)
        total += c;
    const double perSemitone = framesAnalysed > 0 ? total / (framesAnalysed * (highestSemitone - lowestSemitone + 1)) : 0.0;
    if (! (perSemitone > silentChroma * fftSize))
    {
        key = 24;
        return;
    }

    // The bass register over the whole track, each frame's bass note counted by its strength,
    // and the register above it (where chords and melodies sound): the pitch content the key
    // is judged from. The bass register's other peaks are left out: they hold the tuned bodies
    // of drums (a snare's ring) as much as notes.
    double bass[12] {}, above[12] {};
    for (const auto& note : bassNotes)
        if (note.pitchClass >= 0)
            bass[note.pitchClass] += note.level;
    for (std::size_t at = 0; at < registers.size(); at += 24)
        for (int c = 0; c < 12; ++c)
            above[c] += registers[at + 12 + (std::size_t) c];
    double bassTotal = 0.0, aboveTotal = 0.0;
    for (int c = 0; c < 12; ++c)
    {
        bassTotal += bass[c];
        aboveTotal += above[c];
    }
    // The phrases are counted from the bar line nearest where the music starts: the grid's
    // first bar may lie in a pre-roll (a riser, a noise swell) that is no part of a phrase.
    double phraseStart = firstDownbeat;
    if (firstDownbeat >= 0.0 && bar > 0.0 && ! energies.empty())
    {
        std::vector<float> sorted (energies);
        std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        const float loud = musicStartEnergy * sorted[sorted.size() / 2];
        std::size_t f = 0;
        while (f < energies.size() && energies[f] < loud)
            ++f;
        const double starts = static_cast<double> ((f + 1) * (std::size_t) hop) / sampleRate;
        if (starts > firstDownbeat)
            phraseStart = firstDownbeat + std::floor ((starts - firstDownbeat) / bar + 0.5) * bar;
    }

    // Where the bars are known, the tonic's share is taken from the bass on each bar's first
    // beat, where the bass plays the chord's root however it walks through the bar.
    double rootOnes[12] {}, rootOnesTotal = 0.0;
    if (firstDownbeat >= 0.0 && bar > 0.0)
        for (std::size_t f = 0; f < bassNotes.size(); ++f)
        {
            if (bassNotes[f].pitchClass >= 0 && onABarsFirstBeat (f))
            {
                rootOnes[bassNotes[f].pitchClass] += bassNotes[f].level;
                rootOnesTotal += bassNotes[f].level;
            }
        }
    const bool byRoots = rootOnesTotal > 0.0;
    const double* rests = byRoots ? rootOnes : bass;
    const double restsTotal = byRoots ? rootOnesTotal : bassTotal;

    double normalised[12];
    for (int c = 0; c < 12; ++c)
        normalised[c] = (aboveTotal > 0.0 ? above[c] / aboveTotal : 0.0) + (bassTotal > 0.0 ? bassShare * bass[c] / bassTotal : 0.0);

    double scores[24] {};
    for (int k = 0; k < 24; ++k)
    {
        const bool minor = k >= 12;
        // Key numbers and pitch classes both count from A.
        const int tonic = k % 12;
        scores[k] = correlation (normalised, minor ? minorProfile : majorProfile, tonic);
        if (restsTotal > 0.0)
            scores[k] += bassWeight * rests[tonic] / restsTotal;
    }
    int bestKey = static_cast<int> (std::max_element (scores, scores + 24) - scores);

    // A major key and its relative minor hold the same notes: a loop of their chords whose
    // bass rests on neither tonic longer is heard in the key whose tonic the bass plays where
    // its phrases open (the first beat of every fourth bar from the first downbeat).
    const int relative = bestKey < 12 ? 12 + (bestKey + 9) % 12 : (bestKey - 12 + 3) % 12;
    const double restsOnBest = restsTotal > 0.0 ? rests[bestKey % 12] / restsTotal : 0.0;
    const double restsOnRelative = restsTotal > 0.0 ? rests[relative % 12] / restsTotal : 0.0;
    // The minor key's leading tone (the raised seventh of its dominant chord) lies outside the
    // notes its relative major holds: where the track sounds it as often as a good share of
    // those notes, the minor key's dominant is heard resolving, whichever chord the phrases open
    // on and however evenly the bass walks.
    const int majorTonic = (bestKey < 12 ? bestKey : relative) % 12;
    double diatonic = 0.0;
    for (const int degree : { 0, 2, 4, 5, 7, 9, 11 })
        diatonic += above[(majorTonic + degree) % 12];
    const double leadingTone = above[(majorTonic + 8) % 12];
    const bool alike = std::abs (restsOnBest - restsOnRelative) <= relativeMargin * std::max (restsOnBest, restsOnRelative);
    // Where a melody comes to rest: on the tonic of its key far more than on its relative's.
    double resting[12] {};
    restingNotes (resting);
    const double restsOnTonic = resting[bestKey % 12], restsOnOther = resting[relative % 12];
    const bool melodyRests = std::max (restsOnTonic, restsOnOther) >= fewestRestingBars * (bar > 0.0 ? bar : 2.0)
                             && std::max (restsOnTonic, restsOnOther) >= restsRatio * std::min (restsOnTonic, restsOnOther);
    if (diatonic > 0.0 && leadingTone >= leadingToneShare * diatonic / 7.0)
        bestKey = bestKey < 12 ? relative : bestKey;
    else if (alike && melodyRests)
    {
        // A melody rests on its key's tonic chord, where a loop cut off anywhere may end on
        // any of its chords.
        if (restsOnOther > restsOnTonic)
            bestKey = relative;
    }
    else if (const int ending = endingNote(); ending >= 0 && (ending == bestKey % 12 || ending == relative % 12) && alike)
    {
        // A song that closes on a cadence holds its tonic chord at the end: where the bass
        // rests on one of the two tonics there, that key is the song's.
        if (ending == relative % 12)
            bestKey = relative;
    }
    else if (firstDownbeat >= 0.0 && bar > 0.0 && alike)
    {
        double opening[12] {};
        for (std::int64_t f = 0; f < framesAnalysed; ++f)
        {
            const double centre = static_cast<double> ((f + 1) * hop) / sampleRate;
            const double bars = (centre - phraseStart) / bar;
            if (bars < 0.0 || static_cast<std::int64_t> (bars) % 4 != 0 || bars - std::floor (bars) >= 0.25)
                continue;
            for (int c = 0; c < 12; ++c)
                opening[c] += registers[static_cast<std::size_t> (f) * 24 + (std::size_t) c];
        }
        if (opening[relative % 12] > opening[bestKey % 12])
            bestKey = relative;
    }
    key = bestKey;
}

bool KeyFinderImpl::onABarsFirstBeat (std::size_t frame) const
{
    const double bars = (static_cast<double> ((frame + 1) * (std::size_t) hop) / sampleRate - firstDownbeat) / bar;
    return bars >= 0.0 && bars - std::floor (bars) < 0.25;
}

int KeyFinderImpl::endingNote() const
{
    std::vector<float> levels;
    for (const auto& note : bassNotes)
        if (note.pitchClass >= 0)
            levels.push_back (note.level);
    if (levels.empty())
        return -1;
    std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
    const float playing = playingBass * levels[levels.size() / 2];

    auto last = bassNotes.size();
    while (last > 0 && (bassNotes[last - 1].pitchClass < 0 || bassNotes[last - 1].level < playing))
        --last;
    // The last two bars the bass plays (eight seconds where the bars are unknown).
    const double seconds = bar > 0.0 ? 2.0 * bar : 8.0;
    const auto span = static_cast<std::size_t> (std::max (1.0, std::round (seconds * sampleRate / hop)));
    if (last < span)
        return -1;
    // Where the bars are known, the bass on their first beats: a walking bass plays the
    // chord's root there.
    const bool barsKnown = firstDownbeat >= 0.0 && bar > 0.0;
    double held[12] {}, total = 0.0;
    for (std::size_t f = last - span; f < last; ++f)
        if (bassNotes[f].pitchClass >= 0 && bassNotes[f].level >= playing && (! barsKnown || onABarsFirstBeat (f)))
        {
            held[bassNotes[f].pitchClass] += bassNotes[f].level;
            total += bassNotes[f].level;
        }
    const auto most = static_cast<int> (std::max_element (held, held + 12) - held);
    return total > 0.0 && held[most] >= endingShare * total ? most : -1;
}

void KeyFinderImpl::restingNotes (double* held) const
{
    // A note held through most of a bar sounds in the frames of its length and in those whose
    // window reaches it; a melody moving on each beat holds none past a beat and a half (the
    // bar given may be two of the music's, where its tempo is read at half).
    const double barSeconds = bar > 0.0 ? bar : 2.0;
    const double shortest = 0.375 * barSeconds + 0.5 * fftSize / sampleRate;
    const double hopSeconds = hop / sampleRate;
    for (std::size_t f = 0; f < leadNotes.size();)
    {
        // A frame where a drum hit or the next chord's swell covers the note does not end it.
        std::size_t end = f + 1;
        while (end < leadNotes.size()
               && (leadNotes[end] == leadNotes[f] || (leadNotes[end] < 0 && end + 1 < leadNotes.size() && leadNotes[end + 1] == leadNotes[f])))
            ++end;
        const double seconds = static_cast<double> (end - f) * hopSeconds;
        if (leadNotes[f] >= 0 && seconds > shortest)
            held[leadNotes[f]] += seconds - shortest;
        f = end;
    }
}

void KeyFinderImpl::setBars (double firstDownbeatSeconds, double barSeconds)
{
    firstDownbeat = firstDownbeatSeconds;
    bar = barSeconds;
}

KeyAnalyser::KeyAnalyser (int mode, const juce::AudioFormatReader& reader, int block)
    : KeyAnalyser (mode, reader.lengthInSamples, static_cast<int> (reader.numChannels), reader.sampleRate, block)
{
}

KeyAnalyser::KeyAnalyser (int mode, std::int64_t lengthInSamples, int channels, double sampleRate, int block)
    : channelCount (std::clamp (channels, 1, 2)), blockSize (std::max (1, block))
{
    if (mode == 0)
    {
        impl = std::make_unique<KeyFinderImpl> (lengthInSamples, channelCount, sampleRate, blockSize);
        impl->reset();
    }
    blockBuffer.assign (static_cast<std::size_t> (channelCount) * static_cast<std::size_t> (blockSize), 0.0f);
}

KeyAnalyser::~KeyAnalyser() = default;

bool KeyAnalyser::isValid() const { return impl != nullptr && impl->isValid(); }

int KeyAnalyser::process (const juce::AudioSourceChannelInfo& info)
{
    if (! isValid() || info.buffer == nullptr)
        return info.numSamples;

    const int available = info.buffer->getNumChannels();
    for (int done = 0; done < info.numSamples; done += blockSize)
    {
        const int n = std::min (blockSize, info.numSamples - done);
        for (int c = 0; c < channelCount; ++c)
        {
            const float* source = c < available ? info.buffer->getReadPointer (c, info.startSample + done) : nullptr;
            for (int i = 0; i < n; ++i)
                blockBuffer[static_cast<std::size_t> (i * channelCount + c)] = source != nullptr ? source[i] : 0.0f;
        }
        std::fill (blockBuffer.begin() + n * channelCount, blockBuffer.end(), 0.0f);
        impl->process (blockBuffer.data(), blockSize);
    }
    return info.numSamples;
}

void KeyAnalyser::setBars (double firstDownbeatSeconds, double barSeconds)
{
    if (impl != nullptr)
        impl->setBars (firstDownbeatSeconds, barSeconds);
}

void KeyAnalyser::computeKey()
{
    if (! isValid())
        return;
    impl->compute();
    const int key = impl->getKey();
    if (key >= 0 && key <= 24)
        keyText = keyTextOf (key);
}

juce::String KeyAnalyser::keyTextOf (int key) { return key >= 0 && key < 24 ? juce::String (keyTexts[key]) : juce::String(); }

} // namespace velqa
