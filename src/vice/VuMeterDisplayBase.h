#pragma once

#include "vice/RefreshManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vice
{

/** The base of the mixer's level meters: one record per channel, guarded by a lock, and a
    reference gain from the decibels given. A changed record asks for a refresh on the widget
    library's frames. The meters themselves paint the records. */
class VuMeterDisplayBase : public juce::Component,
                           public Refreshable
{
public:
    struct ChannelRecord
    {
        bool flag = false;
        float values[3] = { 0.0f, 0.0f, 0.0f };
    };

    VuMeterDisplayBase (double decibels, int channelCount);
    ~VuMeterDisplayBase() override;

    /** Stores one channel's record and asks for a refresh; a channel out of range is ignored.
        Waits for the lock: never from the audio thread. */
    virtual void setChannel (int channel, const ChannelRecord& record);

    /** For a writer on the audio thread: stores the record only when the lock is free at once,
        and answers whether it did. */
    bool trySetChannel (int channel, const ChannelRecord& record);

    ChannelRecord getChannel (int channel) const;
    int getNumChannels() const noexcept { return (int) channels.size(); }
    double getReferenceGain() const noexcept { return referenceGain; }

private:
    std::vector<ChannelRecord> channels;
    juce::CriticalSection lock;
    double referenceGain;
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
