#include "velqa/engine/player/RubberBandKit.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <vector>

namespace velqa
{

namespace
{
using Stretcher = RubberBand::RubberBandStretcher;

/** The pitch resampler: a Kaiser-windowed sinc of 32 taps (15 before the read position, 16 from
    it on), tabulated at 256 fractional positions and interpolated linearly between them. */
constexpr int tapsBefore = 15;
constexpr int tapsAfter = 16;
constexpr int taps = tapsBefore + 1 + tapsAfter;
constexpr int phases = 256;
/** Frames kept before the read position, for the resampler's left taps. */
constexpr int historyFrames = 32;
/** Input beyond ten blocks and the start-up lookahead that one call may need: the FIFO's
    reserve refilled at a stretch of 0.1. */
constexpr int inputHeadroom = 8192;
/** Stretched frames kept waiting beyond the block (times the stretch when above 1): the
    stretchers deliver in hops, and a block that met an empty FIFO between two would drop out. */
constexpr int reserveFrames = 512;
/** Silence fed per call while padding the start. */
constexpr int silenceFrames = 4096;

/** The audio a primed reset feeds, in start pads. */
constexpr int leadPads = 2;

constexpr double minimumProduct = 0.1;
constexpr double maximumProduct = 10.0;
/** R2 changes its window size, with heap calls inside setTimeRatio, each time the time ratio
    crosses about 0.1885 (a tempo 5.3 times the original at pitch 1); its pitch is pulled so
    that it stays above. */
constexpr double minimumFasterProduct = 0.19;
/** Both engines treat a time ratio of exactly 1 (R3 anything within about 1e-9 of it) as a
    special case with its own hop and phase handling: entering or leaving it punched a hole of
    about 12 ms at -12 dB into a steady tone (R2 also changes its hop when the ratio crosses 1).
    Within this band of 1 the ratio handed over is 1 plus or minus the band, chosen block by
    block so that the frames made never drift from the true ratio by more than a fraction of
    one frame. */
constexpr double unityBand = 1.0e-5;

double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 40; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

/** Row p (for a position p / phases past the read frame) holds the weights of the frames from
    read - tapsBefore on; each row sums to 1, so that a steady level passes unchanged. The pass
    band reaches 90 % of the Nyquist frequency. */
const std::vector<float>& resamplerKernel()
{
    static const std::vector<float> table = [] {
        constexpr double cutoff = 0.9;
        constexpr double beta = 8.0;
        const double halfWidth = tapsAfter + 1.0;
        std::vector<float> t (static_cast<size_t> ((phases + 1) * taps), 0.0f);
        for (int p = 0; p <= phases; ++p)
        {
            const double fraction = static_cast<double> (p) / phases;
            double sum = 0.0;
            std::vector<double> row (taps, 0.0);
            for (int j = 0; j < taps; ++j)
            {
                const double x = (j - tapsBefore) - fraction;
                const double r = x / halfWidth;
                if (std::abs (r) >= 1.0)
                    continue;
                const double arg = juce::MathConstants<double>::pi * cutoff * x;
                const double sinc = x == 0.0 ? 1.0 : std::sin (arg) / arg;
                row[static_cast<size_t> (j)] = cutoff * sinc * besselI0 (beta * std::sqrt (1.0 - r * r)) / besselI0 (beta);
                sum += row[static_cast<size_t> (j)];
            }
            for (int j = 0; j < taps; ++j)
                t[static_cast<size_t> (p * taps + j)] = static_cast<float> (row[static_cast<size_t> (j)] / sum);
        }
        return t;
    }();
    return table;
}
/** Rubber Band for a kit of this mode (faster unless finer or finerShort, written back), or null
    for a channel count or rate create() refuses. */
std::unique_ptr<Stretcher> makeStretcher (int channels, float sampleRate, int& mode)
{
    if (channels < 1 || channels > 2 || ! (sampleRate >= 8000.0f && sampleRate <= 192000.0f))
        return nullptr;

    // Real time, one thread. R2's default crisp transients reset phases often enough to pull a
    // steady tone off its pitch (440 Hz came out between 434 and 447 Hz at speeds from 0.5 to
    // 1.5); mixed transients keep the tone and still sharpen the attacks above the bass.
    if (mode != RubberBandKit::finer && mode != RubberBandKit::finerShort)
        mode = RubberBandKit::faster;
    Stretcher::Options options = Stretcher::OptionProcessRealTime | Stretcher::OptionThreadingNever;
    if (mode == RubberBandKit::faster)
        options |= Stretcher::OptionEngineFaster | Stretcher::OptionTransientsMixed;
    else
        options |= Stretcher::OptionEngineFiner | (mode == RubberBandKit::finerShort ? Stretcher::OptionWindowShort : 0);

    return std::make_unique<Stretcher> (static_cast<size_t> (std::lround (sampleRate)), static_cast<size_t> (channels),
                                        options, 1.0, 1.0);
}

/** The input beyond one block's worth that the kit keeps room for: twice the stretcher's
    lookahead and a margin. */
int headroomOf (const Stretcher& stretcher)
{
    return 2 * static_cast<int> (stretcher.getSamplesRequired()) + inputHeadroom;
}

int framesForStretch (int blockSize, float extremeStretch, int headroom) noexcept
{
    // The stretcher gives stretch x pitch output frames per input frame and the resampler
    // reads pitch of them per output frame: block / stretch input frames, whatever the pitch.
    const double stretchOnly = std::max (static_cast<double> (extremeStretch), minimumProduct);
    return static_cast<int> (std::ceil (blockSize / stretchOnly)) + headroom;
}
} // namespace

std::unique_ptr<RubberBandKit> RubberBandKit::create (int blockSize, int channels, float sampleRate, int mode)
{
    if (blockSize < 1)
        return nullptr;

    try
    {
        auto stretcher = makeStretcher (channels, sampleRate, mode);
        if (stretcher == nullptr)
            return nullptr;
        return std::unique_ptr<RubberBandKit> (
            new RubberBandKit (std::move (stretcher), blockSize, channels, mode));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

int RubberBandKit::maxInputFor (int blockSize, int channels, float sampleRate, int mode)
{
    if (blockSize < 1)
        return 0;

    // One bare stretcher per format tells its lookahead (the same for every instance of it); it
    // is not warmed up and goes at once.
    static std::mutex guard;
    static std::map<std::tuple<int, int, float>, int> headrooms;
    const std::lock_guard<std::mutex> hold (guard);
    const auto checkedMode = mode != finer && mode != finerShort ? static_cast<int> (faster) : mode;
    const auto key = std::make_tuple (channels, checkedMode, sampleRate);
    auto found = headrooms.find (key);
    if (found == headrooms.end())
    {
        try
        {
            const auto stretcher = makeStretcher (channels, sampleRate, mode);
            if (stretcher == nullptr)
                return 0;
            found = headrooms.emplace (key, headroomOf (*stretcher)).first;
        }
        catch (const std::bad_alloc&)
        {
            return 0;
        }
    }
    return framesForStretch (blockSize, static_cast<float> (minimumProduct), found->second);
}

RubberBandKit::RubberBandKit (std::unique_ptr<Stretcher> s, int block, int channelCount, int kitMode)
    : stretcher (std::move (s)), blockSize (block), channels (channelCount), mode (kitMode),
      minimumRatio (kitMode == faster ? minimumFasterProduct : minimumProduct)
{
    lookahead = 2 * static_cast<int> (stretcher->getSamplesRequired());
    headroom = headroomOf (*stretcher);
    maxInput = maxFramesNeeded (0.1f, 1.0f);
    // Past this size process() would grow the stretcher's buffers; the kit never feeds more.
    stretcher->setMaxProcessSize (static_cast<size_t> (maxInput));

    fifo.setSize (channels, historyFrames + 2 * maxInput);
    silence.setSize (channels, silenceFrames);
    silence.clear();
    scratch.setSize (channels, silenceFrames);
    kernel = resamplerKernel().data();

    // R2 grows its output buffers the first time it stretches far (a ratio of 5 or 10): that
    // happens here, once, rather than on the audio thread.
    // The ratios are handed over here, off the audio thread: R2 reconfigures (with heap calls)
    // on a change of ratio, and these are the first.
    timeRatio = handedRatio = maximumProduct;
    stretcher->setTimeRatio (maximumProduct);
    for (int i = 0; i < 4; ++i)
    {
        feed (silence.getArrayOfReadPointers(), silenceFrames);
        readIndex = writeIndex = historyFrames;
    }
    timeRatio = 1.0;
    unityError = 0.0;
    for (const double side : { 1.0 - unityBand, 1.0 + unityBand })
        stretcher->setTimeRatio (handedRatio = side);
    reset();
    preferredLead = leadPads * static_cast<int> (stretcher->getPreferredStartPad());
}

RubberBandKit::~RubberBandKit() = default;

int RubberBandKit::maxFramesNeeded (float extremeStretch, float) const noexcept
{
    return framesForStretch (blockSize, extremeStretch, headroom);
}

void RubberBandKit::setStretchAndPitch (float newStretch, float& newPitch) noexcept
{
    if (! (newStretch > 0.0f) || ! std::isfinite (newStretch) || ! (newPitch > 0.0f) || ! std::isfinite (newPitch))
    {
        newPitch = static_cast<float> (pitch);
        return;
    }

    const double product = static_cast<double> (newStretch) * newPitch;
    if (product < minimumRatio)
        newPitch = static_cast<float> (minimumRatio / newStretch);
    else if (product > maximumProduct)
        newPitch = static_cast<float> (maximumProduct / newStretch);

    if (newStretch == stretch && newPitch == pitch)
        return;

    stretch = newStretch;
    pitch = newPitch;
    timeRatio = std::clamp (stretch * pitch, minimumRatio, maximumProduct);
}

void RubberBandKit::applyTimeRatio (int inputFrames) noexcept
{
    double handed = timeRatio;
    if (std::abs (timeRatio - 1.0) < unityBand)
    {
        // R2 changes its hop on each side of 1, so it stays above; R3 with its short window,
        // primed at 1 and then taking a ratio away from it, dips a steady tone by 9 dB when the
        // priming crossed 1, so it stays above while it is primed. R3 alternates and keeps the
        // count of frames made exact.
        handed = mode == faster || (mode == finerShort && priming) || unityError < 0.0 ? 1.0 + unityBand : 1.0 - unityBand;
        unityError += inputFrames * (handed - timeRatio);
    }
    else
    {
        unityError = 0.0;
    }

    if (handed != handedRatio)
    {
        handedRatio = handed;
        stretcher->setTimeRatio (handed);
    }
}

int RubberBandKit::waiting() const noexcept
{
    const int held = std::max (0, stretcher->available() - dropFrames);
    return writeIndex - readIndex + held;
}

int RubberBandKit::framesNeeded (int outputFrames) const noexcept
{
    if (outputFrames <= 0)
        return 0;

    int needed = outputFrames;
    if (pitch != 1.0)
        needed = static_cast<int> (std::ceil (outputFrames * pitch + fraction)) + tapsAfter + 1;

    const double ratio = std::clamp (stretch * pitch, minimumRatio, maximumProduct);
    const int deficit = needed + static_cast<int> (std::ceil (reserveFrames * std::max (1.0, ratio))) - waiting();
    if (deficit <= 0)
        return 0;

    const auto input = static_cast<int> (std::ceil (deficit / ratio)) + primeFrames;
    const auto required = static_cast<int> (stretcher->getSamplesRequired());
    return std::min (std::max (input, required), maxInput);
}

void RubberBandKit::reset (const float* const* lead, int leadFrames) noexcept
{
    // The ratio goes first: the stretcher would otherwise glide to it from the last one, and
    // its start pad and delay depend on it.
    unityError = 0.0;
    applyTimeRatio (0);
    stretcher->reset();
    fifo.clear (0, historyFrames);
    readIndex = writeIndex = historyFrames;
    dropFrames = 0;
    fraction = 0.0;
    inputPosition = 0;
    unityError = 0.0;

    // A pad before the first input, and the start delay dropped from the output, put output
    // frame k at input frame k / stretch. The pad is silence, or ends in the audio before the
    // input when there is some.
    dropFrames = static_cast<int> (stretcher->getStartDelay());
    priming = true;
    primeFrames = lookahead;
    const auto pad = static_cast<int> (stretcher->getPreferredStartPad());
    leadFrames = lead == nullptr ? 0 : std::clamp (leadFrames, 0, preferredLead);
    // Audio beyond the pad fills the stretcher's first windows, which the pad alone leaves
    // half empty (a dip of a dB or two at the start); its output is dropped with the delay.
    dropFrames += std::max (0, leadFrames - pad);
    for (int silent = pad - leadFrames; silent > 0;)
    {
        const int n = std::min (silent, silenceFrames);
        feed (silence.getArrayOfReadPointers(), n);
        silent -= n;
    }
    if (leadFrames > 0)
        feed (lead, leadFrames);
}

void RubberBandKit::feed (const float* const* input, int frames) noexcept
{
    int done = 0;
    while (done < frames)
    {
        const int n = std::min (frames - done, maxInput);
        const float* pointers[2] = { input[0] + done, channels > 1 ? input[1] + done : nullptr };
        applyTimeRatio (n);
        stretcher->process (pointers, static_cast<size_t> (n), false);
        done += n;
        pull();
    }
}

void RubberBandKit::pull() noexcept
{
    for (;;)
    {
        const int available = stretcher->available();
        if (available <= 0)
            return;

        if (dropFrames > 0)
        {
            const int n = std::min ({ available, dropFrames, scratch.getNumSamples() });
            stretcher->retrieve (scratch.getArrayOfWritePointers(), static_cast<size_t> (n));
            dropFrames -= n;
            framesMade += n;
            continue;
        }

        if (writeIndex == fifo.getNumSamples())
            compact();
        const int space = fifo.getNumSamples() - writeIndex;
        if (space <= 0)
            return; // the rest waits in the stretcher

        const int n = std::min (available, space);
        float* pointers[2] = { fifo.getWritePointer (0, writeIndex),
                               channels > 1 ? fifo.getWritePointer (1, writeIndex) : nullptr };
        const auto made = static_cast<int> (stretcher->retrieve (pointers, static_cast<size_t> (n)));
        writeIndex += made;
        framesMade += made;
    }
}

void RubberBandKit::compact() noexcept
{
    const int keepFrom = readIndex - historyFrames;
    if (keepFrom <= 0)
        return;

    for (int c = 0; c < channels; ++c)
    {
        auto* data = fifo.getWritePointer (c);
        std::memmove (data, data + keepFrom, static_cast<size_t> (writeIndex - keepFrom) * sizeof (float));
    }
    readIndex -= keepFrom;
    writeIndex -= keepFrom;
}

int RubberBandKit::resample (float* const* output, int outputFrames) noexcept
{
    int k = 0;
    for (; k < outputFrames; ++k)
    {
        if (readIndex + tapsAfter >= writeIndex)
            break;

        const double position = fraction * phases;
        const auto row = static_cast<int> (position);
        const auto between = static_cast<float> (position - row);
        const float* first = kernel + row * taps;
        const float* second = first + taps;
        for (int c = 0; c < channels; ++c)
        {
            const float* x = fifo.getReadPointer (c, readIndex - tapsBefore);
            float a = 0.0f, b = 0.0f;
            for (int j = 0; j < taps; ++j)
            {
                a += first[j] * x[j];
                b += second[j] * x[j];
            }
            output[c][k] = a + between * (b - a);
        }

        fraction += pitch;
        const auto whole = static_cast<int> (fraction);
        readIndex += whole;
        fraction -= whole;
    }
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::clear (output[c] + k, outputFrames - k);
    readIndex = std::min (readIndex, writeIndex);
    return outputFrames - k;
}

void RubberBandKit::feedAhead (const float* const* input, int inputFrames) noexcept
{
    if (inputFrames <= 0 || inputFrames > maxInput)
        return;
    feed (input, inputFrames);
    inputPosition += inputFrames;
    primeFrames = std::max (0, primeFrames - inputFrames);
    compact();
}

void RubberBandKit::skipAhead (int frames) noexcept
{
    pull();
    while (frames > 0)
    {
        const int n = std::min (frames, writeIndex - readIndex);
        if (n <= 0)
            break;
        readIndex += n;
        frames -= n;
        compact();
        pull();
    }
    fraction = 0.0;
    primeFrames = 0;
}

int RubberBandKit::process (const float* const* input, int inputFrames, float* const* output, int outputFrames) noexcept
{
    if (inputFrames > maxInput || outputFrames < 0)
        return 1;
    priming = false;

    if (inputFrames > 0)
    {
        feed (input, inputFrames);
        inputPosition += inputFrames;
        primeFrames = std::max (0, primeFrames - inputFrames);
    }
    pull();

    if (pitch == 1.0 && fraction != 0.0)
    {
        // Back at pitch 1: the resampler's position snaps to the nearer frame.
        if (fraction >= 0.5 && readIndex < writeIndex)
            ++readIndex;
        fraction = 0.0;
    }

    if (pitch == 1.0)
    {
        const int n = std::min (outputFrames, writeIndex - readIndex);
        for (int c = 0; c < channels; ++c)
        {
            juce::FloatVectorOperations::copy (output[c], fifo.getReadPointer (c, readIndex), n);
            juce::FloatVectorOperations::clear (output[c] + n, outputFrames - n);
        }
        readIndex += n;
        shortFrames += outputFrames - n;
    }
    else
    {
        shortFrames += resample (output, outputFrames);
    }

    compact();
    return 0;
}

} // namespace velqa
