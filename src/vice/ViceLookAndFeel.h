#pragma once

#include "vice/Coloured.h"
#include "vice/CopyableLookAndFeel.h"
#include "vice/ImageHelpers.h"
#include "vice/LookAndFeelDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vice
{

/** Spreads one colour over the framework colour ids of a role (1 background, 2 text, 3 accent,
    4 outline, 5 highlight, 6 control) while enabled. Disabled after construction, and nothing in
    the program enables it: looks keep their table colours. */
class ColourRolePropagator
{
public:
    bool isEnabled() const noexcept { return enabled; }
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }

    /** The framework colour ids of a role, in order; empty for other roles. */
    static const std::vector<int>& getRoleColourIds (int role);

    template <typename LookAndFeelType>
    void propagate (LookAndFeelType& lookAndFeel, int role, juce::Colour colour)
    {
        if (! enabled)
            return;

        for (auto id : getRoleColourIds (role))
            lookAndFeel.changeColour (id, colour);
    }

private:
    bool enabled = false;
    bool reserved = false;
};

/** The widget library's complete dark look: JUCE's V2 drawing replaced for buttons, scroll bars,
    menus, combo boxes, sliders, tooltips, windows, tables, tabs, resizers and meters; small own
    colour ids 1 to 17 read through getSpecifiedColour; and an optional images table that replaces
    the vector drawing of sliders, combo boxes and file icons. The program's look derives from it
    (with image roles and a palette of its own) and shares its bookkeeping, image helpers and the
    drawing both looks do alike. Message thread only, inside paint calls; not copyable (clone()
    makes a new instance with the same colours and images). */
class ViceLookAndFeel : public juce::LookAndFeel_V2, public Coloured, public Typeset, public CopyableLookAndFeel
{
public:
    /** The answer of getSpecifiedColour for an id this look and feel does not hold. */
    static constexpr juce::uint32 unsetColour = 0xffadff2f;

    enum ImageRole
    {
        horizontalBackgroundRole = 0,
        horizontalThumbOverRole = 1,
        horizontalThumbRole = 2,
        verticalBackgroundRole = 3,
        verticalThumbOverRole = 4,
        verticalThumbRole = 5,
        verticalValueRole = 8,
        horizontalValueRole = 9,
        rotaryBackgroundRole = 10,
        rotaryFrameRole = 11,
        rotaryMaskRole = 76,
        choiceRole = 101,
        choiceOverRole = 109,
        folderRole = 117,
        documentRole = 118
    };

    ViceLookAndFeel();
    ~ViceLookAndFeel() override;

    /** The colour table's setter; the mix-in's own is Coloured::setColour. */
    using juce::LookAndFeel::setColour;

    /** A new look and feel with this one's thumb sizes, images, fonts and colour table; the
        mix-ins' colours and fonts start from their defaults. */
    std::unique_ptr<juce::LookAndFeel> clone() const override;

    /** A caret that blinks only in the focused field (FocusedCaret). */
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    juce::Colour getSpecifiedColour (int id) const;

    /** Sets the colour when it differs from getSpecifiedColour (id); for ids 0 to 6 also hands
        it to the (disabled) role propagator. */
    void changeColour (int id, juce::Colour colour);

    juce::Image getImage (int role) const { return findImage (images, role); }
    bool hasImage (int role) const { return vice::hasImage (images, role); }
    void setImage (int role, const juce::Image& image) { vice::setImage (images, role, image); }

    /** Whether the three images of a linear slider style (0 horizontal, 1 vertical) are set:
        the track, the thumb under the mouse and the thumb. */
    bool hasSliderImages (int style) const;

    /** The face of a combo box for the item index, under the mouse or not: the item's own face
        for the first few items, else the first item's face for any item but the first. */
    juce::Image getChoiceImage (int index, bool underMouse) const;

    /** The rotary frame nearest the angle, which is replaced by the frame's angle. */
    juce::Image getRotaryFrame (float& angle) const;

    /** The same choice made on the frames that start at baseRole; the frames are counted on
        the look's rotary frames all the same. */
    juce::Image getRotaryFrame (float& angle, int baseRole) const;

    void setThumbSizes (int vertical, int horizontal) noexcept { verticalThumbSize = vertical; horizontalThumbSize = horizontal; }
    ColourRolePropagator& getRolePropagator() noexcept { return *propagator; }

    // Framework operations replaced
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool over, bool down) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>&, juce::TextLayout&) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int, int, int, int, bool, int, int, bool, bool) override;
    int getDefaultScrollbarWidth() override { return 16; }
    const juce::Drawable* getDefaultFolderImage() override;
    const juce::Drawable* getDefaultDocumentFileImage() override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox*, juce::TextEditor*,
                                     juce::Button*) override;
    void drawFileBrowserRow (juce::Graphics&, int, int, const juce::File&, const juce::String&, juce::Image*,
                             const juce::String&, const juce::String&, bool, bool, int,
                             juce::DirectoryContentsDisplayComponent&) override;
    void drawPopupMenuBackground (juce::Graphics&, int, int) override;
    juce::Font getPopupMenuFont() override { return juce::Font (15.0f); }
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override;
    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override;
    void drawTooltip (juce::Graphics&, const juce::String&, int, int) override;
    juce::Button* createFilenameComponentBrowseButton (const juce::String&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int, const juce::Image*,
                                     bool) override;
    int getDefaultMenuBarHeight() override { return 22; }
    void drawStretchableLayoutResizerBar (juce::Graphics&, int, int, bool, bool, bool) override;
    void fillTabButtonShape (juce::TabBarButton&, juce::Graphics&, const juce::Path&, bool, bool) override;
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool, bool) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String&, int, int, int,
                                bool, bool, int) override;
    void paintToolbarButtonLabel (juce::Graphics&, int, int, int, int, const juce::String&,
                                  juce::ToolbarItemComponent&) override;
    void playAlertSound() override {}

    // Operations of its own
    virtual void drawWindowTitleBar (juce::Component& window, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft);
    virtual void drawFileRow (juce::Graphics&, int width, int height, const juce::String& name, juce::Image* icon,
                              const juce::String& size, const juce::String& time, bool isDirectory, bool selected);
    virtual void drawChoiceBox (juce::Graphics&, int w, int h, bool down, int bx, int by, int bw, int bh,
                                juce::ComboBox& box, int index);
    virtual void drawButtonShape (juce::Graphics&, juce::Button&, juce::Colour, bool over, bool down);
    virtual void createVuMeterImages (juce::Component&, juce::Image& unlit, juce::Image& lit, int width, int height,
                                      int segment, int gap, bool inverted);
    virtual void createLedImages (juce::Component&, juce::Image& lit, juce::Image& unlit, int width, int height, int x);
    virtual void drawCheckBox (juce::Graphics&, juce::Component&, int x, int y, int w, int h, bool ticked,
                               bool isEnabled, bool over, bool down);

    const drawing::RotaryArcPainter& getArcPainter() const noexcept { return arcPainter; }

protected:
    /** One entry of a look's colour table. */
    struct IdColour
    {
        int id;
        juce::uint32 argb;
    };

    /** Where a look keeps the images its shared helpers read, by role. */
    struct ImageRoles
    {
        int horizontalSlider; ///< the first of three: track, thumb under the mouse, thumb
        int verticalSlider;   ///< likewise
        int rotaryFrames;     ///< the first rotary frame; the frames follow it
        int choices;          ///< the combo box faces, one an item
        int choicesOver;      ///< the faces under the mouse
        int choiceCount;      ///< how many items have a face of their own
        int folder;
        int document;
    };

    /** A look on the given image roles whose colour mix-in starts as the first paletteSize
        colours of palette. It sets no colours of its own: the derived look sets its table. */
    ViceLookAndFeel (const ImageRoles& roles, const juce::Colour* palette, int paletteSize);

    /** Gives the copy this look's thumb sizes, images, lists, fonts and colour table (own ids,
        the colour roles' ids and the framework ids the looks set). */
    void copySettingsTo (ViceLookAndFeel& copy) const;

    int verticalThumbSize = 0;
    int horizontalThumbSize = 0;
    RoleImageMap images;
    std::array<juce::Font, 4> fontList;
    juce::Font standardFont;
    juce::Font defaultFont;
    std::unique_ptr<ColourRolePropagator> propagator;
    drawing::RotaryArcPainter arcPainter;

private:
    bool isSet (int id) const { return isColourSpecified (id); }
    void drawComboFace (juce::Graphics&, int w, int h, bool down, int bx, int by, int bw, int bh, juce::ComboBox&,
                        int index);

    ImageRoles roles;
    std::unique_ptr<juce::Drawable> folderDrawable, documentDrawable;
    juce::StringArray firstArray, secondArray;
    ScaledImageCache trackCache;

    JUCE_DECLARE_NON_COPYABLE (ViceLookAndFeel)
};

} // namespace vice
