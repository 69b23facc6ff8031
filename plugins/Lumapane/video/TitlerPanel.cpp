#include "TitlerPanel.h"

#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>

namespace video
{

TitlerPanel::TitlerPanel (const juce::String& panelNameToUse, const juce::String& overlayNameToUse,
                          unsigned short zOrderToUse, int& liveCount)
    : panelName (panelNameToUse), overlayName (overlayNameToUse), zOrder (zOrderToUse), live (liveCount)
{
}

void TitlerPanel::acquire()
{
    if (acquired)
        return;

    auto& overlays = Ogre::OverlayManager::getSingleton();

    if (live == 0)
    {
        auto* element = static_cast<Ogre::OverlayContainer*> (overlays.createOverlayElement ("Panel", panelName.toStdString()));
        element->setMetricsMode (Ogre::GMM_RELATIVE);
        element->setPosition (0, 0);
        element->setDimensions (1, 1);
        auto* made = overlays.create (overlayName.toStdString());
        made->add2D (element);
        made->setZOrder (zOrder);
    }

    ++live;
    acquired = true;
    panel = static_cast<Ogre::OverlayContainer*> (overlays.getOverlayElement (panelName.toStdString()));
    overlay = overlays.getByName (overlayName.toStdString());
}

void TitlerPanel::releasePanel()
{
    if (! acquired)
        return;

    acquired = false;
    panel = nullptr;
    overlay = nullptr;

    if (--live > 0)
        return;

    live = 0;

    if (auto* overlays = Ogre::OverlayManager::getSingletonPtr())
    {
        overlays->destroyOverlayElement (panelName.toStdString());
        overlays->destroy (overlayName.toStdString());
    }
}

juce::Point<double> titlerPosition (int placement, double panelWidth, double panelHeight)
{
    double x = 0, y = 0;

    if ((placement & placeLeft) != 0)
        x = 0;
    else if ((placement & placeHorizontalCentre) != 0)
        x = 0.5 - panelWidth / 2;
    else if ((placement & placeRight) != 0)
        x = 1 - panelWidth;

    if ((placement & placeTop) != 0)
        y = 0;
    else if ((placement & placeVerticalCentre) != 0)
        y = 0.5 - panelHeight / 2;
    else if ((placement & placeBottom) != 0)
        y = 1 - panelHeight;

    return { x, y };
}

void TitlerPanel::showWhile (bool shownAndReady)
{
    if (overlay == nullptr)
        return;

    if (shownAndReady)
        overlay->show();
    else
        overlay->hide();
}

bool TitlerPanel::showsWith (bool ready) const
{
    return overlay != nullptr && overlay->isVisible() && ready;
}

} // namespace video
