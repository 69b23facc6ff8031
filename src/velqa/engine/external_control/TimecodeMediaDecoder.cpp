#include "velqa/engine/external_control/TimecodeMediaDecoder.h"

namespace velqa
{

namespace
{
RelativeTrackingState relativeStateOf (const TimecodeState& block) noexcept
{
    RelativeTrackingState s;
    s.anchor = block.readDouble (TimecodeState::anchorAt);
    s.referenceDeckPosition = block.readDouble (TimecodeState::referenceAt);
    s.scale = block.readDouble (TimecodeState::scaleAt);
    s.deckPosition = block.readDouble (TimecodeState::deckPositionAt);
    s.valid = block.bytes[TimecodeState::validAt] != 0 ? 1 : 0;
    return s;
}

void storeRelativeState (const RelativeTrackingState& s, TimecodeState& block) noexcept
{
    block.writeDouble (TimecodeState::anchorAt, s.anchor);
    block.writeDouble (TimecodeState::referenceAt, s.referenceDeckPosition);
    block.writeDouble (TimecodeState::scaleAt, s.scale);
    block.writeDouble (TimecodeState::deckPositionAt, s.deckPosition);
    block.bytes[TimecodeState::validAt] = s.valid != 0 ? 1 : 0;
}
} // namespace

TimecodeMediaDecoder::TimecodeMediaDecoder (std::unique_ptr<ControlMedia> m)
    : medium (std::move (m))
{
    jassert (medium != nullptr);
    setRpm (medium->getRotation());
}

void TimecodeMediaDecoder::prepare (double sampleRate, int blockSize)
{
    pushSettings();
    medium->prepare (sampleRate, blockSize);
    work.setSize (2, juce::jmax (1, blockSize), false, true, false);
}

void TimecodeMediaDecoder::pushSettings() noexcept
{
    medium->setRotation (getRpm() == 1 || getRpm() == 45 ? 1 : 0);
    medium->setSignalThreshold (getThreshold());
    // The two deck-mode integers: relative mode, and the phase lock of the relative tracking.
    medium->setRelativeMode (getRelativeMode() != 0, getDeckEnabled() != 0);
    medium->setLeadIn (juce::jmax (5000.0, getLeadIn()));
    if (isDeckPositionKnown() && getDeckPosition() != pushedDeckPosition)
    {
        pushedDeckPosition = getDeckPosition();
        medium->setPositionOverride (pushedDeckPosition);
    }

    auto& chain = medium->getInputChain();
    if (chain.getGain() != static_cast<float> (getGain()))
        chain.setGain (getGain());
    chain.setBalance (getBalance());
    chain.setStereoInverted (isLrInverted());
    chain.setPhaseInverted (isPhaseInverted());

    if (takeStateRestored())
        medium->restoreRelativeState (relativeStateOf (getState()));

    if (gainCalibrationRequested || thresholdCalibrationRequested)
    {
        medium->requestCalibration();
        gainCalibrationRequested = thresholdCalibrationRequested = false;
    }
}

void TimecodeMediaDecoder::decode (const juce::AudioBuffer<float>& input, TimecodeFrames& frames)
{
    const int n = juce::jmin (input.getNumSamples(), work.getNumSamples());
    if (input.getNumChannels() < 2 || n <= 0)
        return;

    pushSettings();

    // The medium conditions its input in place: the device's buffer stays as it came.
    juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), 2, n);
    for (int ch = 0; ch < 2; ++ch)
        block.copyFrom (ch, 0, input, ch, 0, n);

    for (const auto& record : medium->processInput (block))
    {
        TimecodeFrame frame;
        frame.kind = record.state;
        frame.browseAmount = record.step;
        frame.segment = toExternalControlSegment (record);
        frames.add (frame);
    }
    storeRelativeState (medium->getRelativeState(), getState());

    if (medium->isCalibrationFinished() && medium->getCalibrationError() == 0)
    {
        const auto& chain = medium->getInputChain();
        setGain (chain.getGain());
        setBalance (chain.getBalance());
        setLrInverted (chain.isStereoInverted());
        setPhaseInverted (chain.isPhaseInverted());
    }
}

std::unique_ptr<ControlMediaDecoder> createTimecodeMediaDecoder (int kind)
{
    auto medium = createControlMedia (kind);
    if (medium == nullptr)
        return nullptr;
    return std::make_unique<TimecodeMediaDecoder> (std::move (medium));
}

} // namespace velqa
