#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice::drawing
{

/** Drawing shared by the widget library's full look and feel and the program's look and feel;
    each takes the colours its caller looks up. Message thread only, inside paint calls. */

/** The style numbers the looks' image tables use: 0 linear horizontal, 1 linear vertical, 2 bar
    (either direction), 3 to 5 rotary (3 also for the horizontal-and-vertical drag), 6 others. */
int sliderStyleNumber (juce::Slider::SliderStyle style);

/** The slider's position as a proportion of its length (0 at the minimum). */
float sliderProportion (juce::Slider& slider, double value);

/** A rounded rectangle inset by 2 with a radial gradient; the colour changes with over and down. */
void drawButtonShape (juce::Graphics& g, int w, int h, juce::Colour colour, bool over, bool down,
                      juce::Colour outline);

/** The button text layout: indents from the button's corners and connections, shrunk to 0.6 of
    the font when wider than the button, centred on at most two lines. */
void drawButtonTextLayout (juce::Graphics& g, juce::Button& button, const juce::String& text, juce::Font font,
                           juce::Colour colour);

/** The white rounded check box (an 8 × 8 design scaled to w × h) with an optional tick. */
void drawCheckBox (juce::Graphics& g, float x, float y, float w, float h, bool ticked, bool enabled, bool over,
                   juce::Colour tickColour);

/** Where a toggle button's box goes: (x, y, box, box); centred in the clip area without text. */
juce::Rectangle<int> toggleBoxArea (juce::Graphics& g, juce::Button& button);

/** The toggle text to the right of its box, left-justified, up to ten lines. */
void drawToggleText (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> box);

void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int w, int h, int direction, bool vertical,
                          bool over, bool down, juce::Colour edge);
void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int w, int h, bool vertical,
                    int thumbStart, int thumbSize, bool over, bool down, juce::Colour edge);

void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                   juce::TextLayout& layout, juce::Colour background, juce::Colour outline);

void drawWindowTitleBar (juce::Component& window, bool active, juce::Graphics& g, int w, int h, int titleSpaceX,
                         int titleSpaceW, const juce::Image* icon, bool onLeft);

/** The file browser's go-up button of both looks: JUCE's drawable button put on a grey face. */
juce::Button* greyGoUpButton (juce::Button* button);

void layoutFileBrowser (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* list,
                        juce::FilePreviewComponent* preview, juce::ComboBox* pathBox, juce::Button* upButton);

/** A file row's name from x = 32, and beyond 450 pixels for a file also its size and time. */
void drawFileRowTexts (juce::Graphics& g, int width, int height, const juce::String& name,
                       const juce::String& size, const juce::String& time, bool isDirectory,
                       juce::Colour nameColour, juce::Colour detailColour);

void fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path);
void drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down);
void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header);
void drawTableHeaderColumn (juce::Graphics& g, const juce::String& name, int w, int h, int flags,
                            juce::Colour colour);
void paintToolbarButtonLabel (juce::Graphics& g, int x, int y, int w, int h, const juce::String& text,
                              juce::ToolbarItemComponent& item);

/** The rounded slider knob; nothing when the outline is as thick as the knob. */
void drawKnobShape (juce::Graphics& g, float x, float y, float w, float h, juce::Colour colour, float outline);

/** Where a look's vector linear slider puts its track and knob, in thumb radii. */
struct LinearSliderShape
{
    float overhang;                    ///< how far a horizontal track reaches past each end
    float verticalInset;               ///< a vertical track's left edge, left of the slider's centre
    float verticalTail;                ///< how far a vertical track's gradient runs past the height
    juce::Rectangle<float> horizontalKnob; ///< about the knob's centre
    juce::Rectangle<float> verticalKnob;
};

/** The vector linear slider: the slider's background, a rounded track one thumb radius r thick
    in a gradient of the track colour, and the knob in the thumb colour over the track colour,
    its outline thicker under the mouse and thin when disabled. */
void drawLinearSliderVector (juce::Graphics& g, juce::Slider& slider, int x, int y, int w, int h, float pos, float r,
                             bool vertical, const LinearSliderShape& shape);

/** The vector combo box: face, button and arrow. */
void drawComboBoxVector (juce::Graphics& g, int w, int h, bool down, int bx, int by, int bw, int bh,
                         juce::ComboBox& box, bool focusOutline, juce::Colour buttonEdge, juce::Colour arrow);

struct MeterColours
{
    juce::Colour top, quarter, bottom, background, gap;
};

/** Makes (or keeps, when the unlit image already has the size) the two meter images and fills
    them; null images for an empty size. */
void makeVuMeterImages (juce::Image& unlit, juce::Image& lit, int width, int height, int segment, int gap,
                        bool inverted, bool vertical, const MeterColours& colours);

/** Makes (or keeps) the two lamp images and draws a glass sphere into each. */
void makeLedImages (juce::Image& lit, juce::Image& unlit, int width, int height, float x, float y, float diameter,
                    juce::Colour litColour, juce::Colour unlitColour);

/** Paints a knob's full arc and value arc, each masked by the arc mask scaled to the placed
    frame. The full arc is kept per size, angles, colour and mask, and the value arc is drawn
    into one reused buffer, so a repaint allocates nothing once the size is stable. */
class RotaryArcPainter
{
public:
    void draw (juce::Graphics& g, juce::Rectangle<int> placed, float start, float end, float from, float to,
               juce::Colour valueColour, juce::Colour fullColour, const juce::Image& mask);

    int getFullArcRenderCount() const noexcept { return fullArcRenders; }

private:
    static void paintArc (juce::Image& image, float from, float to, juce::Colour colour, const juce::Image& mask);

    juce::Image fullArc, valueArc;
    float fullStart = 0, fullEnd = 0;
    juce::Colour fullColourUsed;
    juce::Image fullMask;
    int fullArcRenders = 0;
};

} // namespace vice::drawing
