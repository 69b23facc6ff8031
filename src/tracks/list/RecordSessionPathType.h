#pragma once

#include "lube/types/StringTypes.h"

namespace tracks
{

/** The recording path of a history list: a browser path under the open collection's root.
    Values are plain texts; editing one opens the list's recording in the collection's node dock
    (RecordSessionPathEditor). The one shared instance identifies these values. */
class RecordSessionPathType : public lube::StringType
{
public:
    static const RecordSessionPathType& getInstance();

    /** A new RecordSessionPathEditor. */
    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;

    /** Room for the button's text " TRACKLIST ". */
    void getPreferredWidths (const lube::ValueData& data, lube::PreferredWidths& widths, const lube::Style& style) const override;
    /** Nothing for an empty path; otherwise a grey "TRACKLIST" button, 4 pixels in from the
        sides and 1 from top and bottom, drawn pressed while a mouse button is down. It is only
        a picture: the table handles the click. */
    void paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const lube::Style& style) const override;

protected:
    RecordSessionPathType() = default;
};

} // namespace tracks
