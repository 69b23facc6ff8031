#pragma once

#include "settings/PropertyComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace settings
{

/** The plane transform's face: four numbered corner handles over a black field with the
    quadrilateral they span. The handles can be dragged for a look, but their places are not
    kept: the next layout (or a double-click) puts them back at 10 % and 90 % of the width and
    height. Neither reads nor writes the setting. 540 x 300 when made. Message thread only. */
class PlaneTransformEditorComponent : public juce::Component,
                                      public PropertyComponent
{
public:
    /** A 30 x 30 round handle with its number, dragged inside its parent. */
    class CornerDragger : public juce::Component
    {
    public:
        explicit CornerDragger (const juce::String& label);

        const juce::String& getLabel() const noexcept { return label; }
        bool isHighlighted() const noexcept { return isMouseOver() || dragging; }

        void paint (juce::Graphics& g) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void moved() override;

    private:
        const juce::String label;
        juce::ComponentDragger dragger;
        juce::ComponentBoundsConstrainer constrainer;
        bool dragging = false;
    };

    explicit PlaneTransformEditorComponent (PropertyValue& value);
    ~PlaneTransformEditorComponent() override;

    CornerDragger& getDragger (int index) noexcept { return *draggers[(std::size_t) index]; }
    /** The corner's place as a proportion of the size. */
    juce::Point<float> getProportion (int index) const noexcept { return proportions[(std::size_t) index]; }

    void valueChanged (PropertyValue&) override {}
    using juce::Component::enablementChanged;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    static constexpr std::array<juce::Point<float>, 4> defaultProportions {
        juce::Point<float> { 0.1f, 0.1f }, juce::Point<float> { 0.9f, 0.1f },
        juce::Point<float> { 0.9f, 0.9f }, juce::Point<float> { 0.1f, 0.9f }
    };

    std::array<std::unique_ptr<CornerDragger>, 4> draggers;
    std::array<juce::Point<float>, 4> proportions = defaultProportions;

    JUCE_DECLARE_NON_COPYABLE (PlaneTransformEditorComponent)
};

} // namespace settings
