#include "audio/ReverbUnit.h"

#include "vsp/IIRFilterFactory.h"
#include "vsp/Vsp.h"
#include "xfx/LinearRamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio
{

namespace
{

constexpr int combTunings[ReverbUnit::combCount] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr int allPassTunings[ReverbUnit::allPassCount] = { 556, 441, 341, 225 };
constexpr double defaults[ReverbUnit::parameterCount] = { 0.5, 0.5, 0.75, 0.25, 1.0, 0.0, 0.5, 1.0, 0.0 };

constexpr float fixedInputGain = 0.015f;
constexpr float largestLengthScale = 1.9f;
constexpr double rampMs = 100.0;

enum ChangeFlag : std::uint8_t
{
    combsChanged = 1,
    roomChanged = 2,
    lowPassChanged = 4,
    highPassChanged = 8
};

/** Adds and removes 1 in single precision: values too small to matter become exact zeros
    instead of denormals that would slow the feedback loops down. */
inline float flushed (float x) noexcept
{
    return (x + 1.0f) - 1.0f;
}

int scaledLength (int tuning, int sampleRate) noexcept
{
    return static_cast<int> (static_cast<long long> (tuning) * sampleRate / 44100);
}

float lengthScaleOf (float room) noexcept
{
    return static_cast<float> (1.8 * room + 0.1);
}

double cutoffFrequency (double normalised, int sampleRate) noexcept
{
    return std::min (std::max (normalised, 0.0), 0.9999999999999998) * (sampleRate / 2 - 10) + 10.0;
}

struct Comb
{
    std::unique_ptr<float[]> buffer;
    int size = 0;
    int write = 0;
    int read = 0;
    int delay = 0;
    float feedback = 0.0f;
    float filterStore = 0.0f;
    float damp1 = 0.0f;
    float damp2 = 1.0f;

    /** Off the audio thread. Keeps the content, zero-fills the new room. */
    void grow (int samples)
    {
        if (samples <= size)
            return;
        auto bigger = std::make_unique<float[]> (static_cast<std::size_t> (samples));
        if (size > 0)
            std::memcpy (bigger.get(), buffer.get(), sizeof (float) * static_cast<std::size_t> (size));
        buffer = std::move (bigger);
        size = samples;
    }

    void setDelay (int samples) noexcept
    {
        delay = std::clamp (samples, 0, size);
        read = write - delay;
        if (read < 0)
            read += size;
    }

    float run (float input) noexcept
    {
        const float out = buffer[static_cast<std::size_t> (read)];
        if (++read >= size)
            read = 0;
        filterStore = flushed (filterStore * damp1 + out * damp2);
        buffer[static_cast<std::size_t> (write)] = flushed (input + filterStore * feedback);
        if (++write >= size)
            write = 0;
        return out;
    }
};

struct AllPass
{
    std::unique_ptr<float[]> buffer;
    int capacity = 0;
    int length = 0;
    int index = 0;

    /** Off the audio thread. */
    void setLength (int samples)
    {
        samples = std::max (samples, 1);
        if (samples > capacity)
        {
            buffer = std::make_unique<float[]> (static_cast<std::size_t> (samples));
            capacity = samples;
        }
        length = samples;
        index = 0;
        std::fill (buffer.get(), buffer.get() + capacity, 0.0f);
    }

    float run (float input) noexcept
    {
        const float b = buffer[static_cast<std::size_t> (index)];
        buffer[static_cast<std::size_t> (index)] = flushed (input + b * 0.5f);
        if (++index >= length)
            index = 0;
        return b - input;
    }
};

} // namespace

class ReverbUnit::Model
{
public:
    Model()
    {
        vsp::IIRBandCutDesc hp (vsp::butterworthHighPass, 44100.0, 1, 10.0);
        vsp::IIRBandCutDesc lp (vsp::butterworthLowPass, 44100.0, 1, 22040.0);
        highPass = vsp::createIIRFilter (&hp);
        lowPass = vsp::createIIRFilter (&lp);
        setSampleRate (44100, 0);
    }

    ~Model()
    {
        vsp::deleteIIRFilter (&highPass);
        vsp::deleteIIRFilter (&lowPass);
        vsp::free (scratch);
    }

    /** Off the audio thread (construction and prepare). */
    void setSampleRate (int rate, int blockSize)
    {
        sampleRate = rate;
        designCutFilters();

        for (int k = 0; k < combCount; ++k)
        {
            // Room for the largest room at this rate: the room size never reallocates.
            combs[0][k].grow (static_cast<int> (scaledLength (combTunings[k], rate) * largestLengthScale) + 2);
            combs[1][k].grow (static_cast<int> (scaledLength (combTunings[k] + stereoSpreadSamples, rate) * largestLengthScale) + 2);
            auto& ramp = ramps[k];
            ramp.setSampleRate (rate);
            ramp.setRampTime (static_cast<float> (rampMs));
            ramp.jumpTo (static_cast<float> (combTunings[k]));
        }
        applyRoomSize();

        for (int k = 0; k < allPassCount; ++k)
        {
            allPasses[0][k].setLength (scaledLength (allPassTunings[k], rate));
            allPasses[1][k].setLength (scaledLength (allPassTunings[k] + stereoSpreadSamples, rate));
        }
        applyCombSettings();

        if (blockSize > 0 && blockSize >= scratchCapacity)
        {
            vsp::free (scratch);
            scratch = vsp::malloc_32f (blockSize + 1, 32);
            scratchCapacity = scratch != nullptr ? blockSize + 1 : 0;
        }

        flags.store (0, std::memory_order_relaxed);
        appliedInputGain = targetInputGain();
        appliedDry = dry.load (std::memory_order_relaxed);
        appliedWet1 = wet1();
        appliedWet2 = wet2();
    }

    void raise (std::uint8_t flag) noexcept { flags.fetch_or (flag, std::memory_order_release); }

    float wet1() const noexcept { return wet.load (std::memory_order_relaxed) * (width.load (std::memory_order_relaxed) / 2.0f + 0.5f); }
    float wet2() const noexcept { return wet.load (std::memory_order_relaxed) * (1.0f - width.load (std::memory_order_relaxed)) / 2.0f; }
    bool isFrozen() const noexcept { return freeze.load (std::memory_order_relaxed) >= 0.5f; }
    float targetInputGain() const noexcept { return isFrozen() ? 0.0f : fixedInputGain; }
    float combFeedback() const noexcept { return isFrozen() ? 1.0f : 0.28f * decay.load (std::memory_order_relaxed) + 0.7f; }

    double lowPassHz() const noexcept { return cutoffFrequency (lowPassCutoff.load (std::memory_order_relaxed), sampleRate); }
    double highPassHz() const noexcept { return cutoffFrequency (highPassCutoff.load (std::memory_order_relaxed), sampleRate); }

    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
    {
        const std::uint8_t changes = flags.exchange (0, std::memory_order_acquire);
        if ((changes & combsChanged) != 0)
            applyCombSettings();
        if ((changes & roomChanged) != 0)
            applyRoomSize();
        if ((changes & lowPassChanged) != 0)
            designLowPass();
        if ((changes & highPassChanged) != 0)
            designHighPass();

        const int n = block.getNumSamples();
        if (block.getNumChannels() == 2)
            processStereo (block.getWritePointer (0), block.getWritePointer (1), n);
        else if (block.getNumChannels() == 1)
            processMono (block.getWritePointer (0), n);
    }

    Comb combs[2][combCount];
    AllPass allPasses[2][allPassCount];
    xfx::LinearRamp ramps[combCount];
    int sampleRate = 44100;

    std::atomic<float> decay { 0.75f };
    std::atomic<float> damping { 0.25f };
    std::atomic<float> freeze { 0.0f };
    std::atomic<float> roomSize { 0.5f };
    std::atomic<double> highPassCutoff { 0.0 };
    std::atomic<double> lowPassCutoff { 1.0 };
    std::atomic<float> dry { 0.5f };
    std::atomic<float> wet { 0.5f };
    std::atomic<float> width { 1.0f };

private:
    void applyCombSettings() noexcept
    {
        const bool frozen = isFrozen();
        const float feedback = combFeedback();
        const float damp1 = frozen ? 0.0f : 0.4f * damping.load (std::memory_order_relaxed);
        for (auto& side : combs)
            for (auto& comb : side)
            {
                comb.feedback = feedback;
                comb.damp1 = damp1;
                comb.damp2 = 1.0f - damp1;
            }
    }

    void applyRoomSize() noexcept
    {
        // Only the 0..1 room fits the buffers made for the largest room.
        const float scale = lengthScaleOf (std::clamp (roomSize.load (std::memory_order_relaxed), 0.0f, 1.0f));
        for (int k = 0; k < combCount; ++k)
            ramps[k].setTarget (static_cast<float> (scaledLength (combTunings[k], sampleRate)) * scale);
    }

    void designCutFilters() noexcept
    {
        designLowPass();
        designHighPass();
    }

    void designLowPass() noexcept
    {
        vsp::IIRBandCutDesc desc (vsp::butterworthLowPass, sampleRate, 1, lowPassHz());
        vsp::designIIRFilter (desc);
        if (lowPass != nullptr)
            lowPass->setDesc (desc);
    }

    void designHighPass() noexcept
    {
        vsp::IIRBandCutDesc desc (vsp::butterworthHighPass, sampleRate, 1, highPassHz());
        vsp::designIIRFilter (desc);
        if (highPass != nullptr)
            highPass->setDesc (desc);
    }

    void processStereo (float* left, float* right, int n) noexcept
    {
        if (n <= 0 || n > scratchCapacity)
            return;

        const float gain = targetInputGain();
        vsp::add_32f (scratch, left, right, n);
        if (gain == appliedInputGain)
            vsp::mulConstInPlace_32f (scratch, gain, n);
        else
        {
            // The freeze gate fades over the block instead of cutting the input off.
            const float step = (gain - appliedInputGain) / static_cast<float> (n);
            float g = appliedInputGain;
            for (int i = 0; i < n; ++i, g += step)
                scratch[i] *= g;
            appliedInputGain = gain;
        }
        if (highPass != nullptr)
            highPass->process (scratch, n);
        if (lowPass != nullptr)
            lowPass->process (scratch, n);

        const float dryTarget = dry.load (std::memory_order_relaxed);
        const float wet1Target = wet1();
        const float wet2Target = wet2();
        const float inverse = 1.0f / static_cast<float> (n);
        const float dryStep = (dryTarget - appliedDry) * inverse;
        const float wet1Step = (wet1Target - appliedWet1) * inverse;
        const float wet2Step = (wet2Target - appliedWet2) * inverse;
        float dryGain = appliedDry;
        float wet1Gain = appliedWet1;
        float wet2Gain = appliedWet2;

        for (int i = 0; i < n; ++i)
        {
            const float x = scratch[i];
            float outL = 0.0f;
            float outR = 0.0f;
            for (int k = 0; k < combCount; ++k)
            {
                const float v = ramps[k].next();
                combs[0][k].setDelay (static_cast<int> (v));
                combs[1][k].setDelay (static_cast<int> (v + static_cast<float> (stereoSpreadSamples)));
                outL += combs[0][k].run (x);
                outR += combs[1][k].run (x);
            }
            for (int k = 0; k < allPassCount; ++k)
            {
                outL = allPasses[0][k].run (outL);
                outR = allPasses[1][k].run (outR);
            }

            left[i] = left[i] * dryGain + (outL * wet1Gain + outR * wet2Gain);
            right[i] = right[i] * dryGain + (outL * wet2Gain + outR * wet1Gain);
            dryGain += dryStep;
            wet1Gain += wet1Step;
            wet2Gain += wet2Step;
        }
        appliedDry = dryTarget;
        appliedWet1 = wet1Target;
        appliedWet2 = wet2Target;
    }

    void processMono (float* samples, int n) noexcept
    {
        const float gain = targetInputGain();
        const float dryGain = dry.load (std::memory_order_relaxed);
        const float wetGain = wet1();
        // No glide here: the combs sit at the length the room size gives now.
        for (int k = 0; k < combCount; ++k)
            combs[0][k].setDelay (static_cast<int> (ramps[k].getCurrent()));
        for (int i = 0; i < n; ++i)
        {
            const float x = samples[i];
            const float a = x * gain;
            float out = 0.0f;
            for (auto& comb : combs[0])
                out += comb.run (a);
            for (auto& allPass : allPasses[0])
                out = allPass.run (out);
            samples[i] = out * wetGain + x * dryGain;
        }
    }

    std::atomic<std::uint8_t> flags { 0 };
    vsp::IIRFilter* highPass = nullptr;
    vsp::IIRFilter* lowPass = nullptr;
    float* scratch = nullptr;
    int scratchCapacity = 0;
    float appliedInputGain = fixedInputGain;
    float appliedDry = 0.5f;
    float appliedWet1 = 0.5f;
    float appliedWet2 = 0.0f;
};

//==============================================================================
ReverbUnit::ReverbUnit (int channels) : BusUnit (channels), model (std::make_unique<Model>())
{
    std::copy (std::begin (defaults), std::end (defaults), lastValues);
}

ReverbUnit::~ReverbUnit() = default;

void ReverbUnit::prepare (const UnitSetup& setup)
{
    model->setSampleRate (static_cast<int> (setup.sampleRate), setup.blockSize);
}

void ReverbUnit::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    model->process (block);
}

void ReverbUnit::set (Parameter parameter, double value)
{
    if (parameter < 0 || parameter >= parameterCount)
        return;
    if (hasValue[parameter] && std::fabs (value - lastValues[parameter]) <= 2.220446e-16)
        return;
    hasValue[parameter] = true;
    lastValues[parameter] = value;

    auto& m = *model;
    const auto f = static_cast<float> (value);
    switch (parameter)
    {
        case dryLevel: m.dry.store (f, std::memory_order_relaxed); break;
        case wetLevel: m.wet.store (f, std::memory_order_relaxed); break;
        case stereoSpread: m.width.store (f, std::memory_order_relaxed); break;
        case duration:
            m.decay.store (f, std::memory_order_relaxed);
            m.raise (combsChanged);
            break;
        case damping:
            m.damping.store (f, std::memory_order_relaxed);
            m.raise (combsChanged);
            break;
        case freeze:
            m.freeze.store (f, std::memory_order_relaxed);
            m.raise (combsChanged);
            break;
        case roomSize:
            m.roomSize.store (f, std::memory_order_relaxed);
            m.raise (roomChanged);
            break;
        case lowPassCutoff:
            m.lowPassCutoff.store (value, std::memory_order_relaxed);
            m.raise (lowPassChanged);
            break;
        case highPassCutoff:
            m.highPassCutoff.store (value, std::memory_order_relaxed);
            m.raise (highPassChanged);
            break;
        default: break;
    }
}

double ReverbUnit::get (Parameter parameter) const noexcept
{
    return parameter >= 0 && parameter < parameterCount ? lastValues[parameter] : 0.0;
}

float ReverbUnit::getWet1() const noexcept { return model->wet1(); }
float ReverbUnit::getWet2() const noexcept { return model->wet2(); }
float ReverbUnit::getCombFeedback() const noexcept { return model->combFeedback(); }
double ReverbUnit::getLowPassFrequency() const noexcept { return model->lowPassHz(); }
double ReverbUnit::getHighPassFrequency() const noexcept { return model->highPassHz(); }
int ReverbUnit::getSampleRate() const noexcept { return model->sampleRate; }

int ReverbUnit::getCombBaseLength (int k, bool right) const noexcept
{
    return k >= 0 && k < combCount ? scaledLength (combTunings[k] + (right ? stereoSpreadSamples : 0), model->sampleRate) : 0;
}

int ReverbUnit::getCombDelay (int k, bool right) const noexcept
{
    return k >= 0 && k < combCount ? model->combs[right ? 1 : 0][k].delay : 0;
}

int ReverbUnit::getCombCapacity (int k, bool right) const noexcept
{
    return k >= 0 && k < combCount ? model->combs[right ? 1 : 0][k].size : 0;
}

} // namespace audio
