#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** Mix-in of a component that takes drops of files and of dragged components: the subclass
    says which drags interest it and takes the dropped items; while an interesting drag hovers,
    paintDropHighlight (called from the component's paintOverChildren) draws a highlight over
    the children. Message thread only. */
class DropZone : public juce::FileDragAndDropTarget, public juce::DragAndDropTarget
{
public:
    ~DropZone() override = default;

    /** Whether the files are of interest; none by default. */
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}

    /** Whether a dragged component is of interest; none by default. */
    bool isInterestedInDragSource (const SourceDetails&) override { return false; }
    void itemDropped (const SourceDetails&) override {}

    void fileDragEnter (const juce::StringArray&, int, int) override { setHovering (true); }
    void fileDragExit (const juce::StringArray&) override { setHovering (false); }
    void itemDragEnter (const SourceDetails&) override { setHovering (true); }
    void itemDragExit (const SourceDetails&) override { setHovering (false); }

    bool isDragHovering() const noexcept { return hovering; }

protected:
    /** The component that repaints when the highlight comes and goes. */
    virtual juce::Component& getDropComponent() = 0;

    /** A translucent highlight with an outline, while a drag hovers. */
    void paintDropHighlight (juce::Graphics& g, juce::Rectangle<int> area) const;

    /** Ends the highlight (a drop). */
    void endHovering() { setHovering (false); }

private:
    void setHovering (bool on);

    bool hovering = false;
};

} // namespace vice
