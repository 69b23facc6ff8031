#pragma once

#include "tracks/TrackStatusItems.h"

namespace tracks_db
{

/** The track's file is not where the collection says it is. Every item shows the one icon
    the collection's shared drawables keep. */
class MissingTrackStatusItem : public tracks::IconTrackStatusItem
{
public:
    MissingTrackStatusItem() : IconTrackStatusItem (missingKind) {}
    const juce::Drawable* getDrawable() const override;
    MissingTrackStatusItem* clone() const override { return new MissingTrackStatusItem (*this); }
};

/** The analysis of the track failed in its sandbox. */
class SandboxFailureStatusItem : public tracks::IconTrackStatusItem
{
public:
    SandboxFailureStatusItem() : IconTrackStatusItem (sandboxFailureKind) {}
    const juce::Drawable* getDrawable() const override;
    SandboxFailureStatusItem* clone() const override { return new SandboxFailureStatusItem (*this); }
};

/** A task is running on the track; the value is its progress in percent (0 to 100), shown as
    a bar with the whole percentage. */
class TaskRunningTrackStatusItem : public tracks::TrackStatusItem
{
public:
    TaskRunningTrackStatusItem() : TrackStatusItem (taskRunningKind) {}

    /** The frame (the area less 4 pixels left and right, 1 at the top and 2 at the bottom),
        and the bar: the frame's width times the progress, whole pixels. */
    static juce::Rectangle<int> getFrame (const juce::Rectangle<int>& area);
    static juce::Rectangle<int> getBar (const juce::Rectangle<int>& area, float percent);
    /** The whole percentage followed by "%" ("37%" for 37.9). */
    static juce::String getText (float percent);

    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;
    TaskRunningTrackStatusItem* clone() const override { return new TaskRunningTrackStatusItem (*this); }
};

} // namespace tracks_db
