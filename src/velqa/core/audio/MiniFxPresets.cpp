#include "velqa/core/audio/MiniFxPresets.h"

#include "velqa/core/audio/MiniFxFactory.h"

#include "fx/LevellerFx.h"
#include "fx/TweakSheet.h"

#include <mutex>

namespace velqa
{

namespace
{

// The presets of the mini effects. Each drive gives a parameter's value at control 0 and 1
// and its input window. The curve shapes of Low-Pass are those of its first list's sheet (used
// for the same rows of its second list); every other curve is straight, and the effects' own
// tweaks rest at their value at control 0 unless a rest says otherwise.
const std::vector<MiniFxPreset>& buildPresets()
{
    static const std::vector<MiniFxPreset> presets = {
        { 0, 0, "Low-Pass", 1, true,
          { { "Wet/Dry mix", 0, 0.0, 1.0, 0.0, 0.813433, -1.0, 1.0 }, { "Freq", 0, 1.0, 0.0149254 },
            { "Rez", 0, 0.69403, 0.0, 0.0, 1.0, -0.179104, -1.0 }, { "Output gain", 0, 0.597015, 0.768657, 0.0, 1.0, -0.0746269, 1.0 } },
          { { "Sat Color", 0.2 }, { "Sat Amount", 0.0 } } },
        { 0, 1, "Low-Pass", 2, true,
          { { "Wet/Dry mix", 0, 0.0, 1.0, 0.0, 0.813433, -1.0, 1.0 }, { "Freq", 0, 1.0, 0.0149254 }, { "Rez", 1, 0.373, 0.0 },
            { "Output gain", 0, 0.597015, 0.768657, 0.0, 1.0, -0.0746269, 1.0 } },
          { { "Sat Color", 0.2 }, { "Sat Amount", 0.0 } } },

        { 1, 0, "Hi-Pass", 1, true,
          { { "WetDry", 0, 0.0, 1.0, 0.0, 0.082 }, { "Frequency", 0, 0.0, 0.396, 0.194, 1.0 }, { "Resonance", 0, 0.112, 0.41, 0.0, 0.739 },
            { "Stages", 0, 0.227, 0.508 }, { "Spread", 0, 0.0, 1.0 } },
          {} },
        { 1, 1, "Hi-Pass", 2, true,
          { { "WetDry", 0, 0.0, 1.0, 0.0, 0.082 }, { "Frequency", 0, 0.0, 0.396, 0.194, 1.0 }, { "Resonance", 1, 0.112, 0.41, 0.0, 0.813 },
            { "Stages", 0, 0.227, 0.508 }, { "Spread", 0, 0.0, 1.0 } },
          {} },

        { 2, 0, "Echo", 1, true,
          { { "WetDry", 0, 0.0, 1.0 }, { "Feedback", 0, 0.246, 0.627 }, { "Q", 0, 1.0, 0.22 },
            { "TimeBeatDivisions", 0, 0.351, 0.0, 0.888, 1.0 }, { "Output gain", 0, 0.597, 0.507 } },
          {} },
        { 2, 0, "Delay", 1, true,
          { { "WetDry", 0, 0.0, 1.0 }, { "Feedback", 0, 0.0, 0.657 }, { "LowPassFrequency", 0, 0.947, 0.03, 0.784, 1.0 },
            { "Q", 0, 0.493, 1.0 }, { "TimeSyncOnBeat", 0, 1.0, 1.0 }, { "TimeBeatDivisions", 0, 0.351, 0.351 },
            { "Output gain", 0, 0.597, 0.478, 0.0, 0.627 } },
          {} },
        { 2, 1, "Echo", 2, true,
          { { "WetDry", 0, 0.0, 1.0 }, { "Feedback", 0, 0.246, 0.627 }, { "Q", 0, 1.0, 0.22 }, { "TimeSyncOnBeat", 0, 1.0, 1.0 },
            { "TimeBeatDivisions", 1, 0.343, 0.0, 0.119, 1.0 }, { "Output gain", 0, 0.597, 0.507 } },
          {} },
        { 2, 1, "Delay", 1, true,
          { { "WetDry", 0, 0.0, 1.0 }, { "Feedback", 0, 0.0, 0.657 }, { "LowPassFrequency", 1, 0.948, 0.022 }, { "Q", 0, 0.493, 1.0 },
            { "TimeSyncOnBeat", 0, 1.0, 1.0 }, { "TimeBeatDivisions", 0, 0.351, 0.351 }, { "Output gain", 0, 0.597, 0.478, 0.0, 0.627 } },
          {} },

        { 3, 0, "Phaser", 1, true,
          { { "Feedback", 0, 0.0, 0.754 }, { "Depth", 0, 0.746, 1.0 }, { "Min frequency", 0, 0.0, 0.134 }, { "Max frequency", 0, 0.448, 0.448 },
            { "Input gain", 0, 0.597, 0.597 }, { "Output gain", 0, 0.597, 0.299 } },
          {} },
        { 3, 0, "X-Phaser", 1, true,
          { { "Feedback", 0, 0.746, 0.746 }, { "Depth", 0, 0.0, 1.0 }, { "Min frequency", 0, 0.0, 0.0 }, { "Max frequency", 0, 0.448, 0.769 },
            { "RateBeatDivisions", 0, 1.0, 0.433, 0.507, 1.0 }, { "Output gain", 0, 0.597, 0.179 } },
          {} },
        { 3, 1, "Phaser", 2, true,
          { { "Feedback", 0, 0.0, 0.754 }, { "Depth", 0, 0.746, 1.0 }, { "Min frequency", 1, 0.0, 0.134 }, { "Max frequency", 0, 0.448, 0.448 },
            { "Input gain", 0, 0.597, 0.597 }, { "Output gain", 0, 0.597, 0.299 } },
          {} },
        { 3, 1, "X-Phaser", 2, true,
          { { "Feedback", 0, 0.657, 0.746 }, { "Depth", 0, 0.0, 1.0 }, { "Min frequency", 0, 0.0, 0.0 }, { "Max frequency", 1, 0.448, 0.769 },
            { "RateBeatDivisions", 0, 1.0, 0.433, 0.507, 1.0 }, { "Output gain", 0, 0.597, 0.179 } },
          {} },

        { 4, 0, "Flanger", 1, true,
          { { "Level", 0, 0.0, 0.754 }, { "Feedback", 0, 0.5, 0.657 }, { "SpeedBeatDivisions", 0, 0.418, 1.0 },
            { "Output gain", 0, 0.604, 0.448, 0.396, 1.0 } },
          {} },
        { 4, 0, "Jet", 1, true,
          { { "Level", 0, 0.0, 1.0 }, { "Feedback", 0, 0.5, 0.799 }, { "LFO", 0, 0.0, 0.0 }, { "Speed", 0, 1.0, 0.015 },
            { "SpeedBeatDivisions", 0, 0.687, 0.687 }, { "Output gain", 0, 0.597, 0.418 } },
          {} },
        { 4, 1, "Flanger", 2, true,
          { { "Level", 0, 0.0, 0.754 }, { "Feedback", 1, 0.493, 0.746 }, { "SpeedBeatDivisions", 0, 0.418, 1.0 },
            { "Output gain", 0, 0.604, 0.455, 0.396, 1.0 } },
          {} },
        { 4, 1, "Jet", 2, true,
          { { "Level", 0, 0.0, 1.0 }, { "Feedback", 0, 0.5, 0.799 }, { "LFO", 0, 0.0, 0.0 }, { "Speed", 1, 1.0, 0.0 },
            { "SpeedBeatDivisions", 0, 0.687, 0.687 }, { "Output gain", 0, 0.597, 0.418 } },
          {} },

        { 5, 0, "Transform", 1, true, { { "Kind", 0, 0.649, 0.0 }, { "Depth", 0, 1.0, 1.0 }, { "RateBeatDivisions", 0, 0.776, 0.358 } }, {} },
        { 5, 1, "Transform", 1, true,
          { { "Kind", 1, 0.0, 1.0, 0.0, 0.769 }, { "Depth", 0, 1.0, 1.0 }, { "RateSyncOnBeat", 0, 1.0, 1.0 }, { "RateDiscardOddBeats", 0, 1.0, 1.0 },
            { "RateSyncOnBeatContinuous", 0, 1.0, 1.0 }, { "RateBeatDivisions", 0, 0.776, 0.358 } },
          {} },

        { 6, 0, "Chopper", 1, true,
          { { "Depth", 0, 0.0, 1.0 },           { "Dry level", 0, 0.94, 0.507 },     { "Lfo kind", 0, 0.507, 0.507 },
            { "Lfo rate", 0, 0.015, 0.478 },    { "Low resonance", 0, 0.507, 0.873 }, { "Low min freq", 0, 0.209, 0.164 },
            { "Low max freq", 0, 0.321, 0.448 }, { "Low min gain", 0, 0.037, 0.075 }, { "Low max gain", 0, 0.642, 0.485 },
            { "Low mix level", 0, 0.0, 0.866 }, { "High resonance", 0, 0.888, 1.0 }, { "High min freq", 0, 0.075, 0.164 },
            { "High max freq", 0, 0.828, 0.828 }, { "High min gain", 0, 0.037, 0.187 }, { "High max gain", 0, 0.515, 0.448 },
            { "High mix level", 0, 0.0, 0.799 } },
          {} },
        { 6, 1, "Chopper", 1, true,
          { { "Depth", 0, 0.0, 1.0 },           { "Dry level", 0, 0.94, 0.507 },     { "Lfo kind", 0, 0.507, 0.507 },
            { "Lfo rate", 1, 0.0, 0.47 },       { "Low resonance", 0, 0.507, 0.873 }, { "Low min freq", 0, 0.209, 0.164 },
            { "Low max freq", 0, 0.321, 0.448 }, { "Low min gain", 0, 0.037, 0.075 }, { "Low max gain", 0, 0.642, 0.485 },
            { "Low mix level", 0, 0.0, 0.866 }, { "High resonance", 0, 0.888, 1.0 }, { "High min freq", 0, 0.075, 0.164 },
            { "High max freq", 0, 0.828, 0.828 }, { "High min gain", 0, 0.037, 0.187 }, { "High max gain", 0, 0.515, 0.448 },
            { "High mix level", 0, 0.0, 0.799 } },
          {} },

        { 7, 0, "Crush", 1, true,
          { { "Filter resonance", 0, 0.209, 0.246 }, { "Filter gain", 0, 0.522, 0.567 }, { "Down-sampling freq", 0, 1.0, 0.157 },
            { "Bit resolution", 0, 1.0, 0.619 } },
          { { "Wet/Dry", 1.0 } } },
        { 7, 1, "Crush", 2, true,
          { { "Wet/Dry", 0, 0.0, 1.0, 0.0, 0.194 }, { "Filter resonance", 0, 0.209, 0.246 }, { "Filter gain", 0, 0.522, 0.567 },
            { "Down-sampling freq", 1, 1.0, 0.157 }, { "Bit resolution", 0, 1.0, 0.619 } },
          {} },

        { 8, 0, "Bliss", 1, true,
          { { "Dry level", 0, 0.97, 0.97 }, { "Filter frequency", 0, 0.0, 0.858 }, { "Filter resonance", 0, 0.351, 0.104 },
            { "Filter gain", 0, 0.791, 0.694 }, { "Mix level", 0, 1.0, 0.0, 0.567, 0.985 } },
          {} },
        { 8, 1, "Bliss", 1, true,
          { { "Dry level", 0, 0.97, 0.97 }, { "Filter frequency", 0, 0.0, 0.858 }, { "Filter resonance", 0, 0.351, 0.104 },
            { "Filter gain", 0, 0.791, 0.694 }, { "Mix level", 0, 1.0, 0.0, 0.821, 0.985 }, { "Mix level", 1, 0.0, 1.0, 0.0, 0.985 } },
          {} },

        { 9, 0, "Brake", 1, false, { { "Length", 0, 1.0, 0.037 } }, {} },
        { 9, 1, "Brake", 1, false, { { "Length", 0, 1.0, 0.037 }, { "Output gain", 1, 0.597, 0.799 } }, {} },

        { 10, 0, "Roll", 1, false, { { "Length", 0, 1.0, 0.0 }, { "LengthSyncOnBeat", 0, 1.0, 1.0 }, { "LengthBeatDivisions", 0, 0.776, 0.224 } }, {} },
        { 10, 1, "Roll", 1, false,
          { { "Length", 0, 1.0, 0.0 }, { "LengthSyncOnBeat", 0, 1.0, 1.0 }, { "LengthBeatDivisions", 0, 0.776, 0.224 },
            { "Input gain", 1, 0.597, 0.597 }, { "Output gain", 1, 0.194, 1.0 } },
          {} },

        { 11, 0, "Reverb", 1, true,
          { { "Dry level", 0, 1.0, 0.0, 0.0, 0.785 }, { "Wet level", 0, 0.0, 1.0, 0.0, 0.785 }, { "Duration", 0, 0.762, 0.762 },
            { "Damping", 0, 0.485, 0.0 }, { "Stereo Spread", 0, 0.246, 1.0 }, { "Freeze", 0, 0.0, 1.0, 0.754, 0.754 },
            { "Room Size", 0, 1.0, 0.0, 0.762, 1.0 }, { "LP Cutoff", 0, 1.0, 1.0 }, { "HP Cutoff", 0, 0.0, 0.054, 0.0, 0.777 } },
          {} },
        { 11, 1, "Reverb", 2, true,
          { { "Dry level", 0, 1.0, 0.0, 0.192, 0.969 }, { "Wet level", 0, 0.0, 1.0 }, { "Duration", 1, 0.5, 1.0 }, { "Damping", 0, 0.0, 0.1 },
            { "Stereo Spread", 0, 0.0, 1.0, 0.0, 0.892 }, { "Freeze", 0, 0.0, 1.0, 0.977, 1.0 }, { "Room Size", 1, 0.0, 1.0 },
            { "LP Cutoff", 0, 1.0, 1.0 }, { "LP Cutoff", 1, 1.0, 1.0 }, { "HP Cutoff", 0, 0.0, 0.1 } },
          {} },
    };
    return presets;
}

/** The nine modulation tweaks of a curve modulator, in sheet order. */
constexpr const char* modulationNames[] = { "Amount", "Active", "Invert", "Min", "Max", "Begin", "End", "Curvature", "Asymmetry" };

/** A modulation's value for one name: the drive's when the slot is driven, else at rest
    (inactive, straight, full range). */
double modulationValue (const MiniFxDrive* drive, int nameIndex)
{
    if (drive == nullptr)
    {
        static constexpr double rest[] = { 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0 };
        return rest[nameIndex];
    }
    const bool inverted = drive->from > drive->to;
    const double values[] = { 0.0,
                              1.0,
                              inverted ? 1.0 : 0.0,
                              std::min (drive->from, drive->to),
                              std::max (drive->from, drive->to),
                              drive->begin,
                              drive->end,
                              drive->curvature,
                              drive->asymmetry };
    return values[nameIndex];
}

const MiniFxDrive* findDrive (const MiniFxPreset& preset, const juce::String& tweak, int slot)
{
    for (const auto& drive : preset.drives)
        if (tweak == drive.tweak && drive.slot == slot)
            return &drive;
    return nullptr;
}

void addModulations (std::vector<fx::TweakSheetModel::Record>& records, const MiniFxPreset& preset, const juce::StringArray& tweaks)
{
    for (const auto& tweak : tweaks)
        for (int n = 0; n < static_cast<int> (std::size (modulationNames)); ++n)
            for (int slot = 0; slot < 2; ++slot)
                records.push_back ({ 0, static_cast<std::uint32_t> (slot), tweak + modulationNames[n], modulationValue (findDrive (preset, tweak, slot), n) });
}

/** Power off, Amount 0 and 0.5, the inner effect's modulations, its resting values, the
    leveller's modulations. */
std::vector<std::uint8_t> writeSheet (const MiniFxPreset& preset)
{
    const auto effect = MiniFxFactory::createEffect (preset.id);
    juce::StringArray tweaks, own, levellerTweaks;
    for (int t = 0; t < effect->getNumTweaks(); ++t)
        tweaks.add (effect->getTweakInfo (t).name);
    for (int t = 0; t < effect->getNumOwnTweaks(); ++t)
        own.add (effect->getOwnTweakInfo (t).name);
    const core::Ref<fx::LevellerFx> leveller (new fx::LevellerFx (effect.get()));
    for (int t = 0; t < leveller->getNumOwnTweaks(); ++t)
        levellerTweaks.add (leveller->getOwnTweakInfo (t).name);

    std::vector<fx::TweakSheetModel::Record> records { { 0, 0, "Power", 0.0 }, { 0, 0, "Amount", 0.0 }, { 0, 1, "Amount", 0.5 } };
    addModulations (records, preset, tweaks);
    for (int t = 0; t < own.size(); ++t)
    {
        double value = effect->getOwnTweakInfo (t).defaultValue;
        if (const auto* drive = findDrive (preset, own[t], 0))
            value = drive->from;
        else if (const auto* other = findDrive (preset, own[t], 1))
            value = other->from;
        for (const auto& rest : preset.rests)
            if (own[t] == rest.tweak)
                value = rest.value;
        records.push_back ({ 0, 0, own[t], value });
    }
    addModulations (records, preset, levellerTweaks);
    const auto sheet = fx::TweakSheetModel::write (records);
    const auto* bytes = static_cast<const std::uint8_t*> (sheet.getData());
    return { bytes, bytes + sheet.getSize() };
}

} // namespace

const std::vector<MiniFxPreset>& getMiniFxPresets()
{
    return buildPresets();
}

const std::vector<std::uint8_t>& getMiniFxSheet (std::size_t presetIndex)
{
    static const std::vector<std::vector<std::uint8_t>> sheets = [] {
        std::vector<std::vector<std::uint8_t>> written;
        for (const auto& preset : getMiniFxPresets())
            written.push_back (writeSheet (preset));
        return written;
    }();
    static const std::vector<std::uint8_t> none;
    return presetIndex < sheets.size() ? sheets[presetIndex] : none;
}

} // namespace velqa
