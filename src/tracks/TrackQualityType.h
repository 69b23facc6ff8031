#pragma once

#include "lube/types/NumericTypes.h"
#include "tracks/TrackQualityRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks
{

/** What a look-and-feel that has pictures for the quality entries implements. */
class TrackQualityLookAndFeelMethods
{
public:
    virtual ~TrackQualityLookAndFeelMethods() = default;

    /** The entry's picture, owned by the look-and-feel; null when it has none. */
    virtual const juce::Drawable* getTrackQualityDrawable (const TrackQuality& quality) = 0;
};

/** The value type of a track's quality: a 32-bit integer naming an entry of the collection's
    quality list (TrackQualityRegistry). It enumerates the list's entries, paints the entry's
    picture or name, and is written and read as the entry's name.

    Type objects hold no state; values belong to one thread at a time. */
class TrackQualityType : public lube::Int32Type
{
public:
    static const TrackQualityType& getInstance();

    bool isEditable (const lube::ValueData&) const override { return true; }
    /** A pop-up menu of the list's entries. */
    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;

    bool isEnumerable (const lube::ValueData&) const override { return true; }
    lube::Index getItemCount (const lube::ValueData& data) const override;
    /** The position of the entry with the value's number, or -1. */
    lube::Index getItemIndex (const lube::ValueData& data) const override;
    /** The number of the entry at the index; an index outside the list changes nothing. */
    void setItemIndex (lube::ValueData& data, lube::Index index) const override;

    bool isPresentable (const lube::ValueData&) const override { return true; }
    /** 32 pixels minimum, 256 maximum, 64 preferred. */
    void getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths, const lube::Style& style) const override;
    /** Inside the area less 4 pixels left and right and 2 top and bottom: the entry's picture
        at the left when the style's look-and-feel has one, otherwise its name fitted and
        centred; "?" for a number that names no entry. */
    void paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const lube::Style& style) const override;

    /** The entry's name; empty for a number that names no entry. */
    juce::String serialize (const lube::ValueData& data) const override;
    /** A word naming an entry of the list. Any other token is refused and left in the stream;
        a word that names no entry is taken and refused. */
    bool deserialize (lube::ValueData& data, lube::TokenStream& tokens) const override;

protected:
    TrackQualityType() = default;
};

} // namespace tracks
