#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace vice
{

/** While a drag runs and after it, repaints the windows under every place a drag picture has
    left. A picture moves as a window of its own: it follows the pointer, then a copy of it flies
    back to the drag's source when nothing took the drop, or fades where it was dropped. On an X
    screen without a compositor the windows under it are not always told what it uncovered, and
    copies of the picture stayed behind along all of those ways.

    A picture window is a window on the desktop that lets every mouse click through (the drag's
    picture, its flying or fading copy; a tooltip too, which costs a repaint at most). Each tick
    the cleaner repaints, in the other windows, the span between each picture window's last place
    and its new one (a fast flight skips places between ticks), and a picture window's last place
    once it is gone. It stops when the mouse buttons are up and no picture window shows, or a
    while after the buttons went up.

    Message thread only. Not copyable. */
class DragTrailCleaner : private juce::Timer
{
public:
    DragTrailCleaner() = default;
    ~DragTrailCleaner() override;

    /** Follows the picture windows from now on; again while it follows does nothing. */
    void start();
    bool isFollowing() const noexcept { return isTimerRunning(); }

    /** The windows on the desktop now that let every mouse click through, by their places on
        screen. */
    static std::map<juce::Component*, juce::Rectangle<int>> findPictureWindows();

private:
    void timerCallback() override;
    /** Repaints the area (screen coordinates) of the windows on screen other than the pictures. */
    void repaintUnder (juce::Rectangle<int> area) const;

    std::map<juce::Component*, juce::Rectangle<int>> pictures;
    juce::uint32 releasedAt = 0;

    JUCE_DECLARE_NON_COPYABLE (DragTrailCleaner)
};

/** Starts its cleaner whenever the mouse drags anywhere in the program, whatever the drag's
    source (a row, a tree item, a pad, a locator): a mouse listener of the whole desktop while it
    lives. Message thread only. Not copyable. */
class DragTrailWatcher : private juce::MouseListener
{
public:
    DragTrailWatcher();
    ~DragTrailWatcher() override;

    const DragTrailCleaner& getCleaner() const noexcept { return cleaner; }

private:
    void mouseDrag (const juce::MouseEvent& event) override;

    DragTrailCleaner cleaner;

    JUCE_DECLARE_NON_COPYABLE (DragTrailWatcher)
};

} // namespace vice
