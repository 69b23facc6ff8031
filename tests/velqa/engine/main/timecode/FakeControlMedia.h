#pragma once

#include "velqa/engine/external_control/ControlMediaDecoder.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace zindo::test
{

/** A timecode decoder that returns what the test scripted: the frames of the next block, speed,
    position and length, its RPM, a finished calibration with its text, a suggested gain
    correction. Counts its preparations. */
class FakeControlMedia : public velqa::ControlMediaDecoder
{
public:
    /** Lists itself in `alive` while it exists. */
    FakeControlMedia (int mediaKind, std::vector<FakeControlMedia*>& alive) : kind (mediaKind), registry (alive)
    {
        registry.push_back (this);
    }

    ~FakeControlMedia() override { registry.erase (std::find (registry.begin(), registry.end(), this)); }

    int getKind() const override { return kind; }
    void prepare (double, int) override { ++prepares; }
    void release() override { ++releases; }
    int getRateDivisor() const override { return 4; }

    void decode (const juce::AudioBuffer<float>&, velqa::TimecodeFrames& out) override
    {
        for (const auto& frame : nextFrames)
            out.add (frame);

        ++decodes;
    }

    double getSpeed() const noexcept override { return speed; }
    double getPosition() const noexcept override { return position; }
    double getLength() const noexcept override { return length; }
    bool isCalibrationFinished() const noexcept override { return calibrationFinished; }
    const char* getDiagnostics() const noexcept override { return diagnostics; }
    double getSuggestedGainCorrection() const noexcept override { return correction; }

    const int kind;
    std::vector<velqa::TimecodeFrame> nextFrames;
    double speed = 1.0, position = 0.0, length = 0.0, correction = 1.0;
    bool calibrationFinished = false;
    const char* diagnostics = "";
    int prepares = 0, releases = 0, decodes = 0;

private:
    std::vector<FakeControlMedia*>& registry;
};

} // namespace zindo::test
