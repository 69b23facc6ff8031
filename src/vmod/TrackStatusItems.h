#pragma once

#include "tracks/TrackStatusItems.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vmod
{

/** The status kinds the collection modules add to tracks. */
enum TrackStatusKind : std::int32_t
{
    autoMixingKind = 7,
    autoPlayingKind = 8,
    loadedInAKind = 9,
    loadedInBKind = 10,
    loadedInCKind = 11,
    loadedInDKind = 12,
    playedKind = 13
};

/** The deck letters and the played mark, decoded from data kept in the program on their first
    request and kept for the run, behind one lock. */
class StatusIcons
{
public:
    /** A copy of deck A's to D's letter (index 0 to 3); an empty image for another index. */
    static juce::Image getDeckLetter (int index);
    /** The played mark; owned by the icons. */
    static const juce::Drawable* getPlayedMark();
    /** How many icons were decoded so far in this run. */
    static int getDecodeCount();
};

/** The track is loaded on a deck: its letter. */
class PlayingTrackInDeckStatusItem : public tracks::IconTrackStatusItem
{
public:
    /** index 0 is deck A. */
    explicit PlayingTrackInDeckStatusItem (int deckIndex);
    juce::Image getImage() const override { return StatusIcons::getDeckLetter (getKind() - loadedInAKind); }
    PlayingTrackInDeckStatusItem* clone() const override { return new PlayingTrackInDeckStatusItem (*this); }
};

class PlayingTrackInAStatusItem : public PlayingTrackInDeckStatusItem
{
public:
    PlayingTrackInAStatusItem() : PlayingTrackInDeckStatusItem (0) {}
    PlayingTrackInAStatusItem* clone() const override { return new PlayingTrackInAStatusItem (*this); }
};

class PlayingTrackInBStatusItem : public PlayingTrackInDeckStatusItem
{
public:
    PlayingTrackInBStatusItem() : PlayingTrackInDeckStatusItem (1) {}
    PlayingTrackInBStatusItem* clone() const override { return new PlayingTrackInBStatusItem (*this); }
};

class PlayingTrackInCStatusItem : public PlayingTrackInDeckStatusItem
{
public:
    PlayingTrackInCStatusItem() : PlayingTrackInDeckStatusItem (2) {}
    PlayingTrackInCStatusItem* clone() const override { return new PlayingTrackInCStatusItem (*this); }
};

class PlayingTrackInDStatusItem : public PlayingTrackInDeckStatusItem
{
public:
    PlayingTrackInDStatusItem() : PlayingTrackInDeckStatusItem (3) {}
    PlayingTrackInDStatusItem* clone() const override { return new PlayingTrackInDStatusItem (*this); }
};

/** The track was played: the played mark. */
class PlayedTrackStatusItem : public tracks::IconTrackStatusItem
{
public:
    PlayedTrackStatusItem() : IconTrackStatusItem (playedKind) {}
    const juce::Drawable* getDrawable() const override { return StatusIcons::getPlayedMark(); }
    PlayedTrackStatusItem* clone() const override { return new PlayedTrackStatusItem (*this); }
};

/** The play triangle of the automatic playback's marks: pointing right, 0.7 h wide and
    0.65 h tall, centred on a w × h cell whose top-left corner is the origin; outlined 1.0 wide
    in dark grey (85, 85, 85) before it is filled with the colour. */
void paintAutoPlayTriangle (juce::Graphics& g, float width, float height, juce::Colour fill);
juce::Path getAutoPlayTriangle (float width, float height);

/** The track is being mixed by the automatic playback: an orange triangle. Kept by the list
    entry itself, not taken over from the collection track. */
class AutoMixingTrackStatusItem : public tracks::TrackStatusItem
{
public:
    AutoMixingTrackStatusItem() : TrackStatusItem (autoMixingKind) {}
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;
    bool isInherited() const override { return false; }
    AutoMixingTrackStatusItem* clone() const override { return new AutoMixingTrackStatusItem (*this); }
};

/** The track plays, or will, on the deck of the mask held in the value: a triangle in the
    deck's colour (outline only for a value that is no deck). Kept by the list entry. */
class AutoPlayingTrackStatusItem : public tracks::TrackStatusItem
{
public:
    AutoPlayingTrackStatusItem() : TrackStatusItem (autoPlayingKind) {}
    /** The fill of a value: truncated, its lowest 8 bits taken as a deck mask. */
    static juce::Colour getFillOf (float value);
    void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style& style) const override;
    bool isInherited() const override { return false; }
    AutoPlayingTrackStatusItem* clone() const override { return new AutoPlayingTrackStatusItem (*this); }
};

/** Registers the thirteen known status kinds with the track status factory, in the order that
    fixes their display priorities (missing, sandbox failure, task running, auto mixing, auto
    playing, remote; the four deck letters beside the remote mark; played, the iTunes marks).
    Module start-up, once. */
void registerTrackStatusItems();

} // namespace vmod
