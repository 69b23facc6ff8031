#pragma once

#include "lube/AnyValueViewer.h"
#include "lube/ValuePortWidgets.h"
#include "lube/ValuePorts.h"
#include "lube/custom_components/CustomSurface.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"

#include <memory>

namespace vmod
{

/** A frame around one batch view (a representatives viewer, the batch artwork editor, a value
    editor) in a section for several tracks: it marks the view while its value is modified and
    owns the apply switch that a writer follows. The section's apply command raises the switch
    (apply); any change of the frame's ports lowers it again, so a new selection never inherits a
    pending write. The view sits right of a 20-pixel strip that holds the marker. Message thread
    only. */
class BatchValuePortEditor : public lube::CustomSurface<juce::Component>,
                             public pipes::ComponentPortHolder
{
public:
    /** Takes ownership of the view and shows it. */
    explicit BatchValuePortEditor (juce::Component* view);
    ~BatchValuePortEditor() override;

    juce::String getName() const override { return "BatchValuePortEditor"; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The apply command's step for this editor: when the view's value is modified, raises the
        apply switch, which makes the writer store the value. Answers whether it did. */
    bool apply();

    juce::Component& getView() const noexcept { return *view; }

    /** While the writer stores the value the switch stays up, whatever the view does meanwhile;
        finishing lowers it. */
    void beginWrite() noexcept { writing = true; }
    void endWrite();

    /** Follows the view's modified flag. */
    pipes::Input<pipes::BoolPort> modifiedInput;
    /** The write switch a writer's enable input follows. */
    pipes::Input<pipes::BoolPort> applyPort;

    /** The marker's box, in the editor's coordinates. */
    static juce::Rectangle<float> getMarkerBounds() noexcept { return { 6.0f, 5.0f, 8.0f, 8.0f }; }

protected:
    void portsChanged() override;

private:
    std::unique_ptr<juce::Component> view;
    bool writing = false;

    JUCE_DECLARE_NON_COPYABLE (BatchValuePortEditor)
};

/** The artwork of several tracks: their artworks combined into one picture (the first, or a
    mosaic), shown in a value editor whose edit is the artwork to store into every track.
    Message thread only. */
class BatchArtworkEditor : public lube::CustomSurface<juce::Component>,
                           public pipes::ComponentPortHolder
{
public:
    BatchArtworkEditor();
    ~BatchArtworkEditor() override;

    juce::String getName() const override { return "BatchArtworkEditor"; }

    void resized() override;

    /** The value editor's editable input follows it. */
    pipes::Input<pipes::BoolPort> editableInput;
    /** The artworks of the selected rows. */
    pipes::Input<lube::ValuesPort> valuesInput;
    /** Follows the value editor's modified flag. */
    pipes::Input<pipes::BoolPort> modifiedInput;
    /** Follows the value editor's edited artwork. */
    pipes::Input<lube::ValuePort> valueInput;

    lube::ValuePortEditor<lube::AnyValueEditor>& getValueEditor() noexcept { return editor; }

protected:
    void portsChanged() override;

private:
    lube::ValuePortEditor<lube::AnyValueEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (BatchArtworkEditor)
};

} // namespace vmod
