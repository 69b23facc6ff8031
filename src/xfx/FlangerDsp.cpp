#include "xfx/CatalogueDsps.h"
#include "xfx/LinearRamp.h"
#include "xfx/Lfo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <random>

namespace xfx
{

namespace
{

constexpr int parameterCount = 8;
constexpr double maximumTimeMs = 1001.0;

constexpr DspParameterSpec specs[parameterCount] = {
    { 2, 0, "Level", 0.0f, 0.0f, 1.0f },         { 2, 0, "Wet/Dry mix", 0.0f, 0.0f, 1.0f },
    { 3, 0, "Delay (ms)", 5.0f, 1.0f, 15.0f },   { 2, 0, "Sweep delay", 5.0f, 1.0f, 15.0f },
    { 2, 0, "Feedback (%)", 70.0f, 0.0f, 100.0f }, { 7, 0, "LFO", 1.0f, 1.0f, 5.0f },
    { 7, 0, "Depth (%)", 1.0f, 0.0f, 1.0f },     { 2, 0, "Speed", 5000.0f, 50.0f, 10000.0f },
};

/** One channel of the modulated delay, read with four-point cubic interpolation. */
struct FlangerLine
{
    float* buffer = nullptr;
    int capacity = 0;
    int writePosition = 0;

    ~FlangerLine() { delete[] buffer; }

    bool allocate (double rate)
    {
        delete[] buffer;
        capacity = std::max (4, static_cast<int> (rate * maximumTimeMs / 1000.0));
        buffer = new (std::nothrow) float[static_cast<std::size_t> (capacity)];
        if (buffer == nullptr)
            return false;
        clear();
        return true;
    }

    void clear() noexcept
    {
        std::fill (buffer, buffer + capacity, 0.0f);
        writePosition = 0;
    }

    float at (long index) const noexcept
    {
        // Every index is reduced modulo the capacity, whatever the delay.
        long i = index % capacity;
        if (i < 0)
            i += capacity;
        return buffer[i];
    }

    float process (float q, float feedback, float d) noexcept
    {
        double p = std::fmod (static_cast<double> (writePosition) - static_cast<double> (d), static_cast<double> (capacity));
        if (p < 0.0)
            p += capacity;
        const long i = static_cast<long> (p);
        const float f = static_cast<float> (p - static_cast<double> (i));
        const float xm1 = at (i - 1), x0 = at (i), x1 = at (i + 1), x2 = at (i + 2);
        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 1.5f * (x0 - x1) + 0.5f * (x2 - xm1);
        const float y = x0 + f * (c1 + f * (c2 + f * c3));
        buffer[writePosition] = q + feedback * y;
        if (++writePosition == capacity)
            writePosition = 0;
        return y;
    }
};

struct FlangerDelay
{
    float time = 0.0f;
    float samples = 0.0f;
    float feedback = 0.0f;
    double sampleRate = 0.0;
    FlangerLine lines[2];

    bool setSampleRate (double rate)
    {
        if (rate == sampleRate)
            return true;
        sampleRate = rate;
        return lines[0].allocate (rate) && lines[1].allocate (rate);
    }

    void setDelayMs (float ms) noexcept
    {
        if (ms == time)
            return;
        samples = static_cast<float> (sampleRate * ms / 1000.0);
        time = ms;
    }

    void setFeedback (float x) noexcept { feedback = x >= 1.0f ? 0.999f : (x < 0.0f ? 0.0f : x); }

    void clear() noexcept
    {
        lines[0].clear();
        lines[1].clear();
    }

    void processStereo (float& left, float& right) noexcept
    {
        if (! (samples > 0.0f))
            return;
        left = lines[0].process (left, feedback, samples) * feedback;
        right = lines[1].process (right, feedback, samples) * feedback;
    }
};

struct FlangerState
{
    FlangerDelay delay;
    LinearRamp time, level, feedback, speed;
    float beats = 0.0f;
    Lfo<double, SineLfoGenerator> sine;
    Lfo<double, TriangleLfoGenerator> triangle;
    Lfo<double, SawtoothLfoGenerator> sawtooth;
    Lfo<double, SquareLfoGenerator> square;
    Lfo<double, RandomLfoGenerator> random;
    bool held = false;
    double heldValue = 0.0;
    // The random shape's own generator: the C library's shared one takes a lock and is
    // reseeded by whoever else uses it.
    std::minstd_rand generator;
    double clock = 0.0;

    template <typename F>
    void forEachLfo (F&& f)
    {
        f (sine);
        f (triangle);
        f (sawtooth);
        f (square);
        f (random);
    }

    double randomValue() noexcept
    {
        const double p = random.phaseAt (clock);
        if (static_cast<int> (std::floor (10.0 * p)) == 5)
        {
            if (! held)
            {
                heldValue = static_cast<double> (generator() % 1000) / 1000.0;
                held = true;
            }
        }
        else
            held = false;
        return heldValue;
    }

    double shapeValue (int shape) noexcept
    {
        switch (shape)
        {
            case 1: return sine.valueAt (clock);
            case 2: return triangle.valueAt (clock);
            case 3: return sawtooth.valueAt (clock);
            case 4: return square.valueAt (clock);
            case 5: return randomValue();
            default: return 0.0;
        }
    }
};

FlangerState* stateOf (DspInstance* instance) noexcept
{
    return instance != nullptr ? static_cast<FlangerState*> (instance->state) : nullptr;
}

float load (const DspInstance* instance, int index) noexcept
{
    return instance->values[index].load (std::memory_order_relaxed);
}

void store (DspInstance* instance, int index, float value) noexcept
{
    instance->values[index].store (value, std::memory_order_relaxed);
}

/** Keeps the shortest swept delay at least one sample long by narrowing the sweep. */
void limitSweep (DspInstance* instance, FlangerState* s) noexcept
{
    const float h = static_cast<float> (1000.0 / s->delay.sampleRate);
    const float time = load (instance, 2);
    if (time - load (instance, 3) * 0.5f < h)
        store (instance, 3, 2.0f * (time - h));
}

int setBeats (DspInstance* instance, float beats)
{
    auto* s = stateOf (instance);
    if (s == nullptr)
        return 0;
    if (beats == 0.0f)
        beats = s->beats;
    if (beats == 0.0f || ! (instance->tempo > 0.0f))
        return 0;
    const float period = beats * (60.0f / instance->tempo) * 1000.0f;
    store (instance, 7, period);
    s->speed.setTarget (period);
    s->beats = beats;
    return 1;
}

void setTempo (DspInstance* instance, float tempo)
{
    if (stateOf (instance) == nullptr || ! (tempo > 0.0f))
        return; // no tempo: the speed stays
    instance->tempo = tempo;
    setBeats (instance, 0.0f);
}

float getBeats (DspInstance* instance)
{
    auto* s = stateOf (instance);
    return s != nullptr ? s->beats : 0.0f;
}

void activate (DspInstance* instance, int on, const float* values)
{
    auto* s = stateOf (instance);
    if (s == nullptr)
        return;
    if (on == 0)
    {
        instance->active = 0;
        s->feedback.jumpTo (0.0f);
        return;
    }
    if (instance->active != 0)
        return;
    if (values != nullptr)
        for (int i = 0; i < parameterCount; ++i)
            store (instance, i, values[i]);
    s->time.jumpTo (load (instance, 2));
    s->delay.setDelayMs (load (instance, 2));
    s->delay.setFeedback (load (instance, 4) / 100.0f);
    s->forEachLfo ([s] (auto& lfo) {
        lfo.anchorTime = s->clock;
        lfo.phaseOffset = 0.0;
        lfo.phaseShift = 0.0;
    });
    if (s->beats != 0.0f)
        setBeats (instance, s->beats);
    limitSweep (instance, s);
    instance->active = 1;
}

void setParameter (DspInstance* instance, int index, float value)
{
    auto* s = stateOf (instance);
    if (s == nullptr || index < 0 || index >= parameterCount)
        return;
    store (instance, index, value);
    switch (index)
    {
        case 2:
            s->delay.setDelayMs (value > static_cast<float> (maximumTimeMs) ? 0.0f : value);
            s->beats = 0.0f;
            limitSweep (instance, s);
            break;
        case 3:
        {
            const float h = static_cast<float> (1000.0 / s->delay.sampleRate);
            if (load (instance, 2) - load (instance, 3) / 2.0f < h)
                store (instance, 2, load (instance, 3) / 2.0f + h);
            s->delay.setDelayMs (load (instance, 2));
            break;
        }
        case 7: s->speed.setTarget (value); break;
        default: break;
    }
}

int process (DspInstance* instance, float* buffer, int frames, int) ZINDO_REALTIME
{
    auto* s = stateOf (instance);
    if (s == nullptr || buffer == nullptr || frames <= 0)
        return 0;
    const bool active = instance->active != 0;
    s->level.setTarget (active ? load (instance, 0) : 0.0f);
    s->feedback.setTarget (active ? load (instance, 4) / 100.0f : 0.0f);
    s->time.setRampLength (frames);
    s->time.setTarget (load (instance, 2));

    const int channels = std::max (1, instance->channels);
    const bool stereo = channels >= 2;
    const double samplePeriodMs = 1000.0 / s->delay.sampleRate;
    for (int f = 0; f < frames; ++f)
    {
        float* frame = buffer + static_cast<std::ptrdiff_t> (f) * channels;
        const double v = s->shapeValue (static_cast<int> (load (instance, 5)));

        const float period = s->speed.next();
        // A period of 0 or less would give an endless rate: the oscillators stand still instead.
        const float rate = period > 0.0f ? static_cast<float> (1.0 / (static_cast<double> (period) / 1000.0)) : 0.0f;
        s->forEachLfo ([s, rate] (auto& lfo) { lfo.setRate (rate, s->clock); });

        const float t = s->time.next();
        const float delayMs = static_cast<float> ((load (instance, 3) * 0.5f) * (load (instance, 6) * (2.0 * v - 1.0)) + t);
        s->delay.setFeedback (s->feedback.next());
        s->delay.setDelayMs (delayMs);

        const float inL = frame[0];
        const float inR = stereo ? frame[1] : inL;
        float wetL = inL, wetR = inR;
        s->delay.processStereo (wetL, wetR);

        const float m = s->level.next();
        frame[0] = inL + m * wetL;
        if (stereo)
            frame[1] = inR + m * wetR;
        s->clock += samplePeriodMs;
    }
    return frames;
}

void getParameterText (DspInstance*, int index, float value, char* buffer)
{
    if (buffer != nullptr)
        std::snprintf (buffer, 50, index == 2 ? "%fms" : "%f", static_cast<double> (value));
}

const DspInstance* getTemplate();

DspInstance* create (int rate, int channels, float tempo)
{
    auto* instance = makeDspInstance<FlangerState> (*getTemplate(), rate, channels, tempo);
    if (instance == nullptr)
        return nullptr;
    auto* s = static_cast<FlangerState*> (instance->state);
    const double sampleRate = rate > 0 ? rate : 44100;
    if (! s->delay.setSampleRate (sampleRate))
    {
        destroyDspInstance<FlangerState> (instance);
        return nullptr;
    }
    for (int i = 0; i < parameterCount; ++i)
        store (instance, i, specs[i].defaultValue);
    s->delay.setFeedback (0.0f);
    s->delay.clear();
    s->delay.samples = 0.0f;
    s->time.init (0.0f);
    s->level.init (0.0f);
    s->feedback.init (0.0f);
    s->speed.init (5000.0f);
    for (auto* ramp : { &s->time, &s->level, &s->feedback, &s->speed })
    {
        ramp->setSampleRate (sampleRate);
        ramp->setRampTime (10.0f);
    }
    s->generator.seed (static_cast<std::minstd_rand::result_type> (
        std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff));
    return instance;
}

const DspInstance* getTemplate()
{
    static const DspInstance prototype = [] {
        DspInstance i;
        i.identifier = 39;
        i.parameterCount = parameterCount;
        i.parameters = specs;
        i.create = create;
        i.activate = activate;
        i.process = process;
        i.destroy = destroyDspInstance<FlangerState>;
        i.setParameter = setParameter;
        i.getParameterText = getParameterText;
        i.setTempo = setTempo;
        i.setBeats = setBeats;
        i.getBeats = getBeats;
        return i;
    }();
    return &prototype;
}

const DspDescriptor& descriptor()
{
    static const DspDescriptor d { 1, "Flanger", "Tarnelo", getTemplate };
    return d;
}

constexpr int timeKind = 6;

} // namespace

FlangerDsp::FlangerDsp() : Dsp (descriptor(), {})
{
    setParameterValue (0, 0.5f);
    setParameterName (0, "Level");
    setParameterName (2, "Time");
    setParameterName (3, "Sweep");
    setParameterName (4, "Feedback");
    setParameterName (7, "Speed");
    setParameterKind (7, timeKind);
    hideParameter (1);
}

void FlangerDsp::getParameterText (int index, float value, char* buffer)
{
    if (buffer == nullptr)
        return;
    int internal = index;
    toInternalIndex (internal);
    const double v = value;
    switch (internal)
    {
        case 0:
        case 6: std::snprintf (buffer, 50, "%3.2f%%", 100.0 * v); break;
        case 2: std::snprintf (buffer, 50, "%5.2fms", v); break;
        case 4: std::snprintf (buffer, 50, "%3.2f%%", v); break;
        case 5:
        {
            static const char* const shapes[] = { "SINUS", "TRIANGLE", "SAWTOOTH", "SQUARE", "RANDOM" };
            const int shape = v >= 1.0 && v < 6.0 ? static_cast<int> (v) : 0;
            std::snprintf (buffer, 50, "%s", shape >= 1 ? shapes[shape - 1] : "UNKOWN");
            break;
        }
        case 7:
            if (value == 0.0f)
                std::snprintf (buffer, 50, "0.00Hz");
            else
                std::snprintf (buffer, 50, "%5.2fHz", 1.0 / (v * 0.001));
            break;
        default: std::snprintf (buffer, 50, "%5.2f", 100.0 * v); break;
    }
}

} // namespace xfx
