#pragma once

#include "velqa/engine/external_control/ControlMedia.h"
#include "velqa/engine/external_control/ControlMediaDecoder.h"

#include <memory>

namespace velqa
{

/** The engine's decoder seam carried by a real control medium: the values the engine stores in
    the seam (rotation, threshold, gain, balance, inversions, lead-in, deck position and mode,
    calibration requests) go into the medium before each block, and each medium record comes out
    as a timecode frame whose kind is the record's state (2 near the end, 4 off the medium, 5 off
    and stopped) and whose browse amount is the record's step. A finished calibration's settings come back
    into the seam.

    Threads as the seam's: decode on the audio thread, the rest on the message thread under the
    manager's lock. */
class TimecodeMediaDecoder final : public ControlMediaDecoder
{
public:
    explicit TimecodeMediaDecoder (std::unique_ptr<ControlMedia> medium);

    int getKind() const override { return medium->kind(); }
    void prepare (double sampleRate, int blockSize) override;
    void release() override { medium->releaseResources(); }
    int getRateDivisor() const override { return 1; }
    void decode (const juce::AudioBuffer<float>& input, TimecodeFrames& frames) ZINDO_REALTIME override;

    double getSpeed() const noexcept override { return medium->getLastRecord().speed; }
    double getQuality() const noexcept override { return medium->getAverageQuality(); }
    double getPosition() const noexcept override { return medium->getLastRecord().position; }
    double getLength() const noexcept override { return medium->lengthMs(); }
    bool isCalibrationFinished() const noexcept override { return medium->isCalibrationFinished(); }
    const char* getDiagnostics() const noexcept override { return controlMediaErrorText (medium->getCalibrationError()); }
    double getSuggestedGainCorrection() const noexcept override { return medium->getInputChain().getGain(); }

    ControlMedia& getMedium() noexcept { return *medium; }

private:
    void pushSettings() noexcept ZINDO_REALTIME;

    std::unique_ptr<ControlMedia> medium;
    juce::AudioBuffer<float> work { 2, 0 };
    double pushedDeckPosition = -1.0;
};

/** The seam over the real medium of a kind (0 to 3); none for others. */
std::unique_ptr<ControlMediaDecoder> createTimecodeMediaDecoder (int kind);

} // namespace velqa
