#pragma once

#include "tracks/TrackStatusItems.h"

namespace itracks
{

/** An iTunes library track that plays: the play triangle in the look-and-feel's text-editor
    text colour, or its highlighted-text colour when the style's flag is set (a selected row). */
class PlayingTrackStatusItem : public tracks::TrackStatusItem
{
public:
    static constexpr std::int32_t statusKind = 6;

    PlayingTrackStatusItem() : TrackStatusItem (statusKind) {}
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;
    PlayingTrackStatusItem* clone() const override { return new PlayingTrackStatusItem (*this); }
};

/** An iTunes library track whose file is missing: a marker, painted as nothing. */
class MissingTrackStatusItem : public tracks::IconTrackStatusItem
{
public:
    static constexpr std::int32_t statusKind = 5;

    MissingTrackStatusItem() : IconTrackStatusItem (statusKind) {}
    MissingTrackStatusItem* clone() const override { return new MissingTrackStatusItem (*this); }
};

} // namespace itracks
