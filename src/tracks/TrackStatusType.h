#pragma once

#include "lube/types/CustomCopyableType.h"
#include "tracks/TrackStatus.h"

namespace tracks
{

/** The value type of a track's status (property 1): a value owning a copy of a TrackStatus.

    Statuses order by the kind of their top item; as an enumeration they are the four kinds that
    have a text (index 0 missing, 1 sandbox failure, 2 task running, 3 remote track); their text
    is the status text; in a cell they paint their displayed items side by side.

    Type objects hold no state; values belong to one thread at a time. */
class TrackStatusType : public lube::CustomCopyableType<TrackStatus>
{
public:
    static const TrackStatusType& getInstance();

    /** The status a value holds, or an empty one. */
    static const TrackStatus& statusOf (const lube::ValueData& data);

    /** The enumeration index of a status: that of its most important kind with a text, or -1. */
    static lube::Index indexOf (const TrackStatus& status);

    bool isComparable (const lube::ValueData&) const override { return true; }
    bool canCompare (const lube::ValueData& a, const lube::ValueData& b) const override;
    /** By the kinds of the two top items, then by the first top item's own comparison. */
    int compare (const lube::ValueData& a, const lube::ValueData& b) const override;

    bool isEditable (const lube::ValueData&) const override { return true; }
    /** A pop-up menu of the four kinds. */
    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;

    bool isEnumerable (const lube::ValueData&) const override { return true; }
    lube::Index getItemCount (const lube::ValueData&) const override { return lube::Index (4); }
    lube::Index getItemIndex (const lube::ValueData& data) const override;
    /** Replaces the status by one holding only the kind index + 1; an index outside 0 to
        2^31 - 2 gives the empty status. */
    void setItemIndex (lube::ValueData& data, lube::Index index) const override;

    bool isPresentable (const lube::ValueData&) const override { return true; }
    /** The top item's width range. */
    void getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths, const lube::Style& style) const override;
    /** One displayed item over the whole area; several in 16-pixel cells from x = 0 on (not
        from the area's x), each as tall as the area. */
    void paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const lube::Style& style) const override;
    /** The top item's viewer. */
    juce::Component* createViewer (const lube::ValueData& data) const override;
    /** Cells show the icons, not the text code. */
    bool presentsAsPicture (const lube::ValueData&) const override { return true; }

    bool isPrettyPrintable (const lube::ValueData&) const override { return true; }
    /** The status text. */
    juce::String toString (const lube::ValueData& data) const override;

    bool isSerializable (const lube::ValueData&) const override { return true; }
    /** The status text, unquoted. */
    juce::String serialize (const lube::ValueData& data) const override;
    /** One quoted text token, read as a status text; anything else is refused and left in the
        stream. */
    bool deserialize (lube::ValueData& data, lube::TokenStream& tokens) const override;

    /** The width of one item's cell when several share a cell. */
    static constexpr int itemCellWidth = 16;

protected:
    TrackStatusType() = default;
};

} // namespace tracks
