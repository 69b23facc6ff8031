#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include "velqa/engine/external_control/CdTimecodeFormat.h"
#include "velqa/engine/external_control/VinylPositionCode.h"

#include <cstddef>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velqa::signals
{

namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;

std::int64_t floorToInt (double v) { return static_cast<std::int64_t> (std::floor (v)); }
double fraction (double v) { return v - std::floor (v); }
} // namespace

//==============================================================================
Motion Motion::constant (double speed, double seconds)
{
    Motion m;
    m.thenConstant (speed, seconds);
    return m;
}

Motion& Motion::thenConstant (double speed, double seconds) { return thenRamp (speed, speed, seconds); }

Motion& Motion::thenRamp (double from, double to, double seconds)
{
    Stretch s;
    s.seconds = seconds;
    s.speedFrom = from;
    s.speedTo = to;
    return then (s);
}

Motion& Motion::thenScratch (double base, double amplitude, double hz, double seconds)
{
    Stretch s;
    s.seconds = seconds;
    s.speedFrom = s.speedTo = base;
    s.scratchAmplitude = amplitude;
    s.scratchHz = hz;
    return then (s);
}

Motion& Motion::thenLift (double seconds)
{
    Stretch s;
    s.seconds = seconds;
    s.speedFrom = s.speedTo = 0.0;
    s.lifted = true;
    return then (s);
}

Motion& Motion::thenDrop (double toMs, double speed, double seconds)
{
    Stretch s;
    s.seconds = seconds;
    s.speedFrom = s.speedTo = speed;
    s.drop = true;
    s.dropToMs = toMs;
    return then (s);
}

double Motion::totalSeconds() const
{
    double t = 0.0;
    for (const auto& s : stretches)
        t += s.seconds;
    return t;
}

//==============================================================================
TimecodeSignal::TimecodeSignal (double rate, Motion m, Impairments i, double startMs)
    : sampleRate (rate), motion (std::move (m)), impairments (i), positionMs (startMs), random (i.seed)
{
}

bool TimecodeSignal::render (float* left, float* right, int frames, Truth* truth)
{
    const auto& imp = impairments;
    const double gain = std::pow (10.0, imp.levelDb / 20.0);
    const double carrierRms = nominalLevel() * gain / std::sqrt (2.0);
    const double noiseSigma = imp.noiseSnrDb != 0.0 ? carrierRms * std::pow (10.0, -imp.noiseSnrDb / 20.0) : 0.0;
    const double hum = imp.humDb != 0.0 ? gain * std::pow (10.0, imp.humDb / 20.0) : 0.0;
    const double rumble = imp.rumbleDb != 0.0 ? gain * std::pow (10.0, imp.rumbleDb / 20.0) : 0.0;
    const double crosstalk = imp.crosstalkDb != 0.0 ? std::pow (10.0, imp.crosstalkDb / 20.0) : 0.0;
    const double imbalance = std::pow (10.0, -imp.imbalanceDb / 20.0);
    bool running = true;

    for (int i = 0; i < frames; ++i)
    {
        const double t = static_cast<double> (framesDone) / sampleRate;
        while (stretch < motion.stretches.size() && stretchTime >= motion.stretches[stretch].seconds)
        {
            stretchTime -= motion.stretches[stretch].seconds;
            ++stretch;
            stretchStarted = false;
        }

        double speed = 0.0;
        bool silent = true;
        if (stretch < motion.stretches.size())
        {
            const auto& s = motion.stretches[stretch];
            if (! stretchStarted)
            {
                stretchStarted = true;
                if (s.drop)
                    positionMs = s.dropToMs;
            }
            const double u = s.seconds > 0.0 ? stretchTime / s.seconds : 0.0;
            speed = s.speedFrom + (s.speedTo - s.speedFrom) * u
                  + s.scratchAmplitude * std::sin (twoPi * s.scratchHz * stretchTime);
            if (motion.wowAndFlutter)
                speed *= 1.0 + 0.002 * std::sin (twoPi * 0.55 * t) + 0.0005 * std::sin (twoPi * 8.0 * t);
            silent = s.lifted;
        }
        else
        {
            running = false;
        }

        double l = 0.0, r = 0.0;
        if (! silent)
            carrierAt (positionMs, l, r);

        if (truth != nullptr)
            truth[i] = { truthPosition (positionMs), silent ? 0.0 : speed, silent ? Zone::silence : zoneAt (positionMs) };

        if (! silent)
            positionMs += speed * 1000.0 / sampleRate;

        l *= gain;
        r *= gain;
        if (noiseSigma > 0.0)
        {
            l += noiseSigma * gauss (random);
            r += noiseSigma * gauss (random);
        }
        if (hum > 0.0)
        {
            const double h = hum * std::sin (twoPi * 50.0 * t);
            l += h;
            r += h;
        }
        if (rumble > 0.0)
        {
            l += rumble * std::sin (twoPi * 8.0 * t);
            r += rumble * std::sin (twoPi * 8.0 * t + 0.7);
        }
        l += imp.dcOffset;
        r += imp.dcOffset;
        if (crosstalk > 0.0)
        {
            const double l0 = l;
            l += crosstalk * r;
            r += crosstalk * l0;
        }
        r *= imbalance;
        if (imp.swapChannels)
            std::swap (l, r);
        if (imp.invertPolarity)
        {
            l = -l;
            r = -r;
        }
        if (imp.rightMissing)
            r = 0.0;

        left[i] = static_cast<float> (l);
        right[i] = static_cast<float> (r);
        ++framesDone;
        stretchTime += 1.0 / sampleRate;
    }
    return running;
}

//==============================================================================
VinylSignal::VinylSignal (double rate, Motion m, Impairments i, double startMs, Options o)
    : TimecodeSignal (rate, std::move (m), i, startMs), options (o),
      codeCycles (static_cast<std::int64_t> (std::llround (o.codeSeconds * cyclesPerSecond)))
{
    VinylPositionCode::get();
}

int VinylSignal::bitOfCycle (std::int64_t n) const
{
    if (n >= 0 && n < codeCycles && n < VinylPositionCode::bitCount)
        return VinylPositionCode::get().bit (static_cast<int> (n));

    // The sync zones: the 23 words one after the other, aligned on multiples of 24 cycles.
    const std::int64_t word = n >= 0 ? n / 24 : -((-n + 23) / 24);
    const int bit = static_cast<int> (n - word * 24);
    const int k = static_cast<int> (((word % 23) + 23) % 23);
    return static_cast<int> ((VinylPositionCode::syncWord (k) >> bit) & 1u);
}

void VinylSignal::carrierAt (double ms, double& l, double& r)
{
    const double c = ms * cyclesPerSecond / 1000.0;
    const double aL = bitOfCycle (floorToInt (c + 0.25)) ? 1.0 : options.zeroAmplitude;
    const double aR = bitOfCycle (floorToInt (c)) ? 1.0 : options.zeroAmplitude;
    const double phase = twoPi * fraction (c + 0.5);
    l = aL * std::cos (phase);
    r = aR * std::sin (phase);
}

Zone VinylSignal::zoneAt (double ms) const
{
    const double c = ms * cyclesPerSecond / 1000.0;
    if (c < 0.0)
        return Zone::leadIn;
    return c < static_cast<double> (codeCycles) ? Zone::code : Zone::leadOut;
}

//==============================================================================
// The CD's half-cycle amplitudes: a log envelope that the symbols step up and down, with a
// slow common drift (the same factor on both channels) that a controller steers so that the
// amplitude stays within [0.25, 1], helped by the marker's two steering steps. The drift changes
// by at most 0.008 per half cycle: the decoder's normalisation by the other channel's recent
// ratios takes it out but for 4 x 0.008 (3 %), well inside its 5 % symbol tolerance.
struct CdSignal::Envelope
{
    static constexpr int perFrame = CdTimecodeFormat::frameCrossings;
    static constexpr double centre = -0.6931471805599453;   // log 0.5
    static constexpr double maximumDrift = 0.15;
    static constexpr double driftStep = 0.008;
    static constexpr int lookahead = 10;
    static constexpr double maximumSteer = 0.5;
    static constexpr double minimumSteer = 0.15;

    std::vector<double> startLog, startDrift;

    static void steps (int frame, std::array<double, perFrame>& out)
    {
        const double up = -std::log (CdTimecodeFormat::stepRatio);
        const auto symbols = CdTimecodeFormat::encode (static_cast<std::uint32_t> (frame));
        out.fill (0.0);
        for (int k = 0; k < CdTimecodeFormat::dataSymbols; ++k)
            out[static_cast<std::size_t> (1 + 2 * k)] = symbols[static_cast<std::size_t> (k)] ? -up : up;
    }

    /** One frame from its start state; amplitudes may be null. */
    static void run (int frame, double& logE, double& drift, double* amplitudes)
    {
        std::array<double, 2 * perFrame> s {};
        std::array<double, perFrame> a {}, b {};
        steps (frame, a);
        steps (std::min (frame + 1, CdSignal::lastFrame), b);
        std::copy (a.begin(), a.end(), s.begin());
        std::copy (b.begin(), b.end(), s.begin() + perFrame);
        std::array<double, 2 * perFrame + 1> sums {};
        for (std::size_t k = 0; k < s.size(); ++k)
            sums[k + 1] = sums[k] + s[k];

        for (int j = 0; j < perFrame; ++j)
        {
            double step = s[static_cast<size_t> (j)];
            const int halfCycle = (j - 1) / 2;
            const double future = sums[static_cast<size_t> (j + lookahead)] - sums[static_cast<size_t> (j)];
            if (j % 2 == 1 && (halfCycle == 34 || halfCycle == 37))
            {
                // The marker's steering steps: any size, but never so small that they read as
                // unchanged, which only the two half cycles between them may.
                step = std::clamp (-(logE + drift * lookahead + future * 0.5 - centre), -maximumSteer, maximumSteer);
                if (std::abs (step) < minimumSteer)
                    step = step >= 0.0 ? minimumSteer : -minimumSteer;
            }

            const double target = std::clamp (-(logE + future - centre) / lookahead, -maximumDrift, maximumDrift);
            drift += std::clamp (target - drift, -driftStep, driftStep);
            logE += drift + step;
            if (amplitudes != nullptr)
                amplitudes[j] = std::exp (logE);
        }
    }

    Envelope()
    {
        const int frames = CdSignal::lastFrame + 1;
        startLog.resize (static_cast<std::size_t> (frames));
        startDrift.resize (static_cast<std::size_t> (frames));
        double logE = centre, drift = 0.0;
        for (int k = 0; k < frames; ++k)
        {
            startLog[static_cast<std::size_t> (k)] = logE;
            startDrift[static_cast<std::size_t> (k)] = drift;
            run (k, logE, drift, nullptr);
        }
    }

    static std::shared_ptr<const Envelope> get()
    {
        static const auto shared = std::make_shared<const Envelope>();
        return shared;
    }
};

CdSignal::CdSignal (double rate, Motion m, Impairments i, double startMs)
    : TimecodeSignal (rate, std::move (m), i, startMs), envelope (Envelope::get()),
      cachedAmplitudes (static_cast<std::size_t> (Envelope::perFrame))
{
}

double CdSignal::halfCycleAmplitude (std::int64_t q)
{
    const std::int64_t global = q + static_cast<std::int64_t> (CdTimecodeFormat::firstFrame + 1) * Envelope::perFrame;
    if (global < 0 || global >= static_cast<std::int64_t> (lastFrame + 1) * Envelope::perFrame)
        return 0.5;
    const int frame = static_cast<int> (global / Envelope::perFrame);
    if (frame != cachedFrame)
    {
        double logE = envelope->startLog[static_cast<std::size_t> (frame)];
        double drift = envelope->startDrift[static_cast<std::size_t> (frame)];
        Envelope::run (frame, logE, drift, cachedAmplitudes.data());
        cachedFrame = frame;
    }
    return cachedAmplitudes[static_cast<std::size_t> (global % Envelope::perFrame)];
}

void CdSignal::amplitudeRange (int first, int last, double& lowest, double& highest)
{
    const auto e = Envelope::get();
    std::array<double, Envelope::perFrame> a {};
    lowest = 1.0e9;
    highest = 0.0;
    for (int k = std::max (first, 0); k <= std::min (last, lastFrame); ++k)
    {
        double logE = e->startLog[static_cast<std::size_t> (k)], drift = e->startDrift[static_cast<std::size_t> (k)];
        Envelope::run (k, logE, drift, a.data());
        lowest = std::min (lowest, *std::min_element (a.begin(), a.end()));
        highest = std::max (highest, *std::max_element (a.begin(), a.end()));
    }
}

void CdSignal::carrierAt (double ms, double& l, double& r)
{
    // Crossing q lies at cycle (q + 0.5) / 4; each channel's half cycle is the one that ends
    // at its next crossing (even q: left, odd q: right).
    const double c = ms * CdTimecodeFormat::carrierHz / 1000.0;
    const double quarter = 4.0 * c - 0.5;
    std::int64_t next = static_cast<std::int64_t> (std::ceil (quarter));
    const std::int64_t nextLeft = next % 2 == 0 ? next : next + 1;
    const std::int64_t nextRight = next % 2 != 0 ? next : next + 1;
    const double phase = twoPi * fraction (c + 0.125);
    l = halfCycleAmplitude (nextLeft) * std::cos (phase);
    r = halfCycleAmplitude (nextRight) * std::sin (phase);
}

Zone CdSignal::zoneAt (double ms) const
{
    if (ms < 0.0)
        return Zone::leadIn;
    return ms < imageMs ? Zone::code : Zone::leadOut;
}

//==============================================================================
void SineSignal::carrierAt (double ms, double& l, double& r)
{
    const double phase = twoPi * fraction (ms * CdTimecodeFormat::carrierHz / 1000.0);
    l = 0.5 * std::cos (phase);
    r = 0.5 * std::sin (phase);
}

double SineSignal::truthPosition (double ms) const
{
    const double m = std::fmod (ms, 1800.0);
    return m < 0.0 ? m + 1800.0 : m;
}

} // namespace velqa::signals
