#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"
#include "vice/HeavyWeightWindowComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace maquillage
{

/** The "native" element: a native child window in the skin, for code that draws with its own
    graphics device (the video renderer finds it by its element id). The window exists once
    program code asks for it; every (re)creation is announced to the handle listeners with the
    X window id as the handle. Scripts may switch file drops on the window with the method
    "setAcceptFileDrag". Styles, texts and control values are ignored. Message thread only. */
class StylableHeavyWeightWindowComponent : public vice::HeavyWeightWindowComponent,
                                           public ComponentAdditionalBehaviour
{
public:
    juce::String getElementName() const override { return "native"; }
    bool interceptsMouseClicks() const override { return true; }
    bool isHeavyWeight() const override { return true; }

    /** The X window id carried as an opaque pointer-sized value; null while there is none. */
    void* getNativeHandle() const override;

    /** Listeners are not owned; one added twice is told twice until removed twice. */
    void addHandleChangeListener (HandleChangeListener* listener) override;
    void removeHandleChangeListener (HandleChangeListener* listener) override;

    /** "setAcceptFileDrag": "true" or an empty argument accepts file drops on the native
        window, any other text refuses them; only while the window exists. Other methods do
        nothing. */
    void invokeMethod (const juce::String& method, const juce::String& argument) override;

    void nativeWindowOpened (vice::NativeWindowHandle window) override;

    static void* toHandle (vice::NativeWindowHandle window) noexcept;

private:
    std::vector<HandleChangeListener*> handleListeners;
};

/** The "nativeDraggable" element: a native window by which the user drags the window that
    holds it, unless that window is a skin component placed on the desktop as a window of the
    skin's own ("isOnDesktop" 2 or more), which keeps its place. */
class StylableHeavyWeightWindowComponentWithDraggablePeer : public StylableHeavyWeightWindowComponent
{
public:
    juce::String getElementName() const override { return "nativeDraggable"; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    /** The top-level component when it may be moved, else null. */
    juce::Component* movableTopLevel();

    juce::ComponentDragger dragger;
};

} // namespace maquillage
