#pragma once

#include "core/Ref.h"
#include "pipes/RefCountedDrawable.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "vmod/ToolDock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vmod
{

/** The look of the collection's browser, which the program makes its default look and feel:
    the collection's look (tree, tables, node dock, headers, resizer bars) in the dark colour
    scheme, light text on near-black rows. Message thread only. */
class CollectionRepositoryLookAndFeel : public tracks::RepositoryLookAndFeel,
                                        public ToolDockLookAndFeelMethods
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

    /** A gradient from the alert background brightened by 0.1 at the top to that background at
        the bottom, the message centred line by line at the top of the text area, a 1-px outline
        and no icon. */
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& layout) override;
    /** A vertical gradient with a line along its top and its bottom. */
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar, juce::MenuBarComponent& bar) override;
    /** Light text; the open or hovered item on the menus' highlight. */
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent& bar) override;

    /** The no-artwork picture, 100 x 100: a dark frame around a pattern of small dots. Built once
        for the program, under a lock: the hardware decks' threads may ask first. Any thread. */
    static juce::Image getDefaultArtworkImage();
    /** The empty-artwork frame for the area (102 x 102 at the origin when the area is empty,
        written back), built again only when the size changes. Any thread. */
    static juce::Image getEmptyArtworkImage (juce::Rectangle<int>& area);

    int getDefaultScrollbarWidth() override { return 12; }
    /** A triangle by direction, its breadth 2 pixels less than the button's. */
    void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int direction, bool isScrollbarVertical,
                              bool isMouseOverButton, bool isButtonDown) override;
    /** A narrow track and a rounded-off thumb with grip lines. */
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultMenuBarHeight() override { return 22; }
    juce::Font getPopupMenuFont() override { return juce::Font (15.0f); }
    /** A triangle instead of a box, at the graphics' origin: right when collapsed, down when
        open. */
    void drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;

    /** The stars of a rating, filled up to the value, from an image cached by size, colour and
        value. */
    void drawRatingStars (juce::Graphics& g, int width, int height, int options, int filled, int total) override;
    /** The album placeholder: the default artwork with the title above and the artist below,
        cached by title and artist. */
    juce::Image getMissingCoverImage (const juce::String& title, const juce::String& artist) override;

    // The tool dock.
    void drawToolDockBackground (juce::Graphics& g, int width, int height) override;
    void drawToolButtonBackground (juce::Graphics& g, int width, int height, bool highlighted) override;
    void drawToolButton (juce::Button& button, juce::Graphics& g, bool isMouseOver, bool isButtonDown, bool highlighted) override;

    /** A square box on the left, lit when hovered and filled while on (or while a button that
        does not toggle itself is held), and the text beside it in light grey; at half alpha
        when disabled. */
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOverButton, bool isButtonDown) override;

    /** The quality's icon for levels 1 (unknown) to 7, made on first use and kept with this look;
        null for any other level. */
    const juce::Drawable* getQualityDrawable (const tracks::TrackQuality& quality) override;

    // The smart-playlist editor's buttons, on our framed icons (no edge indent).
    /** "addCriterion", the add icon, 25 x 25, tooltip "Add criterion". */
    std::unique_ptr<juce::Button> createAddCriterionButton() override;
    /** "clearCriteria", the clear icon, 25 x 25, tooltip "Clear criteria". */
    std::unique_ptr<juce::Button> createClearCriteriaButton() override;
    /** "validate", the OK face, 50 x 25, no tooltip. */
    std::unique_ptr<juce::Button> createValidateButton() override;
    /** "RemoveCriterionButton", the minus icon, 18 x 18, tooltip "Remove criterion": its mark in
        the smart playlist's button foreground colour, its frame filled with the button
        background colour when hovered, both as they are when the button is made. */
    std::unique_ptr<juce::Button> createRemoveCriterionButton() override;

    /** The automatic playback's buttons by name: drawable buttons, images fitted, transparent
        backgrounds, no edge indent, with the off faces and, for the toggles (play, target,
        repeat, sync), the on faces; any other name gets the base's plain button. */
    std::unique_ptr<juce::Button> createAutoplayButton (const juce::String& name) override;
    /** A vertical gradient from (32, 34, 36) to (25, 27, 29) with a line in the header's top line
        colour on the last row. */
    void drawAutoplayBarBackground (juce::Graphics& g, int width, int height) override;

    /** A copy with this one's colours. */
    std::unique_ptr<juce::LookAndFeel> clone() const override;

private:
    std::array<core::Ref<pipes::RefCountedDrawable>, 7> qualityIcons;

    JUCE_DECLARE_NON_COPYABLE (CollectionRepositoryLookAndFeel)
};

} // namespace vmod
