#pragma once

#include <array>
#include <memory>

namespace velqa
{

/** Turns a crossfader position (0 full left, 1 full right) into the gains of the two sides.
    Message thread (the mixer panel applies the gains it computes). */
class CrossfaderCurve
{
public:
    virtual ~CrossfaderCurve() = default;
    /** The shape is used by the custom curve only. */
    virtual void getGains (double position, double& leftGain, double& rightGain, double shape) = 0;
};

/** The curve whose cut-in the shape sets: linear at 0, the Mix curve at 0.5, both sides at full
    gain over the whole travel but its ends at 1. */
class CustomCrossfaderCurve : public CrossfaderCurve
{
public:
    void getGains (double position, double& leftGain, double& rightGain, double shape) override;

    /** 0 below the shape, then a straight rise to 1 at t = 1 (t itself at shape 0; at shape 1
        only t = 1 gives 1). */
    static double cutRamp (double t, double shape) noexcept;

private:
    double leftShape = 0.0, rightShape = 0.0;
};

/** 1 - x and x. */
class ConstantVolumeCrossfaderCurve : public CrossfaderCurve
{
public:
    void getGains (double position, double& leftGain, double& rightGain, double shape) override;
};

/** The square roots of 1 - x and x. */
class ConstantPowerCrossfaderCurve : public CrossfaderCurve
{
public:
    void getGains (double position, double& leftGain, double& rightGain, double shape) override;
};

/** Both sides at full gain in the centre; each falls linearly to 0 over the other half. */
class MixCrossfaderCurve : public CrossfaderCurve
{
public:
    void getGains (double position, double& leftGain, double& rightGain, double shape) override;
};

/** The four curves (0 custom, 1 constant volume, 2 constant power, 3 Mix), the selected one and
    whether the sides are swapped. Nothing is selected at construction (index 4): the owner
    selects a curve, clamped to 0 .. 3, before asking for gains. */
class CrossfaderCurves : public CrossfaderCurve
{
public:
    static constexpr int numCurves = 4;
    enum Index
    {
        custom = 0,
        constantVolume = 1,
        constantPower = 2,
        mix = 3
    };

    CrossfaderCurves();

    /** The selected curve's gains; with the reverse flag its left gain goes to the right side
        and its right gain to the left (the position is not mirrored). Unity gains on both
        sides while no curve is selected. */
    void getGains (double position, double& leftGain, double& rightGain, double shape) override;

    void setCurveIndex (int index) noexcept { selected = index; }
    int getCurveIndex() const noexcept { return selected; }
    void setReversed (bool shouldReverse) noexcept { reversed = shouldReverse; }
    bool isReversed() const noexcept { return reversed; }

private:
    std::array<std::unique_ptr<CrossfaderCurve>, numCurves> curves;
    int selected = numCurves;
    bool reversed = false;
};

} // namespace velqa
