#pragma once

#include <cstdint>
#include <vector>

namespace velqa
{

/** One parameter that follows a control value: its value at control 0 (`from`) and at control
    1 (`to`) (a falling pair is an inverted modulation), the input window begin..end outside
    which it stays at its end value, and the curve's shape. */
struct MiniFxDrive
{
    const char* tweak;
    /** 0: the first control value, 1: the second. */
    int slot;
    double from, to;
    double begin = 0.0, end = 1.0;
    double curvature = 0.0, asymmetry = 0.0;
};

/** A resting value of one of the effect's own tweaks. */
struct MiniFxRest
{
    const char* tweak;
    double value;
};

/** One variant's preset in one descriptor list. */
struct MiniFxPreset
{
    int id;
    int list;
    const char* name;
    int valueCount;
    bool idleWhenZero;
    std::vector<MiniFxDrive> drives;
    std::vector<MiniFxRest> rests;
};

/** Every variant of both lists, by effect id and then in catalogue order. */
const std::vector<MiniFxPreset>& getMiniFxPresets();

/** The tweak sheet written from preset i (of getMiniFxPresets), built once per process on first
    use. Message thread. */
const std::vector<std::uint8_t>& getMiniFxSheet (std::size_t presetIndex);

} // namespace velqa
