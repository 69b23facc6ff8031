#include "vice/VuMeterDisplayBase.h"

#include "vice/Window.h"

#include <cmath>

namespace vice
{

VuMeterDisplayBase::VuMeterDisplayBase (double decibels, int channelCount)
    : Refreshable ("VuMeterDisplayBase"),
      channels ((size_t) juce::jmax (0, channelCount)),
      referenceGain (std::pow (10.0, decibels / 20.0))
{
}

VuMeterDisplayBase::~VuMeterDisplayBase() = default;

void VuMeterDisplayBase::setChannel (int channel, const ChannelRecord& record)
{
    if (! juce::isPositiveAndBelow (channel, getNumChannels()))
        return;

    {
        const juce::ScopedLock sl (lock);
        channels[(size_t) channel] = record;
    }

    requestRefresh();
}

bool VuMeterDisplayBase::trySetChannel (int channel, const ChannelRecord& record)
{
    if (! juce::isPositiveAndBelow (channel, getNumChannels()))
        return false;

    {
        const juce::ScopedTryLock sl (lock);

        if (! sl.isLocked())
            return false;

        channels[(size_t) channel] = record;
    }

    requestRefresh();
    return true;
}

VuMeterDisplayBase::ChannelRecord VuMeterDisplayBase::getChannel (int channel) const
{
    if (! juce::isPositiveAndBelow (channel, getNumChannels()))
        return {};

    const juce::ScopedLock sl (lock);
    return channels[(size_t) channel];
}

//==============================================================================
void focusNearestFocusableParent (juce::Component* component)
{
    if (component == nullptr)
        return;

    for (auto* parent = component->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (parent->getWantsKeyboardFocus() && parent->isEnabled())
        {
            parent->grabKeyboardFocus();
            return;
        }
    }
}

void setWindowMenuBar (juce::DocumentWindow* window, juce::MenuBarModel* model, int height)
{
    if (window != nullptr)
        window->setMenuBar (model, height < 1 ? 0 : height);
}

void removeWindowMenuBar (juce::DocumentWindow* window)
{
    if (window != nullptr)
        window->setMenuBar (nullptr, 0);
}

void getLargestMonitorSize (int& width, int& height)
{
    const auto size = getLargestDisplaySize();
    width = size.getWidth();
    height = size.getHeight();
}

void makeConnectionPath (const juce::Component& from, const juce::Component& to, const juce::Component& display, juce::Path& path)
{
    const auto centreOnScreen = [] (const juce::Component& c) {
        const auto b = c.getBounds().toFloat();
        const juce::Point<int> centre (juce::roundToInt (b.getX() + b.getWidth() * 0.5f), juce::roundToInt (b.getY() + b.getHeight() * 0.5f));
        auto* parent = c.getParentComponent();
        return parent != nullptr ? parent->localPointToGlobal (centre) : centre;
    };

    const auto s = centreOnScreen (from);
    const auto e = centreOnScreen (to);
    const int midY = juce::roundToInt ((s.y + e.y) * 0.5);
    const auto local = [&display] (juce::Point<int> p) { return display.getLocalPoint (nullptr, p).toFloat(); };

    path.clear();
    path.startNewSubPath (local (s));
    path.cubicTo (local ({ s.x, midY }), local ({ e.x, midY }), local (e));
}

void drawComponentSnapshot (const juce::Component& component, juce::Graphics& g, const juce::Rectangle<int>& target,
                            const juce::RectanglePlacement& placement)
{
    auto& c = const_cast<juce::Component&> (component);
    const auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), false);
    g.drawImage (snapshot, target.toFloat(), placement);
}

} // namespace vice
