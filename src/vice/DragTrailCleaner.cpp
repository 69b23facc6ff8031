#include "vice/DragTrailCleaner.h"

namespace vice
{

namespace
{
// How long after the buttons went up the cleaner still follows a picture: the flight back or
// the fade lasts a fifth of a second; a tooltip may stay for good.
constexpr juce::uint32 afterRelease = 1500;

bool anyButtonDown()
{
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
           || juce::Desktop::getInstance().getMainMouseSource().isDragging();
}
} // namespace

DragTrailCleaner::~DragTrailCleaner() { stopTimer(); }

void DragTrailCleaner::start()
{
    if (isTimerRunning())
        return;

    pictures = findPictureWindows();
    releasedAt = 0;
    startTimerHz (60);
}

std::map<juce::Component*, juce::Rectangle<int>> DragTrailCleaner::findPictureWindows()
{
    std::map<juce::Component*, juce::Rectangle<int>> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isShowing())
            if (auto* peer = window->getPeer(); peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIgnoresMouseClicks) != 0)
                found[window] = window->getScreenBounds();

    return found;
}

void DragTrailCleaner::timerCallback()
{
    const auto now = findPictureWindows();

    for (const auto& [window, was] : pictures)
    {
        const auto found = now.find (window);

        if (found == now.end())
            repaintUnder (was);
        else if (found->second != was)
            repaintUnder (was.getUnion (found->second));
    }

    pictures = now;

    if (anyButtonDown())
    {
        releasedAt = 0;
        return;
    }

    if (releasedAt == 0)
        releasedAt = juce::jmax ((juce::uint32) 1, juce::Time::getMillisecondCounter());

    if (pictures.empty() || juce::Time::getMillisecondCounter() - releasedAt > afterRelease)
    {
        for (const auto& [window, was] : pictures)
            repaintUnder (was);

        pictures.clear();
        stopTimer();
    }
}

void DragTrailCleaner::repaintUnder (juce::Rectangle<int> area) const
{
    if (area.isEmpty())
        return;

    area = area.expanded (2);
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isShowing() && pictures.count (window) == 0)
            if (window->getScreenBounds().intersects (area))
                window->repaint (window->getLocalArea (nullptr, area).getIntersection (window->getLocalBounds()));
}

//==============================================================================
DragTrailWatcher::DragTrailWatcher() { juce::Desktop::getInstance().addGlobalMouseListener (this); }

DragTrailWatcher::~DragTrailWatcher() { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

void DragTrailWatcher::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mouseWasDraggedSinceMouseDown())
        cleaner.start();
}

} // namespace vice
