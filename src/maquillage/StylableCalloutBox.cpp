#include "maquillage/StylableCalloutBox.h"

#include "maquillage/Displays.h"

#include <cmath>

namespace maquillage
{

StylableCalloutBox::StylableCalloutBox (juce::Component* contentComponent, const StyleProperties& style)
    : content (contentComponent)
{
    setOpaque (false);
    setStyle (style, nullptr, false);

    if (contentComponent != nullptr)
        addAndMakeVisible (contentComponent);
}

StylableCalloutBox::~StylableCalloutBox()
{
    if (isCurrentlyModal (false))
        exitModalState (0);

    stopWatchingTarget();

    if (listensToFocus)
        juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void StylableCalloutBox::setStyle (const StyleProperties& style, SkinSource* source, bool repaintNow)
{
    backgroundPainter.setStyle (style, source);
    borderPainter.setStyle (style);

    if (style.width.isSet)
        boxWidth = style.width.value.number;
    if (style.height.isSet)
        boxHeight = style.height.value.number;
    if (style.xPositionning.isSet)
        xPlacement = style.xPositionning.value;
    if (style.yPositionning.isSet)
        yPlacement = style.yPositionning.value;

    const auto take = [] (const StyleValue<int>& value, int& target)
    {
        if (value.isSet)
            target = value.value;
    };

    take (style.borderRadiusTopLeft, radiusTopLeft);
    take (style.borderRadiusBottomLeft, radiusBottomLeft);
    take (style.borderRadiusTopRight, radiusTopRight);
    take (style.borderRadiusBottomRight, radiusBottomRight);
    take (style.paddingTop, arrowTop);
    take (style.paddingBottom, arrowBottom);
    take (style.paddingLeft, arrowLeft);
    take (style.paddingRight, arrowRight);

    buildCalloutPath();

    if (repaintNow)
        repaint();
}

void StylableCalloutBox::show (juce::Component* targetComponent, juce::Component* container)
{
    if (targetComponent == nullptr)
        return;

    stopWatchingTarget();
    target = targetComponent;
    targetComponent->addComponentListener (this);

    if (container != nullptr)
    {
        container->addAndMakeVisible (this);
        toFront (false);
        positionCallout (container->getLocalArea (targetComponent, targetComponent->getLocalBounds()),
                         container->getLocalBounds());
        setVisible (true);
    }
    else
    {
        const auto area = targetComponent->getScreenBounds();
        const auto centre = area.getCentre();
        const auto& displays = Displays::getCurrent();
        const auto monitors = displays.getMonitorAreas();
        const auto usable = displays.getUsableAreas();
        auto available = usable.isEmpty() ? juce::Rectangle<int>() : usable.getFirst();

        for (int i = 0; i < monitors.size() && i < usable.size(); ++i)
            if (monitors.getReference (i).contains (centre))
            {
                available = usable.getReference (i);
                break;
            }

        positionCallout (area, available);

        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);

        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);

        if (! listensToFocus)
        {
            juce::Desktop::getInstance().addFocusChangeListener (this);
            listensToFocus = true;
        }
    }

    enterModalState (true, nullptr, false);
}

void StylableCalloutBox::dismiss()
{
    if (isCurrentlyModal (false))
        exitModalState (0);

    setVisible (false);

    if (isOnDesktop())
        removeFromDesktop();

    if (listensToFocus)
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        listensToFocus = false;
    }

    stopWatchingTarget();
}

void StylableCalloutBox::stopWatchingTarget()
{
    if (target != nullptr)
        target->removeComponentListener (this);

    target = nullptr;
}

void StylableCalloutBox::componentBeingDeleted (juce::Component& component)
{
    if (&component == target.getComponent())
        dismiss();
}

namespace
{
/** The point of the segment nearest to the point. */
juce::Point<float> nearestOnSegment (juce::Line<float> segment, juce::Point<float> point)
{
    if (segment.getLength() <= 0.0f)
        return segment.getStart();

    return segment.findNearestPointTo (point);
}
} // namespace

void StylableCalloutBox::positionCallout (juce::Rectangle<int> newTargetArea, juce::Rectangle<int> newAvailableArea)
{
    targetArea = newTargetArea;
    availableArea = newAvailableArea;

    const int w = boxWidth, h = boxHeight;
    const auto centre = targetArea.getCentre();
    juce::Rectangle<int> box;
    bool placed = false;

    if (! automaticPlacement && ! (xPlacement == positionAbsolute && yPlacement == positionAbsolute))
    {
        if (xPlacement == positionLeft)
        {
            box = { targetArea.getX() - w, centre.y - h / 2, w, h };
            arrowTip = { (float) targetArea.getX(), (float) centre.y };
        }
        else if (xPlacement == positionRight)
        {
            box = { targetArea.getRight(), centre.y - h / 2, w, h };
            arrowTip = { (float) targetArea.getRight(), (float) centre.y };
        }
        else if (xPlacement == positionAbsolute && yPlacement == positionTop)
        {
            box = { centre.x - w / 2, targetArea.getY() - h, w, h };
            arrowTip = { (float) centre.x, (float) targetArea.getY() };
        }
        else if (xPlacement == positionAbsolute && yPlacement == positionBottom)
        {
            box = { centre.x - w / 2, targetArea.getBottom(), w, h };
            arrowTip = { (float) centre.x, (float) targetArea.getBottom() };
        }

        juce::RectangleList<int> screens;

        for (const auto& area : Displays::getCurrent().getUsableAreas())
            screens.add (area);

        // A combination that names no side gives no box at all; a modal box nobody sees would
        // swallow the next click, so it is placed automatically instead.
        if (! box.isEmpty() && screens.containsRectangle (box))
            placed = true;
        else
            automaticPlacement = true;
    }

    if (! placed)
    {
        const float fw = (float) w, fh = (float) h;
        const auto t = targetArea.toFloat();
        const juce::Point<float> tips[] = { { t.getCentreX(), t.getBottom() }, { t.getRight(), t.getCentreY() },
                                            { t.getX(), t.getCentreY() }, { t.getCentreX(), t.getY() } };
        const juce::Line<float> segments[] = {
            { tips[0].x - fw / 2, tips[0].y, tips[0].x - 20.0f, tips[0].y },
            { tips[1].x, tips[1].y - fh / 2, tips[1].x, tips[1].y - 20.0f },
            { tips[2].x - fw, tips[2].y - fh / 2, tips[2].x - fw, tips[2].y - 20.0f },
            { tips[3].x - fw / 2, tips[3].y - fh, tips[3].x - 20.0f, tips[3].y - fh },
        };

        const auto constraint = availableArea.toFloat().reduced (fw / 2, fh / 2);
        const auto middle = constraint.getCentre();
        float best = 1.0e9f;
        juce::Point<float> bestCorner;
        int bestIndex = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto& segment = segments[i];
            const juce::Line<float> moved (constraint.getConstrainedPoint (segment.getStart()),
                                           constraint.getConstrainedPoint (segment.getEnd()));
            const auto point = nearestOnSegment (moved, middle);
            auto score = point.getDistanceFrom (middle);

            if (! constraint.contains (segment.getStart()) && ! constraint.contains (segment.getEnd()))
                score *= 2.0f;

            if (score < best)
            {
                best = score;
                bestCorner = point;
                bestIndex = i;
            }
        }

        arrowTip = tips[bestIndex];
        box = { (int) bestCorner.x, (int) bestCorner.y, w, h };
    }

    setBounds (box);
    buildCalloutPath();
}

void StylableCalloutBox::buildCalloutPath()
{
    outline.clear();

    const float w = (float) getWidth(), h = (float) getHeight();
    const float tx = arrowTip.x - (float) getX(), ty = arrowTip.y - (float) getY();
    const float rTL = (float) radiusTopLeft, rBL = (float) radiusBottomLeft;
    const float rTR = (float) radiusTopRight, rBR = (float) radiusBottomRight;
    const float sT = (float) arrowTop, sB = (float) arrowBottom, sL = (float) arrowLeft, sR = (float) arrowRight;
    constexpr float pi = juce::MathConstants<float>::pi;
    constexpr float fullTurnShort = 6.2331853f;

    auto& p = outline;
    const auto arc = [&p] (float x, float y, float radius, float from, float to)
    {
        p.addArc (x, y, radius * 2.0f, radius * 2.0f, from, to, false);
    };

    if (ty == 0.0f)
    {
        p.startNewSubPath (rTL, sT);
        p.lineTo (tx - sT, sT);
        p.lineTo (tx, 0.0f);
        p.lineTo (tx + sT, sT);
        p.lineTo (w - rTR, sT);
        arc (w - 2.0f * rTR, sT, rTR, 0.0f, pi / 2.0f);
        p.lineTo (w, h - rBR);
        arc (w - 2.0f * rBR, h - 2.0f * rBR, rBR, pi / 2.0f, pi);
        p.lineTo (rBL, h);
        arc (0.0f, h - 2.0f * rBL, rBL, pi, 3.0f * pi / 2.0f);
        p.lineTo (0.0f, rTL + sT);
        arc (0.0f, sT, rTL, 3.0f * pi / 2.0f, fullTurnShort);
    }
    else if (ty == h)
    {
        const float bottom = h - sB;
        p.startNewSubPath (rTL, 0.0f);
        p.lineTo (w - rTR, 0.0f);
        arc (w - 2.0f * rTR, 0.0f, rTR, 0.0f, pi / 2.0f);
        p.lineTo (w, bottom - rBR);
        arc (w - 2.0f * rBR, bottom - 2.0f * rBR, rBR, pi / 2.0f, pi);
        p.lineTo (tx + sB, bottom);
        p.lineTo (tx, h);
        p.lineTo (tx - sB, bottom);
        p.lineTo (rBL, bottom);
        arc (0.0f, bottom - 2.0f * rBL, rBL, pi, 3.0f * pi / 2.0f);
        p.lineTo (0.0f, rTL);
        arc (0.0f, 0.0f, rTL, 3.0f * pi / 2.0f, fullTurnShort);
    }
    else if (tx == 0.0f)
    {
        p.startNewSubPath (sL + rTL, 0.0f);
        p.lineTo (w - rTR, 0.0f);
        arc (w - 2.0f * rTR, 0.0f, rTR, 0.0f, pi / 2.0f);
        p.lineTo (w, h - rBR);
        arc (w - 2.0f * rBR, h - 2.0f * rBR, rBR, pi / 2.0f, pi);
        p.lineTo (sL + rBL, h);
        arc (sL, h - 2.0f * rBL, rBL, pi, 3.0f * pi / 2.0f);
        p.lineTo (sL, ty + sL);
        p.lineTo (0.0f, ty);
        p.lineTo (sL, ty - sL);
        p.lineTo (sL, rTL);
        arc (sL, 0.0f, rTL, 3.0f * pi / 2.0f, fullTurnShort);
    }
    else if (tx == w)
    {
        const float right = w - sR;
        p.startNewSubPath (rTL, 0.0f);
        p.lineTo (right - rTR, 0.0f);
        arc (right - 2.0f * rTR, 0.0f, rTR, 0.0f, pi / 2.0f);
        p.lineTo (right, ty - sR);
        p.lineTo (w, ty);
        p.lineTo (right, ty + sR);
        p.lineTo (right, h - rBR);
        arc (right - 2.0f * rBR, h - 2.0f * rBR, rBR, pi / 2.0f, pi);
        p.lineTo (rBL, h);
        arc (0.0f, h - 2.0f * rBL, rBL, pi, 3.0f * pi / 2.0f);
        p.lineTo (0.0f, rTL);
        arc (0.0f, 0.0f, rTL, 3.0f * pi / 2.0f, fullTurnShort);
    }
    else
    {
        backgroundPainter.setOutline (outline);
        borderPainter.setOutline (outline);
        return;
    }

    p.closeSubPath();
    backgroundPainter.setOutline (outline);
    borderPainter.setOutline (outline);
}

bool StylableCalloutBox::hitTest (int x, int y)
{
    return ! outline.isEmpty() && outline.contains ((float) x, (float) y, 1.0f);
}

void StylableCalloutBox::paint (juce::Graphics& g)
{
    // An empty outline would clip nothing and stroke nothing; the box draws only inside it.
    if (outline.isEmpty())
        return;

    backgroundPainter.paint (g);
    borderPainter.paint (g);
}

void StylableCalloutBox::resized()
{
    backgroundPainter.setSize (getWidth(), getHeight());
    borderPainter.setSize (getWidth(), getHeight());
    buildCalloutPath();
}

void StylableCalloutBox::moved()
{
    buildCalloutPath();
}

void StylableCalloutBox::childBoundsChanged (juce::Component* child)
{
    if (child == nullptr)
        return;

    boxWidth = child->getWidth() + arrowLeft + arrowRight;
    boxHeight = child->getHeight() + arrowTop + arrowBottom;
    positionCallout (targetArea, availableArea);
}

void StylableCalloutBox::handleCommandMessage (int commandId)
{
    if (commandId == dismissCommand)
        dismiss();
    else
        juce::Component::handleCommandMessage (commandId);
}

juce::Point<int> StylableCalloutBox::currentMousePosition() const
{
    if (mousePosition)
        return mousePosition();

    if (! isOnDesktop())
        if (auto* parent = getParentComponent())
            return parent->getMouseXYRelative();

    return juce::Desktop::getMousePosition();
}

void StylableCalloutBox::inputAttemptWhenModal()
{
    if (targetArea.contains (currentMousePosition()))
        postCommandMessage (dismissCommand);
    else
        dismiss();
}

void StylableCalloutBox::globalFocusChanged (juce::Component* focused)
{
    if (focused == nullptr && isVisible())
        inputAttemptWhenModal();
}

} // namespace maquillage
