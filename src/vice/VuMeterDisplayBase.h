#pragma once

#include "core/Realtime.h"
#include "vice/RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace vice
{

/** The base of the level meters: one record per channel (clip flag, level, peak and peak
    fade), a reference gain from the decibels given, and whether the meter shows.

    setLevels is called by a meter processor on the audio thread: the records sit behind a spin
    lock that either side holds only to copy four values, and a changed record only marks the
    meter for the refresh manager's next frame (no lock, no allocation, no message). Whether
    the meter shows is kept in an atomic flag, set on the message thread, so that the processor
    never walks the component tree. The meters themselves paint the records. */
class VuMeterDisplayBase : public juce::Component,
                           public Refreshable
{
public:
    struct ChannelRecord
    {
        bool clip = false;
        float level = 0.0f;
        float peak = 0.0f;
        /** 1 when the peak has just been caught, falling to 0 at the end of its hold. */
        float peakFade = 0.0f;
    };

    VuMeterDisplayBase (double referenceDecibels, int channelCount);
    ~VuMeterDisplayBase() override;

    /** Stores one channel's values and asks for a refresh when any of them differs from the
        stored ones; identical values change nothing, and a channel out of range is ignored.
        Audio thread (or any thread). */
    virtual void setLevels (int channel, float level, float peak, float peakFade, bool clip) noexcept ZINDO_REALTIME;

    /** Rebuilds the meter's images after a resize; nothing here. */
    virtual void updateImages() {}

    /** A copy of the channel's record; an empty record for a channel out of range. */
    ChannelRecord getChannel (int channel) const noexcept;
    int getNumChannels() const noexcept { return channelCount; }
    double getReferenceGain() const noexcept { return referenceGain; }

    /** Any thread: whether the meter was showing when the message thread last looked. */
    bool isMeterShowing() const noexcept { return showing.load (std::memory_order_relaxed); }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    /** Hears the visibility of every ancestor too: a meter added to a hidden panel starts
        showing when the panel is shown, which tells the meter nothing itself. */
    class ShowingWatcher : public juce::ComponentMovementWatcher
    {
    public:
        explicit ShowingWatcher (VuMeterDisplayBase& meter) : juce::ComponentMovementWatcher (&meter), owner (meter) {}

        void componentMovedOrResized (bool, bool) override {}
        void componentPeerChanged() override { owner.updateShowing(); }
        void componentVisibilityChanged() override { owner.updateShowing(); }

    private:
        VuMeterDisplayBase& owner;
    };

    void updateShowing();

    class SpinLock
    {
    public:
        void lock() const noexcept;
        void unlock() const noexcept { flag.clear (std::memory_order_release); }

    private:
        mutable std::atomic_flag flag = ATOMIC_FLAG_INIT;
    };

    const int channelCount;
    std::unique_ptr<ChannelRecord[]> channels;
    SpinLock lock;
    const double referenceGain;
    std::atomic<bool> showing { false };
    ShowingWatcher watcher { *this };
};

/** Gives keyboard focus to the nearest ancestor of the component that wants it and is enabled;
    nothing for null or when none does. */
void focusNearestFocusableParent (juce::Component* component);

/** Sets the window's menu bar from the model; a height below 1 takes the look and feel's. */
void setWindowMenuBar (juce::DocumentWindow* window, juce::MenuBarModel* model, int height);
void removeWindowMenuBar (juce::DocumentWindow* window);

/** The largest monitor width and height, each taken separately; 0 and 0 when there is none. */
void getLargestMonitorSize (int& width, int& height);

/** One cubic curve from the centre of from to the centre of to, in display's coordinates. */
void makeConnectionPath (const juce::Component& from, const juce::Component& to, const juce::Component& display, juce::Path& path);

/** Draws a snapshot of the component (its whole bounds) within target with that placement. */
void drawComponentSnapshot (const juce::Component& component, juce::Graphics& g, const juce::Rectangle<int>& target,
                            const juce::RectanglePlacement& placement);

} // namespace vice
