#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Ogre
{
class Overlay;
class OverlayContainer;
} // namespace Ogre

namespace video
{

/** The overlay panel both kinds of titler draw on, shared by all live titlers of one kind: a
    "Panel" element in relative metrics over the whole screen, in an overlay of its own at a
    fixed z-order. It exists while at least one titler of its kind does. Render thread; the
    overlay system must exist. */
class TitlerPanel
{
public:
    TitlerPanel (const juce::String& panelName, const juce::String& overlayName, unsigned short zOrder, int& liveCount);

    /** Counts the titler in, making the panel and overlay when it is the first. */
    void acquire();
    /** Counts the titler out; the last one destroys the panel and overlay. */
    void releasePanel();

    Ogre::OverlayContainer* getPanel() const noexcept { return panel; }
    Ogre::Overlay* getOverlay() const noexcept { return overlay; }
    bool isAcquired() const noexcept { return acquired; }

    /** Shows the overlay while the titler is shown and its title ready, hides it otherwise. */
    void showWhile (bool shownAndReady);
    /** Whether the overlay shows and the titler's title is ready. */
    bool showsWith (bool ready) const;

private:
    juce::String panelName, overlayName;
    unsigned short zOrder;
    int& live;
    bool acquired = false;
    Ogre::OverlayContainer* panel = nullptr;
    Ogre::Overlay* overlay = nullptr;
};

/** The placement flags of both titlers. */
enum TitlerPlacement
{
    placeLeft = 1,
    placeRight = 2,
    placeHorizontalCentre = 4,
    placeTop = 8,
    placeBottom = 16,
    placeVerticalCentre = 32
};

/** The panel's top-left corner for the placement, in relative screen units. */
juce::Point<double> titlerPosition (int placement, double panelWidth, double panelHeight);

} // namespace video
