#pragma once

#include "tracks/TrackStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks
{

/** A status item shown as an icon: a drawable when it has one, otherwise an image. */
class IconTrackStatusItem : public TrackStatusItem
{
public:
    using TrackStatusItem::TrackStatusItem;

    /** The icon, kept by whoever made it (items share one icon per kind); none by default. */
    virtual const juce::Drawable* getDrawable() const { return nullptr; }
    /** The icon when there is no drawable; empty by default. */
    virtual juce::Image getImage() const { return {}; }

    /** The drawable fitted into the area less a pixel all round, at its left edge and centred
        vertically; without one, the image unscaled at the top left of that area. */
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;

    IconTrackStatusItem* clone() const override { return new IconTrackStatusItem (*this); }
};

/** A track that lives on an online service rather than on disk. */
class RemoteTrackStatusItem : public IconTrackStatusItem
{
public:
    RemoteTrackStatusItem() : IconTrackStatusItem (remoteTrackKind) {}

    /** One drawable for the whole run, made at the first request (message thread). */
    const juce::Drawable* getDrawable() const override;

    RemoteTrackStatusItem* clone() const override { return new RemoteTrackStatusItem (*this); }
};

} // namespace tracks
