#pragma once

#include "velqa/core/audio/analysis/OfflineAudioProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace velqa
{

/** Estimates the musical key of a whole track and gives it as a short text: "A" to "Ab" for
    the major keys, "Am" to "Abm" for the minor ones, empty for silence. */
class KeyAnalyser : public OfflineAudioProcess
{
public:
    /** The estimator behind the analyser. Key numbers: 0-11 major keys from A upwards by
        semitones, 12-23 the minor keys likewise, 24 silence. */
    class Impl
    {
    public:
        virtual ~Impl() = default;
        virtual int getKey() const = 0;
        /** An interleaved block of frames frames. */
        virtual void process (const float* block, int frames) = 0;
        virtual void reset() = 0;
        virtual bool isValid() const = 0;
        virtual void compute() = 0;
        /** Where the track's bars lie (seconds of its first downbeat and of one bar), when its
            tempo analysis found a grid; called before compute. */
        virtual void setBars (double, double) {}
    };

    /** Mode 0 estimates; any other mode leaves the analyser without an estimator. */
    KeyAnalyser (int mode, const juce::AudioFormatReader& reader, int blockSize);
    KeyAnalyser (int mode, std::int64_t lengthInSamples, int channelCount, double sampleRate, int blockSize);
    ~KeyAnalyser() override;

    int process (const juce::AudioSourceChannelInfo& info) override;

    /** Where the track's bars lie, from the grid the tempo analysis found: between a key and
        its relative the bass where the phrases open decides. Call before computeKey; without
        it the key is judged from the whole track alike. */
    void setBars (double firstDownbeatSeconds, double barSeconds);

    /** Finishes the estimation and sets the key text. */
    void computeKey();

    bool isValid() const;
    const juce::String& getKeyText() const noexcept { return keyText; }

    /** The text of a key number, or empty for silence and numbers outside 0-24. */
    static juce::String keyTextOf (int key);

private:
    std::vector<float> blockBuffer;
    int channelCount;
    int blockSize;
    std::unique_ptr<Impl> impl;
    juce::String keyText;
};

/** Our key estimator: from the whole track, the pitch classes of the register above the bass
    (magnitudes of the semitones from A3 to A6 that stand above the spectrum around them, so
    that the noise of drums counts little) and the notes the bass plays (the lowest strong
    semitone from C2 to G#3 in each frame), correlated with the 24 rotations of a major and a
    minor key profile; a key gains by the share of the bass its tonic holds. Whichever chord a
    phrase opens on, the bass rests longest on the tonic. Where the bars are known and a major
    key and its relative minor score alike (a loop of their chords resting on neither), the
    one whose tonic a melody rests on, else the one whose tonic the bass holds at the song's
    close, else the one whose tonic the bass plays where the phrases open wins. Memory grows by
    26 numbers per frame (about 5 frames per second). */
class KeyFinderImpl : public KeyAnalyser::Impl
{
public:
    KeyFinderImpl (std::int64_t lengthInSamples, int channelCount, double sampleRate, int blockSize);
    ~KeyFinderImpl() override;

    int getKey() const override { return key; }
    void process (const float* block, int frames) override;
    void reset() override {}
    bool isValid() const override;
    void compute() override;
    void setBars (double firstDownbeatSeconds, double barSeconds) override;

    /** Frames taken so far: never more than the track's length. */
    std::int64_t getFramesAppended() const noexcept { return framesAppended; }

private:
    void analyseFrame();
    /** The pitch class the bass holds over the last two bars it plays, where it holds one (a
        song that comes to rest on a chord); -1 where it moves. */
    int endingNote() const;
    /** How long a melody rests on each pitch class: the seconds past three eighths of a bar
        (of two seconds where the bars are unknown) that it holds one note, summed over the
        track. */
    void restingNotes (double* held) const;
    /** Whether a frame's centre lies in the first quarter of a bar (the bars known). */
    bool onABarsFirstBeat (std::size_t frame) const;

    std::int64_t length;
    int channels;
    double sampleRate;
    int blockSize;
    int fftSize;
    int hop;
    struct Fft;
    std::unique_ptr<Fft> fft;
    std::vector<float> frame;  // the last fftSize mono samples
    int filled = 0;
    std::vector<float> window;
    std::vector<int> semitoneFirstBin, semitoneLastBin;
    double chroma[12] {};
    /** Per frame the pitch classes of the bass register (A1-G#3), then of the register above. */
    std::vector<float> registers;
    /** Per frame the pitch class the bass plays (-1 for none) and how far it stands out. */
    struct BassNote
    {
        std::int8_t pitchClass = -1;
        float level = 0.0f;
    };
    std::vector<BassNote> bassNotes;
    /** Per frame the pitch class of a line standing out above the chords (a melody), -1 for none. */
    std::vector<std::int8_t> leadNotes;
    /** Per frame the energy of its samples: where the music starts after a pre-roll. */
    std::vector<float> energies;
    double firstDownbeat = -1.0, bar = 0.0;
    int key = 24;
    std::int64_t framesAppended = 0;
    std::int64_t framesAnalysed = 0;
};

} // namespace velqa
