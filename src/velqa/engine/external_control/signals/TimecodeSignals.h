#pragma once

#include <cstddef>
#include "velqa/engine/external_control/CdTimecodeFormat.h"
#include "velqa/engine/external_control/VinylPositionCode.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace velqa::signals
{

/** Where the signal is on its medium. */
enum class Zone { leadIn, code, leadOut, silence };

/** What the generator put into one frame: the truth a decoder is measured against. */
struct Truth
{
    double positionMs = 0.0;   // media ms (the sine: the integral of its speed modulo 1800 ms)
    double speed = 0.0;        // signed, 1.0 for normal play
    Zone zone = Zone::code;
};

/** The movement of the medium: a list of stretches played one after the other. */
struct Motion
{
    struct Stretch
    {
        double seconds = 1.0;
        double speedFrom = 1.0, speedTo = 1.0;    // a linear ramp; equal for a constant speed
        double scratchAmplitude = 0.0;            // added: amplitude x sin (2 pi f t)
        double scratchHz = 0.0;
        bool lifted = false;                      // silence; the position does not move
        bool drop = false;                        // the needle lands at dropToMs when the stretch starts
        double dropToMs = 0.0;
    };

    std::vector<Stretch> stretches;
    /** Wow and flutter: speed x (1 + 0.002 sin 2 pi 0.55 t + 0.0005 sin 2 pi 8 t). */
    bool wowAndFlutter = false;

    static Motion constant (double speed, double seconds);
    Motion& then (const Stretch& s) { stretches.push_back (s); return *this; }
    Motion& thenConstant (double speed, double seconds);
    Motion& thenRamp (double from, double to, double seconds);
    Motion& thenScratch (double base, double amplitude, double hz, double seconds);
    Motion& thenLift (double seconds);
    Motion& thenDrop (double toMs, double speed, double seconds);
    double totalSeconds() const;
};

/** The impairments of a real signal path, each switchable, applied in this order. */
struct Impairments
{
    double levelDb = 0.0;
    double noiseSnrDb = 0.0;        // 0: none
    double humDb = 0.0;             // 50 Hz relative to the carrier, 0: none
    double rumbleDb = 0.0;          // 8 Hz relative to the carrier, 0: none
    double dcOffset = 0.0;
    double crosstalkDb = 0.0;       // each channel leaks into the other, 0: none
    double imbalanceDb = 0.0;       // the right channel this much lower
    bool swapChannels = false;
    bool invertPolarity = false;    // both channels
    bool rightMissing = false;
    std::uint32_t seed = 1;
};

/** Base of the generators: plays a Motion over a medium and writes float stereo. */
class TimecodeSignal
{
public:
    virtual ~TimecodeSignal() = default;

    /** Renders frames of the signal; truth, when given, receives one entry per frame. Returns
        false once the motion is over (the rest is silence). */
    bool render (float* left, float* right, int frames, Truth* truth = nullptr);

    double getSampleRate() const noexcept { return sampleRate; }
    double getPositionMs() const noexcept { return positionMs; }
    double getElapsedSeconds() const noexcept { return static_cast<double> (framesDone) / sampleRate; }

protected:
    TimecodeSignal (double rate, Motion m, Impairments i, double startMs);

    /** The clean carrier at media position ms: left and right before the impairments. */
    virtual void carrierAt (double ms, double& l, double& r) = 0;
    virtual Zone zoneAt (double ms) const = 0;
    virtual double nominalLevel() const { return 1.0; }
    virtual double truthPosition (double ms) const { return ms; }

    double sampleRate;
    Motion motion;
    Impairments impairments;
    double positionMs;

private:
    std::int64_t framesDone = 0;
    size_t stretch = 0;
    double stretchTime = 0.0;
    bool stretchStarted = false;
    std::mt19937 random;
    std::normal_distribution<double> gauss { 0.0, 1.0 };
};

/** The control vinyl: L = a cos phi, R = a sin phi with phi = 2 pi (cycles + 0.5); each
    channel keeps one amplitude per carrier cycle (1.0 for a 1, zeroAmplitude for a 0) and
    changes it at its own falling zero crossing. */
class VinylSignal : public TimecodeSignal
{
public:
    struct Options
    {
        double codeSeconds = 660.0;      // 240 for the 7-inch
        double leadInSeconds = 10.0;
        double leadOutSeconds = 10.0;
        double zeroAmplitude = 0.6;
    };

    VinylSignal (double rate, Motion m, Impairments i, double startMs, Options o);
    VinylSignal (double rate, Motion m, Impairments i = {}, double startMs = 0.0)
        : VinylSignal (rate, std::move (m), i, startMs, Options {}) {}

    /** The bit of carrier cycle n: the code inside, sync words outside. */
    int bitOfCycle (std::int64_t n) const;
    static constexpr double cyclesPerSecond = VinylPositionCode::cyclesPerSecond;

protected:
    void carrierAt (double ms, double& l, double& r) override;
    Zone zoneAt (double ms) const override;

private:
    Options options;
    std::int64_t codeCycles;
};

/** The program's control CD (see CdTimecodeFormat.md): a 3000 Hz quadrature carrier whose
    half cycles carry the frames in their amplitude steps. */
class CdSignal : public TimecodeSignal
{
public:
    static constexpr double imageMs = 1440852.65;
    static constexpr int firstStoredFrame = 0;
    static constexpr int lastFrame = (1 << 18) - 1;

    /** pitchBeyondEnd: past the end of the code the carrier runs at this speed on its own,
        as a player's pitch control would move it. */
    CdSignal (double rate, Motion m, Impairments i = {}, double startMs = 0.0);

    /** Amplitude of the half cycle that ends at crossing q (q = 0 is the first crossing
        after media 0); crossings of even q are the left channel's. */
    double halfCycleAmplitude (std::int64_t q);

    /** The lowest and highest half-cycle amplitude over frames first..last. */
    static void amplitudeRange (int first, int last, double& lowest, double& highest);

protected:
    void carrierAt (double ms, double& l, double& r) override;
    Zone zoneAt (double ms) const override;

private:
    struct Envelope;
    std::shared_ptr<const Envelope> envelope;
    int cachedFrame = -1;
    std::vector<double> cachedAmplitudes;
};

/** The plain 3 kHz sine: speed and direction only. Truth positions are modulo 1800 ms. */
class SineSignal : public TimecodeSignal
{
public:
    SineSignal (double rate, Motion m, Impairments i = {}, double startMs = 0.0)
        : TimecodeSignal (rate, std::move (m), i, startMs) {}

protected:
    void carrierAt (double ms, double& l, double& r) override;
    Zone zoneAt (double) const override { return Zone::code; }
    double truthPosition (double ms) const override;
};

} // namespace velqa::signals
