#pragma once

#include "maquillage/StyleProperties.h"
#include "velqa/ui/desk/ScrollAnimator.h"

#include <functional>

namespace maquillage
{

/** Draws a component's text, and an optional icon, from its style: colour by state (normal,
    active, disabled), font, alignment, padding, and what to do with a text too wide for the
    box: clip it, shorten it with an ellipsis, or scroll it (ellipsis mode 2). A scrolling text
    stands still for 1.5 s after each change, then moves at 40 pixels per second, redrawn on
    20 ms ticks only when it moved by a pixel.

    The owner sets the size and state and calls paint from its own painting. Message thread. */
class TextPainter : public juce::Timer
{
public:
    explicit TextPainter (juce::Component* owner = nullptr);
    ~TextPainter() override;

    void timerCallback() override;

    /** The font a painter with this style draws its text in (a family this machine lacks is
        replaced by its fallback); "text" sizes are measured in it. */
    static juce::Font fontFor (const StyleProperties& style);

    /** Takes the colours, alignment, ellipsis mode, padding and font from the style. */
    virtual void setStyle (const StyleProperties& style);

    void setText (const juce::String& newText);
    void setSize (int newWidth, int newHeight);
    void setActive (bool shouldBeActive);
    void setDisabled (bool shouldBeDisabled);
    void setIcon (const juce::Image& newIcon);

    /** False only while scrolling a text wider than the box. */
    bool textFits() const noexcept;
    /** True when the text is drawn on one line, shortened with an ellipsis: it is wider than the
        box inside the padding (the owner then tells the whole text in its tooltip). */
    bool isShortened() const;

    void paint (juce::Graphics& g, bool drawText, bool drawIcon);

    const juce::String& getText() const noexcept { return text; }
    int getTextWidth() const noexcept { return textWidth; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    bool isScrolling() const noexcept;

    /** Milliseconds of the clock that drives scrolling; tests put their own. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    static constexpr int scrollDelayMs = 1500;
    static constexpr int scrollTickMs = 20;

protected:
    /** Asks the owner to paint again; called only when the scroll offset changed. */
    virtual void repaintOwner();

private:
    juce::Font makeFont() const;
    juce::Colour currentColour() const noexcept;
    void updateTextWidth();
    void rebuildScrollImage();
    void applySpeed();
    void restartScrolling();

    juce::Component* owner;
    int width = 0, height = 0;
    juce::String text;
    bool active = false, disabled = false;
    int paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
    int scrollGap = 10;
    int textWidth = 0;
    juce::uint32 normalColour = 0, activeColour = 0, disabledColour = 0;
    juce::String fontFamily;
    float fontHeight = 0.0f;
    int fontStyle = 0;
    StyleAlignment alignment = 0;
    int ellipsisMode = 1;
    std::unique_ptr<juce::Font> customFont;
    juce::Image scrollImage;
    velqa::ScrollAnimator scrollPhase;
    int scrollOffset = 0;
    double scrollSpeed = 40.0;
    juce::Image icon;
    bool desaturateIcon = false;

    JUCE_DECLARE_NON_COPYABLE (TextPainter)
};

} // namespace maquillage
