#include "xfx/CatalogueDsps.h"
#include "xfx/LinearRamp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace xfx
{

namespace
{

constexpr int parameterCount = 6;
constexpr int maxStages = 10;

constexpr DspParameterSpec specs[parameterCount] = {
    { 2, 0, "Wet/Dry mix", 0.0f, 0.0f, 0.0f }, { 0, 0, "", 0.0f, 0.0f, 0.0f },
    { 1, 1, "Freq", 65.0f, 35.0f, 8000.0f },   { 3, 0, "Rez", 0.5f, 0.1f, 1.0f },
    { 1, 0, "Stages", 4.0f, 1.0f, 10.0f },     { 2, 0, "Spread", 0.0f, 0.0f, 50.0f },
};

/** One second-order section with a memory per channel. */
struct BiquadStage
{
    double a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
    double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};

    double run (double u, int c) noexcept
    {
        const double y = b0 * u + b1 * x1[c] + b2 * x2[c] - a1 * y1[c] - a2 * y2[c];
        x2[c] = x1[c];
        x1[c] = u;
        y2[c] = y1[c];
        y1[c] = y;
        return y;
    }
};

struct HiPassState
{
    double sampleRate = 44100.0;
    int stageCount = 4;
    BiquadStage stages[maxStages];
    LinearRamp mix;
    LinearRamp frequency;
};

HiPassState* stateOf (DspInstance* instance) noexcept
{
    return instance != nullptr ? static_cast<HiPassState*> (instance->state) : nullptr;
}

float load (const DspInstance* instance, int index) noexcept
{
    return instance->values[index].load (std::memory_order_relaxed);
}

/** The ten stage records bound the count, whatever the caller asks. */
int stageCountOf (float value) noexcept
{
    if (! (value >= 1.0f))
        return 1;
    return value >= static_cast<float> (maxStages) ? maxStages : static_cast<int> (value);
}

void design (DspInstance* instance) noexcept
{
    auto* s = stateOf (instance);
    const int n = s->stageCount;
    const double frequency = load (instance, 2);
    const double q = (12.0 / n) * static_cast<double> (load (instance, 3));
    const double spread = load (instance, 5);
    for (int i = 0; i < n; ++i)
    {
        const double f = HiPassDsp::stageFrequency (frequency, spread, n, i);
        const double w = 6.283185307179586 * f / s->sampleRate;
        const double c = std::cos (w);
        const double alpha = q == 0.0 ? 0.0 : std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        auto& stage = s->stages[i];
        stage.b0 = stage.b2 = (1.0 + c) / 2.0 / a0;
        stage.b1 = -(1.0 + c) / a0;
        stage.a1 = -2.0 * c / a0;
        stage.a2 = (1.0 - alpha) / a0;
    }
}

void resetStages (HiPassState* s) noexcept
{
    for (auto& stage : s->stages)
        stage = BiquadStage {};
}

void activate (DspInstance* instance, int on, const float* values)
{
    auto* s = stateOf (instance);
    if (s == nullptr)
        return;
    if (on == 0)
    {
        resetStages (s);
        instance->active = 0;
        return;
    }
    if (instance->active != 0)
        return;
    if (values != nullptr)
        for (int i = 0; i < parameterCount; ++i)
            instance->values[i].store (values[i], std::memory_order_relaxed);
    s->stageCount = stageCountOf (load (instance, 4));
    s->mix.jumpTo (load (instance, 0));
    s->frequency.jumpTo (load (instance, 2));
    design (instance);
    instance->active = 1;
}

void setParameter (DspInstance* instance, int index, float value)
{
    auto* s = stateOf (instance);
    if (s == nullptr || index < 0 || index >= parameterCount)
        return;
    instance->values[index].store (value, std::memory_order_relaxed);
    if (index == 4)
        s->stageCount = stageCountOf (value);
    if (index == 3 || index == 4 || index == 5)
        design (instance);
}

int setFilter (DspInstance* instance, float frequency, float resonance, float spread)
{
    if (stateOf (instance) == nullptr)
        return 0;
    instance->values[2].store (frequency, std::memory_order_relaxed);
    instance->values[3].store (resonance, std::memory_order_relaxed);
    instance->values[5].store (spread, std::memory_order_relaxed);
    design (instance);
    return 1;
}

void runFrame (DspInstance* instance, HiPassState* s, float* frame, int processed) noexcept
{
    const float previous = load (instance, 2);
    const float frequency = s->frequency.next();
    instance->values[2].store (frequency, std::memory_order_relaxed);
    if (frequency != previous)
        design (instance);

    double wet[2] {};
    for (int c = 0; c < processed; ++c)
    {
        double y = frame[c];
        for (int i = 0; i < s->stageCount; ++i)
            y = s->stages[i].run (y, c);
        wet[c] = y;
    }
    const double m = s->mix.next();
    for (int c = 0; c < processed; ++c)
        frame[c] = static_cast<float> (m * wet[c] + (1.0 - m) * static_cast<double> (frame[c]));
}

int process (DspInstance* instance, float* buffer, int frames, int) ZINDO_REALTIME
{
    auto* s = stateOf (instance);
    if (s == nullptr || buffer == nullptr || instance->active == 0)
        return 0;
    if (frames <= 0)
        return frames;
    s->mix.setTarget (load (instance, 0));
    s->frequency.setRampLength (frames);
    s->frequency.setTarget (load (instance, 2));
    const int channels = std::max (1, instance->channels);
    const int processed = std::min (channels, 2);
    for (int f = 0; f < frames; ++f)
        runFrame (instance, s, buffer + static_cast<std::ptrdiff_t> (f) * channels, processed);
    return frames;
}

void processFrame (DspInstance* instance, float* frame) ZINDO_REALTIME
{
    auto* s = stateOf (instance);
    if (s == nullptr || frame == nullptr || instance->active == 0)
        return;
    s->mix.setTarget (load (instance, 0));
    s->frequency.setRampLength (1);
    s->frequency.setTarget (load (instance, 2));
    runFrame (instance, s, frame, std::clamp (instance->channels, 1, 2));
}

void getParameterText (DspInstance*, int index, float value, char* buffer)
{
    if (buffer != nullptr)
        std::snprintf (buffer, 50, index == 2 ? "%fHz" : "%f", static_cast<double> (value));
}

const DspInstance* getTemplate();

DspInstance* create (int rate, int channels, float tempo)
{
    auto* instance = makeDspInstance<HiPassState> (*getTemplate(), rate, channels, tempo);
    if (instance == nullptr)
        return nullptr;
    auto* s = static_cast<HiPassState*> (instance->state);
    s->sampleRate = rate > 0 ? rate : 44100;
    s->mix.init (0.0f);
    s->mix.setSampleRate (s->sampleRate);
    s->mix.setRampTime (35.0f);
    s->frequency.init (0.0f);
    s->frequency.setSampleRate (s->sampleRate);
    return instance;
}

const DspInstance* getTemplate()
{
    static const DspInstance prototype = [] {
        DspInstance i;
        i.identifier = 23;
        i.parameterCount = parameterCount;
        i.parameters = specs;
        i.create = create;
        i.activate = activate;
        i.process = process;
        i.processFrame = processFrame;
        i.destroy = destroyDspInstance<HiPassState>;
        i.setParameter = setParameter;
        i.getParameterText = getParameterText;
        i.setFilter = setFilter;
        return i;
    }();
    return &prototype;
}

const DspDescriptor& descriptor()
{
    static const DspDescriptor d { 1, "Hipass -120dB", "Tarnelo", getTemplate };
    return d;
}

} // namespace

double HiPassDsp::stageFrequency (double frequency, double spread, int stages, int index) noexcept
{
    // Without spread every section sits on the set frequency, unclamped; with it they fan out
    // alternately above and below, kept inside the usable band.
    if (spread == 0.0 || stages <= 0)
        return frequency;
    const double step = spread * 0.01 * frequency / stages;
    const int e = stages % 2 == 0 ? 1 : 0;
    return std::clamp (frequency + (index % 2 == 0 ? 1.0 : -1.0) * (index + e) * step, 35.0, 8000.0);
}

HiPassDsp::HiPassDsp() : Dsp (descriptor(), {})
{
    setName ("HighPass");
    setParameterValue (0, 1.0f);
    setParameterName (0, "WetDry");
    setParameterName (3, "Resonance");
    setParameterName (2, "Frequency");
    hideParameter (1);
}

void HiPassDsp::getParameterText (int index, float value, char* buffer)
{
    if (buffer == nullptr)
        return;
    int internal = index;
    toInternalIndex (internal);
    const double v = value;
    switch (internal)
    {
        case 0: std::snprintf (buffer, 50, "%3.2f%%", 100.0 * v); break;
        case 2: std::snprintf (buffer, 50, "%5.2fHz", v); break;
        case 3:
        case 5: std::snprintf (buffer, 50, "%3.2f", v); break;
        case 4: std::snprintf (buffer, 50, "%d", static_cast<int> (value)); break;
        default: std::snprintf (buffer, 50, "%5.2f", 100.0 * v); break;
    }
}

} // namespace xfx
