#pragma once

#include <juce_core/juce_core.h>

namespace video
{

/** One change that a thread of the plug-in asks the render thread to make: a kind, the input,
    channel, pad, FX unit or plane it concerns, and up to four arguments. A value: the core's
    queues hold copies, and the render thread hands the render tree a further copy. Any thread
    may build one; only the render thread reads one. */
class ControlMessage
{
public:
    enum Kind
    {
        TransitionProgress = 0,
        Transition = 1,
        InputRoute = 2,
        InputAlpha = 3,
        InputBlendMode = 4,
        SamplerCPadAlpha = 5,
        SamplerDPadAlpha = 6,
        SamplerCPadHidden = 7,
        SamplerDPadHidden = 8,
        SamplerCPadShown = 9,
        SamplerDPadShown = 10,
        SamplerCPadKey = 11,
        SamplerDPadKey = 12,
        SamplerCPadLoopStarted = 13,
        SamplerDPadLoopStarted = 14,
        SamplerCPadLoopStopped = 15,
        SamplerDPadLoopStopped = 16,
        SamplerCPadLoopChanged = 17,
        SamplerDPadLoopChanged = 18,
        ChannelUri = 19,
        ChannelSource = 20,
        CuePositionChanged = 21,
        LocatorPositionChanged = 22,
        LoopStarted = 23,
        LoopStopped = 24,
        LoopChanged = 25,
        FxSyncValues = 26,
        PartialTrack = 27,
        // 28 has no meaning and changes nothing.
        FxUnitOn = 29,
        FxUnitEffect = 30,
        FxUnitTarget = 31,
        FxUnitFirstValue = 32,
        FxUnitSecondValue = 33,
        RecordFolder = 34,
        RecordFileName = 35,
        RecordInfo = 36,
        StartRecording = 37,
        StopRecording = 38,
        ShowImageTitler = 39,
        ImageTitlerPath = 40,
        ImageTitlerSize = 41,
        ImageTitlerTransparency = 42,
        ImageTitlerPlacement = 43,
        StoreImageTitlerPreset = 44,
        ShowTextTitler = 45,
        TextTitlerContent = 46,
        TextTitlerSize = 47,
        TextTitlerOutlineSize = 48,
        TextTitlerTransparency = 49,
        TextTitlerPlacement = 50,
        TextTitlerColour = 51,
        TextTitlerOutlineColour = 52,
        TextTitlerFontFamily = 53,
        TextTitlerFontStyle = 54,
        StoreTextTitlerPreset = 55,
        TextTitlerXSpeed = 56,
        TextTitlerYSpeed = 57,
        SamplerMixerType = 58
    };

    /** The target that kinds without one carry. */
    static constexpr int noTarget = 10;
    static constexpr int maxArguments = 4;

    ControlMessage (int target, int kind);
    ControlMessage (int target, int kind, const juce::var& first);
    ControlMessage (int target, int kind, const juce::var& first, const juce::var& second);
    ControlMessage (int target, int kind, const juce::var& first, const juce::var& second,
                    const juce::var& third);
    ControlMessage (int target, int kind, const juce::var& first, const juce::var& second,
                    const juce::var& third, const juce::var& fourth);

    ControlMessage (const ControlMessage&) = default;
    ControlMessage& operator= (const ControlMessage&) = default;
    virtual ~ControlMessage() = default;

    int getKind() const noexcept { return kind; }
    int getTarget() const noexcept { return target; }
    int getArgumentCount() const noexcept { return argumentCount; }

    /** Argument 1 to 4, as a copy; void for one the sender did not give or outside 1 to 4. */
    juce::var getArgument (int number) const;

private:
    int kind;
    int target;
    int argumentCount;
    juce::var arguments[maxArguments];
};

} // namespace video
