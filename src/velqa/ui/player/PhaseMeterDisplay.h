#pragma once

#include "core/AudioSharedFlag.h"

#include "core/Realtime.h"
#include "velqa/engine/external_control/PhaseMeterAudioProcessor.h"
#include "velqa/ui/widgets/RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace velqa
{

/** An XY scope of a timecode input: every stereo frame is a point (right channel across, left
    channel up) on a square grid, fading with a fixed half-life. A clean quadrature timecode
    draws a ring; a mono input the rising diagonal.

    pushSamples comes from the audio thread and the refresh from the message thread; both only
    try the store's flag (a busy store is drawn on the next frame, a block that finds it busy
    is left out), and the refresh holds it only to copy the store. The store keeps at
    most 8192 frames between refreshes: a longer stretch keeps only its newest frames. */
class PhaseMeterDisplay : public juce::Component,
                          public Refreshable,
                          public PhaseMeterFeed
{
public:
    static constexpr int storeFrames = 8192;
    static constexpr double drawingRate = 48000.0;

    PhaseMeterDisplay (juce::Colour colour, double halfLifeSeconds);
    ~PhaseMeterDisplay() override;

    /** While the processor holds its displays: the input's rate; empties the store. */
    void prepare (double sampleRate) override;
    void pushSamples (const juce::AudioBuffer<float>& block) ZINDO_REALTIME override;
    void clearSamples() override;
    bool isFeedShowing() const noexcept override { return feedShowing.load (std::memory_order_relaxed); }
    virtual juce::Image makeBackground (int side);
    virtual juce::Image makeMask (int side);
    virtual void setColour (juce::Colour colour);
    juce::Colour getColour() const noexcept { return primary; }
    virtual void setSecondColour (juce::Colour colour);

    void setMaskEnabled (bool on);
    /** A ring of this fraction of the square drawn over the points (in the second colour). */
    void setOverlay (bool enabled, double ringFraction);

    /** The signal threshold in dB, shown as a ring: the level 10^(dB / 20) / 16 is kept, and the
        display repaints when the marking is switched on or the level moves by more than a
        double's epsilon. Message thread. */
    void setThreshold (double thresholdDb, bool showThreshold);
    double getThresholdLevel() const noexcept { return thresholdLevel; }
    bool isThresholdShown() const noexcept { return thresholdShown; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override { feedShowing = isVisible(); }
    void refresh (double elapsedMs) override;

    /** Draws the store's points now (what the refresh does when it gets the store); false when
        the store was busy. */
    bool drawPendingPoints();

    float getFadeFactor() const noexcept { return fadeFactor; }
    /** Any thread: the count is written by whoever holds the store's flag. */
    int getStoredFrames() const noexcept { return stored.load (std::memory_order_relaxed); }
    /** Frames the last drawing plotted, after resampling. */
    int getLastDrawnFrames() const noexcept { return lastDrawnFrames; }
    const juce::Image& getPointsImage() const noexcept { return points; }
    /** The flag that guards the store between the audio thread and the refresh. */
    core::AudioSharedFlag& getStoreFlag() noexcept { return storeFlag; }

private:
    void rebuildImages();
    void drawPoints (const float* left, const float* right, int frames);

    core::AudioSharedFlag storeFlag;
    std::atomic<bool> feedShowing { false };
    juce::Image points, background, scratch, mask, overlay;
    double halfLife;
    float fadeFactor = 1.0f;
    double sampleRate = 0.0;
    double scale = 1.0;
    juce::Colour primary, second { juce::Colours::white };
    juce::AudioBuffer<float> store { 2, storeFrames };
    juce::AudioBuffer<float> pending { 2, storeFrames };
    juce::AudioBuffer<float> resampled { 2, storeFrames * 2 };
    std::atomic<int> stored { 0 };
    int lastDrawnFrames = 0;
    int side = 0, offsetX = 0, offsetY = 0;
    bool maskEnabled = false;
    double ringFraction = 0.0;
    bool overlayEnabled = false, overlayVisible = false;
    double thresholdLevel = 0.0;
    bool thresholdShown = false;

    JUCE_DECLARE_NON_COPYABLE (PhaseMeterDisplay)
};

/** The input state of the maker's sound card as three image cells, the unused ones dimmed. */
class Q58StateComponent : public juce::Component
{
public:
    Q58StateComponent();

    void setState (int connected, int state);
    int getState() const noexcept { return state; }

    /** The state of a sound-card input report: type 0 -> 0, 1 -> 1, 2 -> 3 with the flag or 2
        without, 3 -> 4, any other (no card) -> 5, which shows nothing in use. */
    static int stateForInput (int type, bool flag) noexcept;
    /** The cells (1 to 3) a state dims. */
    static juce::Array<int> dimmedCells (int state);

    void paint (juce::Graphics& g) override;

private:
    int cellWidth, cellHeight;
    int connected = 1, state = 5;
};

/** A caption of the external-control panel: its text in the interface's orange, bold italic,
    turned upright (rotated by 1.52 pi, 11 points) on a vertical label and slightly slanted
    (0.02 pi, 13 points) otherwise. Clicks stop here. Message thread. */
class DeviceLabelComponent : public juce::Component
{
public:
    DeviceLabelComponent() = default;
    DeviceLabelComponent (const juce::String& text, bool vertical);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void setVertical (bool shouldBeVertical);
    bool isVertical() const noexcept { return vertical; }

    /** The font the label draws in. */
    juce::Font getLabelFont() const;
    /** The angle the text is turned by, in radians. */
    float getTextAngle() const noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override {}

private:
    juce::String text;
    bool vertical = false;

    JUCE_DECLARE_NON_COPYABLE (DeviceLabelComponent)
};

} // namespace velqa
