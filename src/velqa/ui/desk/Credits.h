#pragma once

#include "velqa/ui/desk/ScrollAnimator.h"
#include "velqa/ui/widgets/ExtendedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velqa
{

/** The scrolling credits of the about page. A text that fits stands still, centred; a longer
    one scrolls upwards at 20 pixels per second and starts again each time its first part (up
    to the first line break) has gone by, so a text whose second part repeats the first loops
    without a seam. Pausing keeps the text where it is; it goes on from there.

    Refreshed on the program's frames while it scrolls. Message thread only. Not copyable. */
class Credits : public ExtendedComponent<juce::Component>
{
public:
    static constexpr int margin = 4;
    static constexpr double pixelsPerSecond = 20.0;

    Credits();
    ~Credits() override;

    /** The text, its parts split at the first line break. */
    void setText (const juce::String& text);
    const juce::String& getText() const noexcept { return text; }

    void setTextColour (juce::Colour colour);
    void setTextFont (const juce::Font& font);

    /** The time source in milliseconds (JUCE's high-resolution counter unless replaced). */
    void setClock (std::function<double()> clock);

    /** Stops or resumes the scrolling; on resuming the animator's start moves forward by the
        time spent paused. */
    void setPaused (bool shouldBePaused);
    bool isPaused() const noexcept { return paused; }

    bool isScrolling() const noexcept { return scrolling; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    float getFirstPartHeight() const noexcept { return firstPart.getHeight(); }
    const ScrollAnimator& getAnimator() const noexcept { return animator; }

    /** Moves the text to where it stands at the time (ms); repaints when it moved. */
    void refreshAt (double nowMs);

    void refresh (double elapsedMs) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void layOut();

    juce::String text;
    juce::TextLayout whole, firstPart, secondPart;
    juce::Colour textColour { juce::Colours::white };
    juce::Font font { 14.0f };
    ScrollAnimator animator;
    int scrollOffset = 0;
    double pausedAt = 0.0;
    bool paused = false;
    bool scrolling = false;
    std::function<double()> clock;

    JUCE_DECLARE_NON_COPYABLE (Credits)
};

} // namespace velqa
