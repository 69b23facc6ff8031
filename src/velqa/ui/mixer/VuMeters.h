#pragma once

#include "velqa/core/audio/VuMeterView.h"
#include "vice/ImageHelpers.h"
#include "settings/SettingsListener.h"
#include "vice/VuMeterDisplayBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** A level display that the engine's meter processors feed: they reach it as a VuMeterView from
    the audio thread, ask it whether it shows through its atomic flag and hand it their values
    through setLevels. */
class ProcessorMeterDisplay : public vice::VuMeterDisplayBase,
                              public VuMeterView
{
public:
    ProcessorMeterDisplay (double referenceDecibels, int channelCount) : vice::VuMeterDisplayBase (referenceDecibels, channelCount) {}

    bool isMeterVisible() const noexcept override { return isMeterShowing(); }
    void meterChanged (int channel, float level, float peak, float peakFade, bool clip) noexcept override
    {
        setLevels (channel, level, peak, peakFade, clip);
    }
};

/** Two columns of level, cut from an unlit and a lit image one column wide that the look and
    feel renders on every resize, with a gap between them; a level at the reference gain or above
    fills its column. Painting runs on the message thread. Not opaque. */
class ContinuousStereoVuMeter : public ProcessorMeterDisplay
{
public:
    ContinuousStereoVuMeter (double referenceDecibels, bool showPeak, bool topDown, int gap);

    void updateImages() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    const juce::Image& getUnlitImage() const noexcept { return unlit; }
    const juce::Image& getLitImage() const noexcept { return lit; }

protected:
    int gap;
    juce::Image unlit, lit;
    juce::FillType gapFill { juce::Colours::transparentBlack };
    bool showPeak;
    bool topDown;
};

/** The mixer's channel and master meters: two bars drawn in whole segments on the meter scale
    (0 dB at 85 % of the length), over an unlit background image given at construction; the lit
    image is the look and feel's segmented meter image, turned a quarter for a horizontal meter
    so that it grows from the left. */
class SegmentedStereoVuMeter : public ContinuousStereoVuMeter
{
public:
    SegmentedStereoVuMeter (double referenceDecibels, int segmentSize, int barThickness, int segmentGap, bool showPeak,
                            const juce::Image& unlitImage, bool vertical, int barSpacing);

    void updateImages() override;
    void paint (juce::Graphics& g) override;

    /** The bar length in pixels of a level over a meter of the given length: the meter scale's
        pixel snapped to the nearer segment boundary (a tie goes up), never past the length. */
    static int barLength (float level, int length, int segmentPitch) noexcept;
    /** The first pixel of the segment a peak falls in. */
    static int peakSegment (float peak, int length, int segmentPitch) noexcept;

    /** How often the background went through the scaled-image cache. */
    int getBackgroundRenderCount() const noexcept { return background.getRenderCount(); }

private:
    int segmentSize, barThickness, segmentGap, barSpacing;
    bool vertical;
    vice::ScaledImageCache background;
};

/** One bar of level (the external-control input meters, the preview player's), vertical from
    the bottom or the top, or horizontal from the left. */
class ContinuousVuMeter : public ProcessorMeterDisplay
{
public:
    ContinuousVuMeter (double referenceDecibels, bool showPeak, bool topDown, bool vertical);

    void updateImages() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    juce::Image getLitImage() const;

private:
    juce::Image unlit, lit;
    juce::FillType gapFill { juce::Colours::transparentBlack };
    juce::CriticalSection paintLock;
    bool showPeak, topDown, vertical;
};

/** A meter of an external-control side that takes the colour of the deck that side controls,
    from the six external-control settings. It registers with the store at construction without
    a replay: until one of its side's settings changes, the owner's colour stays. */
class DeckColoured : public settings::SettingsListener
{
public:
    static constexpr int controlDeckLeftKey = static_cast<int> (0xff020030);
    static constexpr int controlDeckRightKey = static_cast<int> (0xff020031);
    static constexpr int leftDeckControlsAKey = static_cast<int> (0xff020045);
    static constexpr int leftDeckControlsBKey = static_cast<int> (0xff020046);
    static constexpr int rightDeckControlsAKey = static_cast<int> (0xff020047);
    static constexpr int rightDeckControlsBKey = static_cast<int> (0xff020048);

    explicit DeckColoured (settings::SettingsManager& store);
    ~DeckColoured() override;

    void settingChanged (settings::SettingsManager* manager, int key) override;
    virtual void setDeckColour (juce::Colour colour) = 0;
    /** 0 for the left side, 1 for the right. */
    virtual int getDeckSide() const = 0;

private:
    settings::SettingsManager& store;
};

} // namespace velqa
