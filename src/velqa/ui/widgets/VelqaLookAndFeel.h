#pragma once

#include "velqa/ui/widgets/Coloured.h"
#include "vice/ImageHelpers.h"
#include "vice/LookAndFeelDrawing.h"
#include "vice/ViceLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace velqa
{

class VelqaButton;
class VelqaSlider;

/** The key of the boolean setting "Show Tooltips". */
constexpr int showTooltipsSettingKey = static_cast<int> (0xff020082);

/** The look of the program's performance views (decks, samplers, mixer, desk, engine panels): a
    dark theme on the program's palette, small own colour ids 1 to 17 (read through
    getSpecifiedColour, which also asks the program looks installed higher up), and an images
    table by role that, once a view fills it, replaces the vector drawing of sliders, knobs,
    buttons, file icons and combo boxes. Images are looked up on the widget, then here, then on
    the program looks of its ancestors. The toolkit's look underneath keeps the colour and image
    bookkeeping and the drawing both do alike; its colour mix-in holds the program's nine palette
    colours. Message thread only, inside paint calls; not copyable (clone() makes a new instance
    with the same images, masks, fonts and colours). */
class VelqaLookAndFeel : public vice::ViceLookAndFeel
{
public:

    enum ImageRole
    {
        horizontalTrackRole = 0,
        horizontalThumbOverRole = 1,
        horizontalThumbRole = 2,
        horizontalThumbDisabledRole = 3,
        verticalTrackRole = 4,
        verticalThumbOverRole = 5,
        verticalThumbRole = 6,
        verticalThumbDisabledRole = 7,
        knobBackgroundRole = 10,
        knobFrameRole = 11,
        markerFrameRole = 76,
        arcMaskRole = 141,
        incrementButtonRole = 142,
        decrementButtonRole = 145,
        buttonBackgroundRole = 148,
        buttonOverRole = 152,
        buttonOverPressedRole = 156,
        buttonPressedRole = 160,
        buttonHighlightedRole = 164,
        buttonDisabledRole = 165,
        foregroundRole = 166,
        foregroundOverRole = 170,
        foregroundOverPressedRole = 174,
        foregroundPressedRole = 178,
        foregroundHighlightedRole = 182,
        foregroundDisabledRole = 183,
        choiceRole = 184,
        choiceOverRole = 234,
        folderRole = 284,
        documentRole = 285
    };

    VelqaLookAndFeel();
    ~VelqaLookAndFeel() override;

    using juce::LookAndFeel::isColourSpecified;

    /** A new look and feel with this one's thumb half-sizes, images, masks, fonts and colours. */
    std::unique_ptr<juce::LookAndFeel> clone() const override;

    /** This look's colour for the id; else, with a component, the first program look on it or an
        ancestor that holds the id; else the unset marker 0xffadff2f. */
    juce::Colour getSpecifiedColour (int id, const juce::Component* component = nullptr) const;
    bool isColourSpecified (int id, const juce::Component* component) const;

    /** Stores the image unless the same one is there. Role 1 answers and sets the horizontal
        thumb half-size (half its width), role 5 the vertical one (half its height); roles 11 and
        148 rebuild the knob and button masks. Answers 0 otherwise. */
    int setImage (int role, const juce::Image& image);

    /** Cuts a strip (vertical when its width is the frame width, else horizontal when its height
        is the frame height) into frames stored from firstRole on, here and into the given map
        (cleared first). Each frame is an image of its own, apart from the strip; the frames of
        strips of the same pixels and frame size are shared by every look (the mixer's twenty
        knobs hold one set): nobody draws into them. Another strip stores nothing. */
    void sliceImageStrip (vice::RoleImageMap& map, const juce::Image& strip, int frameWidth, int frameHeight,
                          int firstRole);
    void sliceImageStripRole11 (vice::RoleImageMap& map, const juce::Image& strip, int frameWidth, int frameHeight);
    void sliceImageStripRole76 (vice::RoleImageMap& map, const juce::Image& strip, int frameWidth, int frameHeight);
    void sliceKnobStrip (vice::RoleImageMap& map, const juce::Image& strip, int frameSize, bool vertical);

    /** The face of a combo box for the item index (0 to 49), under the mouse or not. Nothing
        selected (a negative index) has no face: the vector drawing shows. */
    juce::Image getChoiceImage (int index, bool underMouse) const;

    /** The frame (base 11) or marker frame (base 76) nearest the angle, counted on the frames
        from role 11; the angle becomes the frame's angle. */
    juce::Image getKnobFrame (float& angle) const { return getRotaryFrame (angle, knobFrameRole); }
    juce::Image getSecondKnobFrame (float& angle) const { return getRotaryFrame (angle, markerFrameRole); }

    juce::Image getButtonBackgroundImage (int variant, bool over, bool down, bool highlighted, bool enabled) const;
    juce::Image getButtonForegroundImage (int variant, bool over, bool down, bool highlighted, bool enabled) const;

    bool hitTestButton (VelqaButton& button, int x, int y);
    bool hitTestSlider (VelqaSlider& slider, int x, int y);

    int getHorizontalThumbHalfSize() const noexcept { return horizontalThumbSize; }
    int getVerticalThumbHalfSize() const noexcept { return verticalThumbSize; }
    const juce::RectangleList<int>& getButtonMask() const noexcept { return buttonMask; }
    const juce::RectangleList<int>& getKnobMask() const noexcept { return knobMask; }
    const juce::Font& getStandardFont() const noexcept { return standardFont; }

    // Framework operations replaced (the toolkit's look draws the others: button backgrounds
    // and texts, the file browser, tabs, table headers and toolbar labels)
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool over, bool down) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>&, juce::TextLayout&) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int, int, int, int, bool, int, int, bool, bool) override;
    void drawPopupMenuBackground (juce::Graphics&, int, int) override;
    void drawMenuBarBackground (juce::Graphics&, int, int, bool, juce::MenuBarComponent&) override {}
    void drawMenuBarItem (juce::Graphics&, int, int, int, const juce::String&, bool, bool, bool,
                          juce::MenuBarComponent&) override;
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    virtual void drawTooltipWithFont (juce::Graphics&, const juce::String& text, int w, int h, const juce::Font&);
    void drawTooltip (juce::Graphics&, const juce::String&, int, int) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int, const juce::Image*,
                                     bool) override;
    void drawStretchableLayoutResizerBar (juce::Graphics&, int, int, bool, bool, bool) override;

    // Operations of its own
    void drawFileRow (juce::Graphics&, int width, int height, const juce::String& name, juce::Image* icon,
                      const juce::String& size, const juce::String& time, bool isDirectory, bool selected) override;
    virtual void drawImageButton (juce::Graphics&, VelqaButton& button, bool isOver);
    void drawButtonShape (juce::Graphics&, juce::Button&, juce::Colour, bool over, bool down) override;
    virtual void createVuMeterImages (juce::Component&, juce::Image& unlit, juce::Image& lit, int width, int height,
                                      int segment, int gap, bool inverted, bool vertical);
    virtual void createFlatVuMeterImage (juce::Component&, juce::Image& first, juce::Image& image, int width,
                                         int height, int segment, int gap);
    void createLedImages (juce::Component&, juce::Image& lit, juce::Image& unlit, int width, int height,
                          int inset) override;
    virtual void drawDropZone (juce::Graphics&, juce::Rectangle<int> bounds, juce::Rectangle<int> area,
                               unsigned int code);
    virtual int getProgramSliderThumbRadius (VelqaSlider& slider);

    /** The shared drop arrows (yellow for codes 1 and 4, red for 2 and 8); null for others. */
    const juce::Drawable* getDropArrow (unsigned int code) const;

private:
    struct DropArrows;
    struct SlicedStrips;

    bool drawLinearSliderImages (juce::Graphics&, int x, int y, int w, int h, bool vertical, VelqaSlider* slider,
                                 juce::Slider& plain);
    void drawLinearSliderVector (juce::Graphics&, int x, int y, int w, int h, float pos, bool vertical,
                                 juce::Slider&);
    void recomputeMask (juce::RectangleList<int>& mask, const juce::Image& image);

    /** The masks of the program looks on the component and its ancestors, united walking up to
        the first look that holds the role: whether the point lies in them; nothing when no look
        holds the role (the component's own hit test then decides). */
    static std::optional<bool> hitsLookMasks (const juce::Component& component,
                                              juce::RectangleList<int> VelqaLookAndFeel::*mask, int role,
                                              juce::Point<int> point);

    juce::RectangleList<int> buttonMask, knobMask;
    juce::SharedResourcePointer<DropArrows> dropArrows;
    juce::SharedResourcePointer<SlicedStrips> slicedStrips;

    JUCE_DECLARE_NON_COPYABLE (VelqaLookAndFeel)
};

/** The program look that the framework deletes at shutdown (the tooltip window's). */
class VelqaLookAndFeelDeletedAtShutdown : public VelqaLookAndFeel, public juce::DeletedAtShutdown
{
};

/** The program looks on the component and its ancestors, nearest first (each once). */
juce::Array<VelqaLookAndFeel*> findProgramLooks (const juce::Component& component);

} // namespace velqa
