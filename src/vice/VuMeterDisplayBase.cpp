#include "vice/VuMeterDisplayBase.h"

#include "vice/Window.h"

#include <cmath>

namespace vice
{

VuMeterDisplayBase::VuMeterDisplayBase (double referenceDecibels, int numChannels)
    : Refreshable ("VuMeterDisplayBase"),
      channelCount (juce::jmax (0, numChannels)),
      channels (std::make_unique<ChannelRecord[]> ((size_t) channelCount)),
      referenceGain (std::pow (10.0, referenceDecibels / 20.0))
{
}

VuMeterDisplayBase::~VuMeterDisplayBase() = default;

void VuMeterDisplayBase::SpinLock::lock() const noexcept
{
    // Held by either side only while four values are copied: spinning is shorter than any wait.
    while (flag.test_and_set (std::memory_order_acquire))
    {
    }
}

void VuMeterDisplayBase::setLevels (int channel, float level, float peak, float peakFade, bool clip) noexcept
{
    if (channel < 0 || channel >= channelCount)
        return;

    bool changed = false;
    lock.lock();
    auto& record = channels[(size_t) channel];

    if (record.level != level || record.peak != peak || record.peakFade != peakFade || record.clip != clip)
    {
        record = { clip, level, peak, peakFade };
        changed = true;
    }

    lock.unlock();

    if (changed)
        requestRefresh();
}

VuMeterDisplayBase::ChannelRecord VuMeterDisplayBase::getChannel (int channel) const noexcept
{
    if (channel < 0 || channel >= channelCount)
        return {};

    lock.lock();
    const auto record = channels[(size_t) channel];
    lock.unlock();
    return record;
}

void VuMeterDisplayBase::visibilityChanged()
{
    updateShowing();
}

void VuMeterDisplayBase::parentHierarchyChanged()
{
    updateShowing();
}

void VuMeterDisplayBase::updateShowing()
{
    showing.store (isShowing(), std::memory_order_relaxed);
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
