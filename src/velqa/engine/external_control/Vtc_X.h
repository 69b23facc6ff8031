#pragma once

#include "velqa/engine/external_control/VtcBase.h"

#include <memory>

namespace velqa
{

/** Half-cycle analysis of a stereo quadrature carrier from its zero crossings: the exact time,
    channel, polarity, area and peak of every half cycle, in the order L falling, R falling, L
    rising, R rising when the carrier moves forward (atan (R / L) grows). The CD and sine
    decoder builds on it, and the calibration uses it on every medium. */
class Vtc_X : public VtcBase
{
public:
    static constexpr int ringSize = 500;

    struct Crossing
    {
        double time = 0;       // samples, relative to the current block
        int channel = 0;       // 0 left, 1 right
        int polarity = 0;      // +1 falling, -1 rising
        double amplitude = 0;
        double ratio = 0;      // to the previous half cycle
        double peak = 0;
        int symbol = 0;        // 0, 1 or 2 (unchanged)
        int bad = 0;
    };

    struct CrossingState
    {
        double previous[2] {};
        double peak[2] {};
        double simpson[2] {};
        double area[2] {};
        int steps[2] {};
    };

    Vtc_X();
    ~Vtc_X() override;

    bool init (double sampleRate, int channels) override;
    double decode (const float*, int, int&) ZINDO_REALTIME override { return 0.0; }

    /** Finds the half cycles of frames interleaved stereo frames; the next crossing goes to ring
        position startIndex (mod ringSize). Returns the new crossing count. */
    int analyseHalfCycles (const float* samples, int frames, Crossing* ring, int startIndex, CrossingState& state,
                           int direction) const noexcept ZINDO_REALTIME;
    /** Carrier frequency in Hz from the crossings first .. last of the ring. */
    double estimateFrequency (const Crossing* ring, int first, int last) const noexcept ZINDO_REALTIME;
    static double amplitudeForFrequency (double frequency, double amplitude) noexcept;
    /** Moves every record's time by -frames, once a block is done. */
    static void shiftTimes (Crossing* ring, int frames) noexcept ZINDO_REALTIME;

    void setAnalysisMode (int m) noexcept { analysisMode = m; }
    int getAnalysisMode() const noexcept { return analysisMode; }
    Crossing* getRing() noexcept { return crossings.get(); }
    Crossing* getCalibrationRing() noexcept { return calibrationCrossings.get(); }
    double getLevelThreshold() const noexcept { return levelThreshold; }

protected:
    int analysisMode = 0;
    double levelThreshold;
    std::unique_ptr<Crossing[]> crossings;
    std::unique_ptr<Crossing[]> calibrationCrossings;
};

} // namespace velqa
