#pragma once

#include "tracks/RepositoryLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vmod
{

/** The look of the collection's browser, which the program makes its default look and feel:
    the collection's look (tree, tables, node dock, headers, resizer bars) in the dark colour
    scheme, light text on near-black rows. Message thread only. */
class CollectionRepositoryLookAndFeel : public tracks::RepositoryLookAndFeel
{
public:
    /** The menu bar's colours (no catalog entry). */
    enum ColourIds
    {
        menuBarTopLineColourId = 0x20900200,
        menuBarGradientStartColourId = 0x20900201,
        menuBarGradientStopColourId = 0x20900202,
        menuBarBottomLineColourId = 0x20900203,
        menuBarItemTextColourId = 0x20900204
    };

    CollectionRepositoryLookAndFeel();
    ~CollectionRepositoryLookAndFeel() override;

    /** A vertical gradient with a line along its top and its bottom. */
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar, juce::MenuBarComponent& bar) override;
    /** Light text; the open or hovered item on the menus' highlight. */
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent& bar) override;

    /** A copy with this one's colours. */
    std::unique_ptr<juce::LookAndFeel> clone() const override;

private:
    JUCE_DECLARE_NON_COPYABLE (CollectionRepositoryLookAndFeel)
};

} // namespace vmod
