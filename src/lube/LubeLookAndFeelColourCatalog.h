#pragma once

#include "vice/LookAndFeelColourCatalog.h"

namespace lube
{

/** The widget library's catalog plus the object model's ids (0x2020GGCC: the table editor and
    values list box groups). Deeper catalogs of other modules derive from it and add their ids
    with registerColour in their constructors.

    One process-wide instance, created on first use under its own lock and deleted with JUCE's
    DeletedAtShutdown objects. */
class LubeLookAndFeelColourCatalog : public vice::ViceLookAndFeelColourCatalog
{
public:
    enum ColourIds
    {
        tableEditorRowBackgroundColourId = 0x20200100,
        tableEditorRowTextColourId = 0x20200101,
        tableEditorActiveHighlightedTextColourId = 0x20200102,
        tableEditorPassiveHighlightedTextColourId = 0x20200103,
        tableEditorActiveHighlightColourId = 0x20200104,
        tableEditorPassiveHighlightColourId = 0x20200105,
        tableEditorRowAlternateBackgroundColourId = 0x20200106,
        tableEditorRowAlternateTextColourId = 0x20200107,
        tableEditorLinesColourId = 0x20200108,
        tableEditorHeaderSortingIndicatorColourId = 0x20200109,
        tableEditorHeaderHighlightColourId = 0x2020010a,
        tableEditorHeaderSelectionColourId = 0x2020010b,
        /** The text of disabled rows; used by the table but not named in the catalogue. */
        tableEditorDisabledRowTextColourId = 0x2020010c,
        tableEditorBackgroundColourId = 0x2020010d,

        valuesListBoxRowBackgroundColourId = 0x20200300,
        valuesListBoxRowTextColourId = 0x20200301,
        valuesListBoxActiveHighlightedTextColourId = 0x20200302,
        valuesListBoxPassiveHighlightedTextColourId = 0x20200303,
        valuesListBoxActiveHighlightColourId = 0x20200304,
        valuesListBoxPassiveHighlightColourId = 0x20200305,
        valuesListBoxRowAlternateBackgroundColourId = 0x20200306,
        valuesListBoxRowAlternateTextColourId = 0x20200307
    };

    ~LubeLookAndFeelColourCatalog() override;

    static LubeLookAndFeelColourCatalog* getInstance();

    /** Sets the entry of an id, replacing an earlier one (the count stays). Meant for the
        constructors of deeper catalogs: the instance is read without a lock afterwards. */
    void registerColour (int colourId, const juce::String& group, const juce::String& name);

protected:
    LubeLookAndFeelColourCatalog();
};

} // namespace lube
