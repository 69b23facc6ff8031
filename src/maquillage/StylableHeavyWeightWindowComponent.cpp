#include "maquillage/StylableHeavyWeightWindowComponent.h"

#include "maquillage/HandleChangeListener.h"
#include "maquillage/LayoutComponent.h"

#include <algorithm>
#include <cstdint>

namespace maquillage
{

void* StylableHeavyWeightWindowComponent::toHandle (vice::NativeWindowHandle window) noexcept
{
    return reinterpret_cast<void*> (static_cast<std::uintptr_t> (window));
}

void* StylableHeavyWeightWindowComponent::getNativeHandle() const
{
    return toHandle (getNativeWindowHandle());
}

void StylableHeavyWeightWindowComponent::addHandleChangeListener (HandleChangeListener* listener)
{
    if (listener != nullptr)
        handleListeners.push_back (listener);
}

void StylableHeavyWeightWindowComponent::removeHandleChangeListener (HandleChangeListener* listener)
{
    const auto found = std::find (handleListeners.begin(), handleListeners.end(), listener);

    if (found != handleListeners.end())
        handleListeners.erase (found);
}

void StylableHeavyWeightWindowComponent::invokeMethod (const juce::String& method, const juce::String& argument)
{
    if (method == "setAcceptFileDrag")
        setFileDropsEnabled (argument.isEmpty() || argument == "true");
}

void StylableHeavyWeightWindowComponent::nativeWindowOpened (vice::NativeWindowHandle window)
{
    // A listener may leave (or another join) while it is told: the list as it was is told.
    const auto toTell = handleListeners;
    juce::Component::SafePointer<juce::Component> alive (this);

    for (auto* listener : toTell)
    {
        listener->handleChanged (toHandle (window));

        if (alive == nullptr)
            return;
    }
}

//==============================================================================
juce::Component* StylableHeavyWeightWindowComponentWithDraggablePeer::movableTopLevel()
{
    auto* top = getTopLevelComponent();

    if (auto* layout = dynamic_cast<LayoutComponent*> (top))
        if (layout->getStyle().isOnDesktop.get() >= 2)
            return nullptr;

    return top;
}

void StylableHeavyWeightWindowComponentWithDraggablePeer::mouseDown (const juce::MouseEvent& e)
{
    if (auto* top = movableTopLevel())
        dragger.startDraggingComponent (top, e.getEventRelativeTo (top));
}

void StylableHeavyWeightWindowComponentWithDraggablePeer::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* top = movableTopLevel())
        dragger.dragComponent (top, e.getEventRelativeTo (top), nullptr);
}

} // namespace maquillage
