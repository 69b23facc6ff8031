#pragma once

#include "maquillage/BackgroundPainter.h"
#include "maquillage/BorderPainter.h"
#include "maquillage/StyleProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace maquillage
{

/** The skin's pop-over: a box around one content component (not owned), pointing at a target
    with an arrow, painted by a background and a border painter along its rounded outline. It is
    modal while shown and closes when the user clicks outside it; a click on the target closes it
    through a posted command, so that the same click cannot open it again. A target deleted while
    the box shows closes it. Message thread only. */
class StylableCalloutBox : public juce::Component,
                           public juce::FocusChangeListener,
                           private juce::ComponentListener
{
public:
    StylableCalloutBox (juce::Component* content, const StyleProperties& style);
    ~StylableCalloutBox() override;

    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint);

    /** Shows the box next to the target: inside the container (as its topmost child) when one is
        given, else on the desktop as a temporary window within the usable area of the target's
        monitor. The box then takes the keyboard focus modally. */
    void show (juce::Component* target, juce::Component* container);

    /** Leaves the modal state, hides the box and takes it off the desktop. */
    void dismiss();

    /** Places the box for a target area within an available area (both in the parent's
        coordinates, or on the screen): explicitly when the style says where, else, or when the
        explicit place leaves the monitors, at the best of four sides. */
    void positionCallout (juce::Rectangle<int> targetArea, juce::Rectangle<int> availableArea);

    /** Rebuilds the outline with the arrow on the edge that holds the tip; empty when the tip
        lies on no edge. */
    void buildCalloutPath();

    const juce::Path& getOutline() const noexcept { return outline; }
    juce::Point<float> getArrowTip() const noexcept { return arrowTip; }
    bool isAutomaticPlacement() const noexcept { return automaticPlacement; }
    juce::Component* getContent() const noexcept { return content.getComponent(); }

    /** Where the mouse is, in the coordinates of the stored areas; tests put their own. */
    std::function<juce::Point<int>()> mousePosition;

    static constexpr int dismissCommand = 0x4F83A04B;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void childBoundsChanged (juce::Component* child) override;
    void handleCommandMessage (int commandId) override;
    void inputAttemptWhenModal() override;
    void globalFocusChanged (juce::Component* focused) override;

private:
    void componentBeingDeleted (juce::Component& component) override;
    void stopWatchingTarget();
    juce::Point<int> currentMousePosition() const;

    juce::Component::SafePointer<juce::Component> content;
    juce::Component::SafePointer<juce::Component> target;
    juce::Path outline;
    juce::Point<float> arrowTip;
    juce::Rectangle<int> targetArea, availableArea;
    BackgroundPainter backgroundPainter;
    BorderPainter borderPainter;
    int boxWidth = 0, boxHeight = 0;
    int xPlacement = positionAbsolute, yPlacement = positionAbsolute;
    bool automaticPlacement = false;
    bool listensToFocus = false;
    int radiusTopLeft = 9, radiusBottomLeft = 9, radiusTopRight = 9, radiusBottomRight = 9;
    int arrowTop = 12, arrowBottom = 12, arrowLeft = 12, arrowRight = 12;

    JUCE_DECLARE_NON_COPYABLE (StylableCalloutBox)
};

} // namespace maquillage
