#include "xfx/CatalogueDsps.h"
#include "xfx/LinearRamp.h"
#include "xfx/LowPassProcessor.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace xfx
{

namespace
{

constexpr int parameterCount = 6;

constexpr DspParameterSpec specs[parameterCount] = {
    { 2, 0, "Wet/Dry mix", 0.0f, 0.0f, 1.0f }, { 2, 0, "Wet/Dry mix", 0.0f, 0.0f, 1.0f },
    { 3, 1, "Freq", 400.0f, 100.0f, 14000.0f }, { 3, 0, "Rez", 0.3f, 0.0f, 1.0f },
    { 2, 0, "Sat Color", 0.2f, 0.0f, 1.0f },    { 2, 0, "Sat Amount", 0.0f, 0.0f, 1.0f },
};

/** One one-pole section of the ladder, with a state per channel. */
struct LadderStage
{
    double state[2] {};
    double a = 1.0;
    double b = 0.0;
    double g = 1.0;
    double period = 1.0;

    void setFrequency (double frequency) noexcept
    {
        const double c = 1.7320508075688772 / (6.283185307179586 * frequency);
        a = period / (c + period);
        b = c / (c + period);
    }
};

struct LowPassState
{
    double sampleRate = 44100.0;
    float saturationSource = 24.24f;
    float k = 0.88f;
    LinearRamp mix;
    LinearRamp frequency;
    float divisor = 8.0f;
    LadderStage stages[4];

    void setFrequency (float f) noexcept
    {
        for (auto& s : stages)
            s.setFrequency (static_cast<double> (f));
    }
};

LowPassState* stateOf (DspInstance* instance) noexcept
{
    return instance != nullptr ? static_cast<LowPassState*> (instance->state) : nullptr;
}

float load (const DspInstance* instance, int index) noexcept
{
    return instance->values[index].load (std::memory_order_relaxed);
}

void store (DspInstance* instance, int index, float value) noexcept
{
    instance->values[index].store (value, std::memory_order_relaxed);
}

float saturationSourceOf (float colour) noexcept
{
    return (1.0f - colour) * 28.8f + 1.2f;
}

void activate (DspInstance* instance, int on, const float* values)
{
    auto* s = stateOf (instance);
    if (s == nullptr)
        return;
    if (on == 0)
    {
        for (auto& stage : s->stages)
            stage.state[0] = stage.state[1] = 0.0;
        instance->active = 0;
        return;
    }
    if (instance->active != 0)
        return;
    if (values != nullptr)
        for (int i = 0; i < parameterCount; ++i)
            store (instance, i, values[i]);
    s->setFrequency (load (instance, 2));
    // Starting always brings the resonance and the saturation colour back to their defaults.
    store (instance, 3, 0.3f);
    store (instance, 4, 0.2f);
    s->k = 0.88f;
    s->saturationSource = 24.24f;
    s->divisor = 24.24f;
    s->mix.jumpTo (load (instance, 0));
    s->frequency.jumpTo (load (instance, 2));
    instance->active = 1;
}

void setParameter (DspInstance* instance, int index, float value)
{
    auto* s = stateOf (instance);
    if (s == nullptr || index < 0 || index >= parameterCount)
        return;
    store (instance, index, value);
    if (index == 2)
    {
        s->frequency.jumpTo (value);
        s->setFrequency (value);
    }
    else if (index == 3)
        s->k = 1.6f * value + 0.4f;
    else if (index == 4)
        s->saturationSource = saturationSourceOf (value);
}

void getParameterText (DspInstance*, int index, float value, char* buffer)
{
    if (buffer != nullptr)
        std::snprintf (buffer, 50, index == 2 ? "%fHz" : "%f", static_cast<double> (value));
}

int process (DspInstance* instance, float* buffer, int frames, int) ZINDO_REALTIME
{
    auto* s = stateOf (instance);
    if (s == nullptr || buffer == nullptr || frames <= 0)
        return 0;

    s->mix.setTarget (load (instance, 0));
    s->frequency.setRampLength (frames);
    s->frequency.setTarget (load (instance, 2));
    const float amount = load (instance, 5);
    s->divisor = std::clamp (s->saturationSource, 1.0f, 30.0f);

    const double A = amount;
    const double linear = 1.0 - A;
    const float divisor = s->divisor;
    const double drive = static_cast<double> (s->k * (5.0f - s->k));
    const int channels = std::max (1, instance->channels);
    const int processed = std::min (channels, 2);

    const auto shape = [&] (double x) noexcept
    {
        const float v = static_cast<float> (x);
        return A * static_cast<double> (v - v * v * v / divisor) + linear * x;
    };

    for (int f = 0; f < frames; ++f)
    {
        const float previous = load (instance, 2);
        const float frequency = s->frequency.next();
        store (instance, 2, frequency);
        if (frequency != previous)
            s->setFrequency (frequency);

        const double m = s->mix.next();
        float* frame = buffer + static_cast<std::ptrdiff_t> (f) * channels;
        for (int c = 0; c < processed; ++c)
        {
            const double q = frame[c];
            const double qc = std::clamp (q, -1.0, 1.0);
            auto& s1 = s->stages[0];
            const double u = std::clamp (drive * (qc - s->stages[3].state[c]), -1.0, 1.0);
            s1.state[c] = s1.b * s1.state[c] + s1.a * s1.g * u;
            for (int i = 1; i < 4; ++i)
            {
                auto& stage = s->stages[i];
                const double in = shape (s->stages[i - 1].state[c]);
                stage.state[c] = stage.b * stage.state[c] + stage.a * stage.g * in;
            }
            const double y = shape (s->stages[3].state[c]);
            frame[c] = static_cast<float> (m * y + (1.0 - m) * q);
        }
    }
    return frames;
}

const DspInstance* getTemplate();

DspInstance* create (int rate, int channels, float tempo)
{
    auto* instance = makeDspInstance<LowPassState> (*getTemplate(), rate, channels, tempo);
    if (instance == nullptr)
        return nullptr;
    auto* s = static_cast<LowPassState*> (instance->state);
    s->sampleRate = rate > 0 ? rate : 44100;
    s->mix.init (0.0f);
    s->mix.setSampleRate (s->sampleRate);
    s->mix.setRampTime (25.0f);
    s->frequency.init (0.0f);
    s->frequency.setSampleRate (s->sampleRate);
    for (auto& stage : s->stages)
        stage.period = 1.0 / s->sampleRate;
    return instance;
}

const DspInstance* getTemplate()
{
    static const DspInstance prototype = [] {
        DspInstance i;
        i.identifier = 21;
        i.parameterCount = parameterCount;
        i.parameters = specs;
        i.create = create;
        i.activate = activate;
        i.process = process;
        i.destroy = destroyDspInstance<LowPassState>;
        i.setParameter = setParameter;
        i.getParameterText = getParameterText;
        return i;
    }();
    return &prototype;
}

} // namespace

const DspDescriptor& getLowPassDescriptor()
{
    static const DspDescriptor d { 1, "Zaved LP24", "Tarnelo", getTemplate };
    return d;
}

LowPassDsp::LowPassDsp() : Dsp (getLowPassDescriptor(), {})
{
    setName ("LowPass");
    setParameterValue (0, 0.5f);
    setParameterName (2, "Freq");
    setParameterName (3, "Rez");
    setParameterName (4, "Sat Color");
    hideParameter (1);
}

void LowPassDsp::getParameterText (int index, float value, char* buffer)
{
    if (buffer == nullptr)
        return;
    int internal = index;
    toInternalIndex (internal);
    const double v = value;
    switch (internal)
    {
        case 0: std::snprintf (buffer, 50, "%3.2f%%", 100.0 * v); break;
        case 2: std::snprintf (buffer, 50, "%0.5fHz", v); break;
        case 3: std::snprintf (buffer, 50, "%0.3f", 100.0 * v); break;
        case 4:
        case 5: std::snprintf (buffer, 50, "%3.2f%%", 100.0 * v); break;
        default: std::snprintf (buffer, 50, "%5.2f", 100.0 * v); break;
    }
}

} // namespace xfx
