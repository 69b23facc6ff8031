#include "audio/DspUnit.h"
#include "audio/GainUnit.h"
#include "support/AllocationCounter.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class AudioUnits : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

juce::AudioBuffer<float> filled (int channels, int samples, float value)
{
    juce::AudioBuffer<float> block (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, samples);
    return block;
}

TEST_F (AudioUnits, AStereoBusUnitDescribesOneUnlinkedBusPerChannel)
{
    audio::GainUnit unit (2);
    audio::BusLayout layout;
    unit.describeBuses (layout);
    ASSERT_EQ (layout.inputCount, 2);
    ASSERT_EQ (layout.outputCount, 2);
    EXPECT_EQ (layout.inputs[0].name, "Input0");
    EXPECT_EQ (layout.inputs[1].name, "Input1");
    EXPECT_EQ (layout.outputs[0].name, "Output0");
    EXPECT_EQ (layout.outputs[1].name, "Output1");
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE (layout.inputs[i].linkedToNext || layout.outputs[i].linkedToNext);

    audio::BusLayout pairs;
    pairs.addOutputPair ("L", "R");
    EXPECT_TRUE (pairs.outputs[0].linkedToNext);
    EXPECT_FALSE (pairs.outputs[1].linkedToNext);
}

TEST_F (AudioUnits, GainUnitCoversAQuarterOfTheDistancePerBlock)
{
    audio::GainUnit unit (2);
    unit.prepare ({ 44100.0, 512 });
    EXPECT_EQ (unit.getRampFraction(), 0.25);
    unit.gain = 0.5;

    auto block = filled (2, 512, 1.0f);
    unit.process (block);
    // 64 ramp samples (0.5 x 512 x 0.25) from 1.0 toward 0.875, then 0.875
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (block.getSample (c, 0), 1.0f);
        EXPECT_NEAR (block.getSample (c, 32), 1.0f - 0.125f * 32.0f / 64.0f, 1e-6f);
        EXPECT_NEAR (block.getSample (c, 63), 1.0f - 0.125f * 63.0f / 64.0f, 1e-6f);
        for (int i = 64; i < 512; ++i)
            ASSERT_EQ (block.getSample (c, i), 0.875f) << i;
    }
    EXPECT_EQ (unit.getCurrentGain(), 0.875);

    // The next block continues from 0.875: 48 ramp samples toward 0.78125.
    block = filled (2, 512, 1.0f);
    unit.process (block);
    EXPECT_EQ (block.getSample (0, 0), 0.875f);
    EXPECT_NEAR (block.getSample (0, 47), 0.875f - 0.09375f * 47.0f / 48.0f, 1e-6f);
    EXPECT_EQ (block.getSample (0, 48), 0.78125f);
    EXPECT_EQ (unit.getCurrentGain(), 0.78125);
}

TEST_F (AudioUnits, GainUnitAtItsTarget)
{
    audio::GainUnit unit (1);
    unit.prepare ({ 44100.0, 16 });

    auto block = filled (1, 16, 0.3f);
    unit.process (block); // 1.0 at 1.0: untouched
    EXPECT_EQ (block.getSample (0, 7), 0.3f);

    unit.unity = true;
    unit.gain = 0.2;
    unit.process (block); // unity and already at 1.0: untouched
    EXPECT_EQ (block.getSample (0, 7), 0.3f);

    // One block toward 0.5 leaves 0.875; with the target moved there, a block is simply scaled.
    unit.unity = false;
    unit.gain = 0.5;
    block = filled (1, 16, 1.0f);
    unit.process (block);
    EXPECT_EQ (unit.getCurrentGain(), 0.875);
    unit.gain = 0.875;
    block = filled (1, 16, 1.0f);
    unit.process (block);
    EXPECT_EQ (block.getSample (0, 0), 0.875f);
    EXPECT_EQ (block.getSample (0, 15), 0.875f);

    // With unity set again it glides back toward 1.0 whatever gain holds; the ramp would be half
    // a sample long, so the whole block takes the new gain.
    unit.unity = true;
    block = filled (1, 16, 1.0f);
    unit.process (block);
    EXPECT_EQ (unit.getCurrentGain(), 0.90625);
    EXPECT_EQ (block.getSample (0, 0), 0.90625f);
}

TEST_F (AudioUnits, GainUnitNeverRampsPastTheBlock)
{
    audio::GainUnit unit (1);
    unit.prepare ({ 44100.0, 64 });
    unit.gain = 11.0; // a quarter of the way is +2.5
    auto block = filled (1, 64, 1.0f);
    unit.process (block);
    EXPECT_EQ (block.getSample (0, 0), 1.0f);
    EXPECT_NEAR (block.getSample (0, 63), 1.0f + 2.5f * 63.0f / 64.0f, 1e-5f);
    EXPECT_EQ (unit.getCurrentGain(), 3.5);
}

// --- the DSP unit -------------------------------------------------------------------------------

// An interleaved-stereo processor that doubles the left channel and inverts the right.
xfx::DspInstance* createStereoFlip (int rate, int channels, float tempo);

int processStereoFlip (xfx::DspInstance* instance, float* buffer, int frames, int)
{
    for (int i = 0; i < frames; ++i)
    {
        buffer[2 * i] *= 2.0f;
        buffer[2 * i + 1] = -buffer[2 * i + 1];
    }
    instance->reserved2 = instance->sampleRate;
    return frames;
}

void destroyStereoFlip (xfx::DspInstance* instance)
{
    delete[] instance->values;
    delete instance;
}

const xfx::DspInstance* stereoFlipTemplate()
{
    static const xfx::DspInstance t = [] {
        xfx::DspInstance i;
        i.create = createStereoFlip;
        i.process = processStereoFlip;
        i.destroy = destroyStereoFlip;
        return i;
    }();
    return &t;
}

xfx::DspInstance* createStereoFlip (int rate, int channels, float tempo)
{
    auto* instance = new xfx::DspInstance (*stereoFlipTemplate());
    instance->sampleRate = rate;
    instance->channels = channels;
    instance->tempo = tempo;
    return instance;
}

const xfx::DspDescriptor stereoFlip { 1, "Flip", "Tarnelo", stereoFlipTemplate };

TEST_F (AudioUnits, DspUnitRunsItsProcessorOnInterleavedStereo)
{
    audio::DspUnit unit (new xfx::Dsp (stereoFlip, {}));
    unit.prepare ({ 48000.4, 256 });
    EXPECT_EQ (unit.getProcessor()->getSampleRate(), 48000);

    juce::AudioBuffer<float> block (2, 256);
    for (int i = 0; i < 256; ++i)
    {
        block.setSample (0, i, 0.001f * static_cast<float> (i));
        block.setSample (1, i, 0.25f);
    }

    zindo::test::ScopedAllocationCounter allocations;
    unit.process (block);
    EXPECT_EQ (allocations.count(), 0u);

    EXPECT_EQ (block.getSample (0, 100), 0.2f);
    EXPECT_EQ (block.getSample (1, 100), -0.25f);
    EXPECT_EQ (unit.getProcessor()->getCurrentInstance()->reserved2, 48000);
}

TEST_F (AudioUnits, DspUnitPassesBlocksItCannotProcess)
{
    const auto input = filled (2, 300, 0.5f);

    audio::DspUnit unprepared (new xfx::Dsp (stereoFlip, {}));
    auto block = input;
    unprepared.process (block);
    EXPECT_EQ (block.getSample (1, 0), 0.5f);

    audio::DspUnit small (new xfx::Dsp (stereoFlip, {}));
    small.prepare ({ 44100.0, 64 });
    small.process (block); // larger than prepared for
    EXPECT_EQ (block.getSample (1, 299), 0.5f);

    audio::DspUnit none (nullptr);
    none.prepare ({ 44100.0, 512 });
    none.process (block);
    EXPECT_EQ (block.getSample (1, 299), 0.5f);

    small.release();
    juce::AudioBuffer<float> fits (2, 64);
    fits.clear();
    fits.setSample (1, 0, 0.5f);
    small.process (fits); // released: no scratch
    EXPECT_EQ (fits.getSample (1, 0), 0.5f);
}

TEST_F (AudioUnits, GainUnitProcessAllocatesNothing)
{
    audio::GainUnit unit (2);
    unit.prepare ({ 44100.0, 512 });
    unit.gain = 0.25;
    auto block = filled (2, 512, 1.0f);
    zindo::test::ScopedAllocationCounter allocations;
    for (int i = 0; i < 10; ++i)
        unit.process (block);
    EXPECT_EQ (allocations.count(), 0u);

    auto* check = new int (3); // the counter does see allocations
    zindo::test::keepAllocation (check);
    EXPECT_EQ (allocations.count(), 1u);
    delete check;
}

} // namespace
