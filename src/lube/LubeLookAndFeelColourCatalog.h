#pragma once

#include <juce_events/juce_events.h>

#include <map>
#include <utility>

namespace lube
{

/** Names the colour ids of the object model's widgets: every id gets the name of the
    component group that owns it and the colour's name within that group, so that skins can
    refer to them by name. Ids have the form 0x2020GGCC (0x20 the object model's range, GG the
    group, CC the colour).

    One process-wide instance, created on first use and deleted with JUCE's DeletedAtShutdown
    objects. Message thread only. */
class LubeLookAndFeelColourCatalog : public juce::DeletedAtShutdown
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

    /** Group name and colour name of one id. */
    using Entry = std::pair<juce::String, juce::String>;

    LubeLookAndFeelColourCatalog();
    ~LubeLookAndFeelColourCatalog() override;

    /** Sets the entry of an id, replacing an earlier one. */
    void registerColour (int colourId, const juce::String& group, const juce::String& name);

    /** The entry of an id, or null when the id has no name. */
    const Entry* findEntry (int colourId) const;

    /** Every entry, in ascending id order. */
    const std::map<int, Entry>& getEntries() const noexcept { return entries; }

    JUCE_DECLARE_SINGLETON (LubeLookAndFeelColourCatalog, false)

private:
    std::map<int, Entry> entries;

    JUCE_DECLARE_NON_COPYABLE (LubeLookAndFeelColourCatalog)
};

} // namespace lube
