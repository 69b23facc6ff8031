#include "lube/LubeLookAndFeelColourCatalog.h"

#include "core/ProcessSingleton.h"

namespace lube
{

namespace
{
core::ProcessSingleton<LubeLookAndFeelColourCatalog> instance;
} // namespace

LubeLookAndFeelColourCatalog* LubeLookAndFeelColourCatalog::getInstance()
{
    return instance.get ([] { return new LubeLookAndFeelColourCatalog(); });
}

LubeLookAndFeelColourCatalog::LubeLookAndFeelColourCatalog()
{
    static constexpr struct
    {
        int id;
        const char* group;
        const char* name;
    } ownEntries[] = {
        { tableEditorRowBackgroundColourId, "TableEditor", "RowBackgroundColour" },
        { tableEditorRowTextColourId, "TableEditor", "RowTextColour" },
        { tableEditorActiveHighlightedTextColourId, "TableEditor", "ActiveHighlightedTextColour" },
        { tableEditorPassiveHighlightedTextColourId, "TableEditor", "PassiveHighlightedTextColour" },
        { tableEditorActiveHighlightColourId, "TableEditor", "ActiveHighlightColour" },
        { tableEditorPassiveHighlightColourId, "TableEditor", "PassiveHighlightColour" },
        { tableEditorRowAlternateBackgroundColourId, "TableEditor", "RowAlternateBackgroundColour" },
        { tableEditorRowAlternateTextColourId, "TableEditor", "RowAlternateTextColour" },
        { tableEditorLinesColourId, "TableEditor", "LinesColour" },
        { tableEditorHeaderSortingIndicatorColourId, "TableEditor", "HeaderSortingIndicatorColour" },
        { tableEditorHeaderHighlightColourId, "TableEditor", "HeaderHighlightColour" },
        { tableEditorHeaderSelectionColourId, "TableEditor", "HeaderSelectionColour" },
        { tableEditorBackgroundColourId, "TableEditor", "BackgroundColour" },
        { valuesListBoxRowBackgroundColourId, "ValuesListBox", "RowBackgroundColour" },
        { valuesListBoxRowTextColourId, "ValuesListBox", "RowTextColour" },
        { valuesListBoxActiveHighlightedTextColourId, "ValuesListBox", "ActiveHighlightedTextColour" },
        { valuesListBoxPassiveHighlightedTextColourId, "ValuesListBox", "PassiveHighlightedTextColour" },
        { valuesListBoxActiveHighlightColourId, "ValuesListBox", "ActiveHighlightColour" },
        { valuesListBoxPassiveHighlightColourId, "ValuesListBox", "PassiveHighlightColour" },
        { valuesListBoxRowAlternateBackgroundColourId, "ValuesListBox", "RowAlternateBackgroundColour" },
        { valuesListBoxRowAlternateTextColourId, "ValuesListBox", "RowAlternateTextColour" },
    };

    for (const auto& entry : ownEntries)
        registerColour (entry.id, entry.group, entry.name);
}

LubeLookAndFeelColourCatalog::~LubeLookAndFeelColourCatalog()
{
    instance.forget (this);
}

void LubeLookAndFeelColourCatalog::registerColour (int colourId, const juce::String& group, const juce::String& name)
{
    setEntry (colourId, group, name);
}

} // namespace lube
