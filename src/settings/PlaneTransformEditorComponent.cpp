#include "settings/PlaneTransformEditorComponent.h"

namespace settings
{

PlaneTransformEditorComponent::CornerDragger::CornerDragger (const juce::String& text) : label (text)
{
    setSize (30, 30);
    // The whole handle stays inside the parent.
    constrainer.setMinimumOnscreenAmounts (30, 30, 30, 30);
}

void PlaneTransformEditorComponent::CornerDragger::paint (juce::Graphics& g)
{
    const auto circle = getLocalBounds().toFloat().reduced (3.0f);
    g.setColour (juce::Colours::white.withAlpha (isHighlighted() ? 0.9f : 0.5f));
    g.fillEllipse (circle);
    g.setColour (juce::Colours::darkgreen);
    g.drawEllipse (circle, 2.0f);
    g.setColour (juce::Colours::white);
    g.drawText (label, getLocalBounds(), juce::Justification::centred, false);
}

void PlaneTransformEditorComponent::CornerDragger::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    dragger.startDraggingComponent (this, e);
    repaint();
}

void PlaneTransformEditorComponent::CornerDragger::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, &constrainer);
}

void PlaneTransformEditorComponent::CornerDragger::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

void PlaneTransformEditorComponent::CornerDragger::moved()
{
    if (auto* parent = getParentComponent())
        parent->repaint();
}

PlaneTransformEditorComponent::PlaneTransformEditorComponent (PropertyValue& v) : PropertyComponent (v)
{
    for (int i = 0; i < 4; ++i)
    {
        draggers[(std::size_t) i] = std::make_unique<CornerDragger> (juce::String (i));
        addAndMakeVisible (*draggers[(std::size_t) i]);
    }

    setSize (540, 300);
    resized();
}

PlaneTransformEditorComponent::~PlaneTransformEditorComponent() = default;

void PlaneTransformEditorComponent::resized()
{
    for (std::size_t i = 0; i < draggers.size(); ++i)
        draggers[i]->setCentrePosition (juce::roundToInt (proportions[i].x * (float) getWidth()),
                                        juce::roundToInt (proportions[i].y * (float) getHeight()));
}

void PlaneTransformEditorComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    proportions = defaultProportions;
    resized();
}

void PlaneTransformEditorComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.fillAll (juce::Colours::black);

    g.setColour (juce::Colours::white);
    g.drawRect (juce::Rectangle<float> (0.1f * w, 0.1f * h, 0.8f * w, 0.8f * h), 1.0f);

    std::array<juce::Point<float>, 4> corners;
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i] = draggers[i]->getBounds().getCentre().toFloat();

    juce::Path quad;
    quad.startNewSubPath (corners[0]);
    for (std::size_t i = 1; i < corners.size(); ++i)
        quad.lineTo (corners[i]);
    quad.closeSubPath();

    g.setColour (juce::Colour (0xad, 0xd8, 0xe6).withAlpha (0.8f));
    g.fillPath (quad);
    g.setColour (juce::Colours::black);
    g.strokePath (quad, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::lightgrey);
    g.drawLine (juce::Line<float> (corners[0], corners[2]));
    g.drawLine (juce::Line<float> (corners[1], corners[3]));
}

} // namespace settings
