#include "xfx/Dsp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace
{

// A processor of six parameters that records what the wrapper asks of it. Its processing scales
// every sample by parameter 0.
struct Calls
{
    int creates = 0;
    int destroys = 0;
    int activations = 0;
    int deactivations = 0;
    bool failCreate = false;
    std::vector<int> createdRates;
    std::vector<int> setIndexes;
};

Calls calls;

const xfx::DspParameterSpec specs[] = {
    { 1, 1, "Gain", 1.0f, 0.0f, 2.0f },
    { 2, 2, "Unused", 0.0f, 0.0f, 0.0f }, // 0/0: the maximum becomes 1
    { 3, 3, "Time", 250.0f, 10.0f, 1000.0f },
    { 5, 5, "Mode", 1.0f, 0.0f, 4.0f },
    { 7, 0, "Shape", 2.0f, 1.0f, 5.0f },
    { 9, 4, "Other", 0.5f, 0.0f, 1.0f },
};

void activate (xfx::DspInstance* instance, int on, const float* values)
{
    if (instance == nullptr)
        return;
    if (on != 0)
    {
        ++calls.activations;
        if (instance->active != 0)
            return;
        for (int i = 0; i < 6; ++i)
            instance->values[i].store (values[i], std::memory_order_relaxed);
        instance->active = 1;
    }
    else
    {
        ++calls.deactivations;
        instance->active = 0;
    }
}

int process (xfx::DspInstance* instance, float* buffer, int frames, int)
{
    for (int i = 0; i < frames * instance->channels; ++i)
        buffer[i] *= instance->values[0].load (std::memory_order_relaxed);
    return frames;
}

void destroy (xfx::DspInstance* instance)
{
    ++calls.destroys;
    delete[] instance->values;
    delete instance;
}

void setParameter (xfx::DspInstance* instance, int index, float value)
{
    calls.setIndexes.push_back (index);
    instance->values[index].store (value, std::memory_order_relaxed);
}

void getParameterText (xfx::DspInstance*, int index, float value, char* buffer)
{
    std::snprintf (buffer, 50, "p%d=%g", index, static_cast<double> (value));
}

xfx::DspInstance* create (int rate, int channels, float tempo);

xfx::DspInstance makeTemplate()
{
    xfx::DspInstance t;
    t.identifier = 21;
    t.parameterCount = 6;
    t.parameters = specs;
    t.create = create;
    t.activate = activate;
    t.process = process;
    t.destroy = destroy;
    t.setParameter = setParameter;
    t.getParameterText = getParameterText;
    return t;
}

const xfx::DspInstance* getTemplate()
{
    static const xfx::DspInstance t = makeTemplate();
    return &t;
}

xfx::DspInstance* create (int rate, int channels, float tempo)
{
    if (calls.failCreate)
        return nullptr;
    ++calls.creates;
    calls.createdRates.push_back (rate);
    auto* instance = new xfx::DspInstance (*getTemplate());
    instance->sampleRate = rate;
    instance->channels = channels;
    instance->tempo = tempo;
    instance->values = new std::atomic<float>[6]();
    return instance;
}

const xfx::DspDescriptor descriptor { 1, "Test Filter", "Tarnelo", getTemplate };

class DspWrapper : public ::testing::Test
{
protected:
    void SetUp() override { calls = Calls {}; }
};

TEST_F (DspWrapper, BuildsItsParametersFromTheSpecRows)
{
    xfx::Dsp dsp (descriptor, {});
    EXPECT_EQ (dsp.getInfo().name, "Test Filter");
    EXPECT_EQ (dsp.getInfo().kind, 1);
    ASSERT_EQ (dsp.getParameterCount(), 6);

    struct Expected { int kind, flags; float maximum; };
    const Expected expected[] = {
        { 1, 2, 2.0f },  // flag bit 0 moves to bit 1
        { 2, 1, 1.0f },  // and bit 1 to bit 0; 0/0 range gets maximum 1
        { 3, 3, 1000.0f },
        { 0, 6, 4.0f },  // type 5 is kind 0; flags 101 -> 110
        { 5, 0, 5.0f },  // type 7 is kind 5
        { -1, 4, 1.0f }, // unknown type; bit 2 untouched
    };
    for (int i = 0; i < 6; ++i)
    {
        const auto& p = dsp.getParameter (i);
        EXPECT_EQ (p.kind, expected[i].kind) << i;
        EXPECT_EQ (p.flags, expected[i].flags) << i;
        EXPECT_EQ (p.maximum, expected[i].maximum) << i;
        EXPECT_EQ (p.defaultValue, specs[i].defaultValue) << i;
    }

    // Started active with the defaults.
    EXPECT_EQ (dsp.getCurrentInstance()->active, 1);
    EXPECT_EQ (dsp.getParameterValue (2), 250.0f);
}

TEST_F (DspWrapper, HidingParameterOneShowsTheOthersUnderNewIndexes)
{
    xfx::Dsp dsp (descriptor, {});
    dsp.hideParameter (1);
    ASSERT_EQ (dsp.getParameterCount(), 5);

    const int internal[] = { 0, 2, 3, 4, 5 };
    for (int v = 0; v < 5; ++v)
    {
        int index = v;
        dsp.toInternalIndex (index);
        EXPECT_EQ (index, internal[v]);
        EXPECT_EQ (dsp.getParameter (v).name, specs[internal[v]].name);
    }

    char text[52] = {};
    dsp.getParameterText (1, 300.0f, text);
    EXPECT_STREQ (text, "p2=300");

    dsp.setParameterValue (1, 400.0f);
    EXPECT_EQ (calls.setIndexes.back(), 2);
    EXPECT_EQ (dsp.getParameterValue (1), 400.0f);
}

TEST_F (DspWrapper, RenamesAndKindsAddressInternalIndexes)
{
    xfx::Dsp dsp (descriptor, {});
    dsp.setName ("Zaved");
    dsp.setParameterName (2, "Delay");
    dsp.setParameterKind (2, 6);
    dsp.hideParameter (1);
    EXPECT_EQ (dsp.getInfo().name, "Zaved");
    EXPECT_EQ (dsp.getParameter (1).name, "Delay");
    EXPECT_EQ (dsp.getParameter (1).kind, 6);
}

TEST_F (DspWrapper, OneInstancePerSampleRate)
{
    xfx::Dsp dsp (descriptor, { 44100, 2, 120.0f });
    auto* first = dsp.getCurrentInstance();
    dsp.setParameterValue (0, 0.25f);

    const int activationsBefore = calls.activations;
    dsp.setSampleRate (44100); // the current rate: nothing happens
    EXPECT_EQ (calls.creates, 1);
    EXPECT_EQ (calls.activations, activationsBefore);

    dsp.setSampleRate (48000);
    auto* second = dsp.getCurrentInstance();
    EXPECT_NE (second, first);
    EXPECT_EQ (dsp.getInstanceCount(), 2);
    EXPECT_EQ (second->sampleRate, 48000);
    EXPECT_EQ (second->channels, 2);
    EXPECT_EQ (second->values[0].load(), 1.0f); // starts from the defaults, not from 0.25
    EXPECT_EQ (second->active, 1);

    dsp.setSampleRate (44100);
    EXPECT_EQ (dsp.getCurrentInstance(), first);
    EXPECT_EQ (first->values[0].load(), 0.25f); // as it was
    EXPECT_EQ (calls.creates, 2);

    float frame[2] = { 1.0f, -1.0f };
    EXPECT_EQ (dsp.process (frame, 1, 0), 1);
    EXPECT_EQ (frame[0], 0.25f);
}

TEST_F (DspWrapper, AFailedCreationKeepsTheCurrentInstance)
{
    xfx::Dsp dsp (descriptor, {});
    auto* first = dsp.getCurrentInstance();
    calls.failCreate = true;
    dsp.setSampleRate (96000);
    EXPECT_EQ (dsp.getCurrentInstance(), first);
    EXPECT_EQ (dsp.getSampleRate(), 44100);

    float frame[2] = { 0.5f, 0.5f };
    EXPECT_EQ (dsp.process (frame, 1, 0), 1);
}

TEST_F (DspWrapper, WithoutAnyInstanceNothingBreaks)
{
    calls.failCreate = true;
    xfx::Dsp dsp (descriptor, {});
    EXPECT_EQ (dsp.getCurrentInstance(), nullptr);
    EXPECT_EQ (dsp.getParameterCount(), 0);
    float frame[2] = { 0.5f, 0.5f };
    EXPECT_EQ (dsp.process (frame, 1, 0), 0);
    EXPECT_EQ (frame[0], 0.5f);
    dsp.setParameterValue (0, 1.0f);
    dsp.setSampleRate (48000);
    dsp.start();
    char text[52] = "x";
    dsp.getParameterText (0, 1.0f, text);
    EXPECT_STREQ (text, "");
}

TEST_F (DspWrapper, StopStartAndDestructionReachEveryInstance)
{
    {
        xfx::Dsp dsp (descriptor, {});
        dsp.stop();
        EXPECT_EQ (dsp.getCurrentInstance()->active, 0);
        dsp.start();
        EXPECT_EQ (dsp.getCurrentInstance()->active, 1);
        dsp.setSampleRate (48000);
        dsp.setSampleRate (96000);
        calls.deactivations = 0;
    }
    EXPECT_EQ (calls.destroys, 3);
    EXPECT_EQ (calls.deactivations, 3);
}

} // namespace
