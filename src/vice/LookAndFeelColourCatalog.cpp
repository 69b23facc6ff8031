#include "vice/LookAndFeelColourCatalog.h"

#include "core/ProcessSingleton.h"

namespace juce
{

namespace
{
core::ProcessSingleton<LookAndFeelColourCatalog> baseInstance;

struct CatalogEntry
{
    int id;
    const char* group;
    const char* name;
};

// JUCE 7's own ids: the colour name is the enumerator's name with an upper-case first letter
// and without its "Id".
constexpr CatalogEntry juceEntries[] = {
    { 0x1000100, "TextButton", "ButtonColour" },
    { 0x1000101, "TextButton", "ButtonOnColour" },
    { 0x1000102, "TextButton", "TextColourOff" },
    { 0x1000103, "TextButton", "TextColourOn" },
    { 0x1006501, "ToggleButton", "TextColour" },
    { 0x1000200, "TextEditor", "BackgroundColour" },
    { 0x1000201, "TextEditor", "TextColour" },
    { 0x1000202, "TextEditor", "HighlightColour" },
    { 0x1000203, "TextEditor", "HighlightedTextColour" },
    { 0x1000204, "TextEditor", "CaretColour" },
    { 0x1000205, "TextEditor", "OutlineColour" },
    { 0x1000206, "TextEditor", "FocusedOutlineColour" },
    { 0x1000207, "TextEditor", "ShadowColour" },
    { 0x1000280, "Label", "BackgroundColour" },
    { 0x1000281, "Label", "TextColour" },
    { 0x1000282, "Label", "OutlineColour" },
    { 0x1000300, "ScrollBar", "BackgroundColour" },
    { 0x1000400, "ScrollBar", "ThumbColour" },
    { 0x1000500, "TreeView", "BackgroundColour" },
    { 0x1000501, "TreeView", "LinesColour" },
    { 0x1000600, "PopupMenu", "TextColour" },
    { 0x1000601, "PopupMenu", "HeaderTextColour" },
    { 0x1000700, "PopupMenu", "BackgroundColour" },
    { 0x1000800, "PopupMenu", "HighlightedTextColour" },
    { 0x1000900, "PopupMenu", "HighlightedBackgroundColour" },
    { 0x1000a00, "ComboBox", "TextColour" },
    { 0x1000b00, "ComboBox", "BackgroundColour" },
    { 0x1000c00, "ComboBox", "OutlineColour" },
    { 0x1000d00, "ComboBox", "ButtonColour" },
    { 0x1001200, "Slider", "BackgroundColour" },
    { 0x1001300, "Slider", "ThumbColour" },
    { 0x1001310, "Slider", "TrackColour" },
    { 0x1001311, "Slider", "RotarySliderFillColour" },
    { 0x1001312, "Slider", "RotarySliderOutlineColour" },
    { 0x1001400, "Slider", "TextBoxTextColour" },
    { 0x1001500, "Slider", "TextBoxBackgroundColour" },
    { 0x1001600, "Slider", "TextBoxHighlightColour" },
    { 0x1001700, "Slider", "TextBoxOutlineColour" },
    { 0x1001800, "AlertWindow", "BackgroundColour" },
    { 0x1001810, "AlertWindow", "TextColour" },
    { 0x1001820, "AlertWindow", "OutlineColour" },
    { 0x1001900, "ProgressBar", "BackgroundColour" },
    { 0x1001a00, "ProgressBar", "ForegroundColour" },
    { 0x1001b00, "TooltipWindow", "BackgroundColour" },
    { 0x1001c00, "TooltipWindow", "TextColour" },
    { 0x1001c10, "TooltipWindow", "OutlineColour" },
    { 0x1002800, "ListBox", "BackgroundColour" },
    { 0x1002810, "ListBox", "OutlineColour" },
    { 0x1002820, "ListBox", "TextColour" },
    { 0x1003200, "Toolbar", "BackgroundColour" },
    { 0x1003210, "Toolbar", "SeparatorColour" },
    { 0x1003220, "Toolbar", "ButtonMouseOverBackgroundColour" },
    { 0x1003230, "Toolbar", "ButtonMouseDownBackgroundColour" },
    { 0x1003240, "Toolbar", "LabelTextColour" },
    { 0x1003250, "Toolbar", "EditingModeOutlineColour" },
    { 0x1005400, "GroupComponent", "OutlineColour" },
    { 0x1005410, "GroupComponent", "TextColour" },
};
} // namespace

LookAndFeelColourCatalog::LookAndFeelColourCatalog()
{
    for (const auto& entry : juceEntries)
        setEntry (entry.id, entry.group, entry.name);
}

LookAndFeelColourCatalog::~LookAndFeelColourCatalog()
{
    baseInstance.forget (this);
}

LookAndFeelColourCatalog* LookAndFeelColourCatalog::getInstance()
{
    return baseInstance.get ([] { return new LookAndFeelColourCatalog(); });
}

const LookAndFeelColourCatalog::Entry* LookAndFeelColourCatalog::findEntry (int colourId) const
{
    const auto it = entries.find (colourId);
    return it != entries.end() ? &it->second : nullptr;
}

void LookAndFeelColourCatalog::setEntry (int colourId, const String& group, const String& name)
{
    entries.insert_or_assign (colourId, Entry { group, name });
}

} // namespace juce

namespace vice
{

namespace
{
core::ProcessSingleton<ViceLookAndFeelColourCatalog> viceInstance;
} // namespace

ViceLookAndFeelColourCatalog::ViceLookAndFeelColourCatalog()
{
    static constexpr juce::CatalogEntry ownEntries[] = {
        { headerBackgroundColourId, "ViceHeader", "BackgroundColour" },
        { headerTextColourId, "ViceHeader", "TextColour" },
        { headerTopLineColourId, "ViceHeader", "TopLineColour" },
        { headerGradientStartColourId, "ViceHeader", "GradientStartColour" },
        { headerGradientStopColourId, "ViceHeader", "GradientStopColour" },
        { headerBottomLineColourId, "ViceHeader", "BottomLineColour" },
        { headerHighlightColourId, "ViceHeader", "HighlightColour" },
        { treeViewHighlightColourId, "ViceTreeView", "HighlightColour" },
        { scrollBoxBackgroundColourId, "ScrollBox", "BackgroundColour" },
        { scrollBoxOutlineColourId, "ScrollBox", "OutlineColour" },
        { scrollBoxTextColourId, "ScrollBox", "TextColour" },
    };

    for (const auto& entry : ownEntries)
        setEntry (entry.id, entry.group, entry.name);
}

ViceLookAndFeelColourCatalog::~ViceLookAndFeelColourCatalog()
{
    viceInstance.forget (this);
}

ViceLookAndFeelColourCatalog* ViceLookAndFeelColourCatalog::getInstance()
{
    return viceInstance.get ([] { return new ViceLookAndFeelColourCatalog(); });
}

} // namespace vice
