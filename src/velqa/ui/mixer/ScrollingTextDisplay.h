#pragma once

#include "velqa/ui/widgets/ExtendedComponent.h"

#include <functional>

namespace velqa
{

/** A line of text in a fixed box, such as a deck's track title, in the mix-in's font 0 and colour
    3 on colour 0. A text wider than the box moves through it, 1.5 s after it was set: as a
    running loop (out on one side, back in on the other) or rocking from its left end to its
    right end and back with soft turns. A click pauses and resumes the motion where it was, a
    double-click switches the motion, a drag moves the text by hand and the wheel sets the
    speed (1 to 1000 pixels per second, 40 at first). A text that fits stands still and takes no
    refresh time.

    Times are the program's refresh clock, in milliseconds. Message thread only. */
class ScrollingTextDisplay : public ExtendedComponent<juce::Component>
{
public:
    static constexpr int margin = 10;
    static constexpr double startDelayMs = 1500.0;
    static constexpr double defaultSpeed = 40.0;
    static constexpr double minimumSpeed = 1.0, maximumSpeed = 1000.0;

    explicit ScrollingTextDisplay (bool rocking = false, juce::Justification justification = juce::Justification::centredLeft);

    /** A text equal to the shown one changes nothing: its motion goes on. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return lines.getReference (0); }

    /** Used from the next rebuild of the text strip on. */
    void setJustification (juce::Justification newJustification);
    juce::Justification getJustification() const noexcept { return justification; }

    /** Pixels per second; the motion starts again from its beginning. */
    void setSpeed (double pixelsPerSecond);
    double getSpeed() const noexcept { return speed; }

    bool isRocking() const noexcept { return rocking; }
    bool isPaused() const noexcept { return paused; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    /** The rendered text strip: the text's width with a margin on each side, at least the box. */
    const juce::Image& getImage() const noexcept { return image; }
    int getImageWidth() const noexcept { return imageWidth; }

    /** Replaces the clock the motion reads (tests); an empty function reads the refresh
        manager's. */
    void setClock (std::function<double()> newClock) { clock = std::move (newClock); }

    void refresh (double elapsedMs) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    /** A phase from 0 to 1 that runs round once a period from its start, plus the offset a drag
        gave it. */
    struct PhaseGenerator
    {
        double start = 0.0, phase0 = 0.0, offset = 0.0, frequency = 0.0;

        double phaseAt (double t) const noexcept;
    };

    double now() const;
    bool moves() const noexcept;
    void rebuildImage();
    void setRefreshing (bool shouldRefresh);
    /** Starts the motion 1.5 s from now, or lets it go on from where a pause stopped it. */
    void resume (bool fresh);
    /** After the text or the box changed: a text that overflows moves (unless paused), one that
        fits stops. */
    void startOrStop();

    double pausedAt = 0.0;
    bool paused = false;
    bool rocking;
    PhaseGenerator rockPhase, loopPhase;
    juce::Justification justification;
    juce::StringArray lines { juce::String() };
    juce::Image image;
    int imageWidth = 0, imageHeight = 0;
    int scrollOffset = 0;
    double speed = defaultSpeed;
    double dragStartOffset = 0.0;
    bool refreshing = false;
    std::function<double()> clock;

    JUCE_DECLARE_NON_COPYABLE (ScrollingTextDisplay)
};

} // namespace velqa
