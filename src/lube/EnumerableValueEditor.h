#pragma once

#include "core/Ref.h"
#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace lube
{

class PopupValueViewer;

/** A combo box of the elements of an enumerable value (at most 256 of them), each item drawn by
    a PopupValueViewer of its element and titled with the element's pretty text (else its text
    form), which the closed box shows. Re-attaching keeps the items it can reuse. Choosing an item sets the value to that
    element when it differs; the change reaches others as the value's valueChanged, not as
    valueEdited. Disabled while unbound. Message thread only. */
class EnumerableValueEditor : public CustomValueEditor<juce::ComboBox>, private juce::ComboBox::Listener
{
public:
    /** The largest element count accepted. */
    static constexpr std::int64_t maxElements = 256;

    EnumerableValueEditor();
    ~EnumerableValueEditor() override;

    /** Enumerable with at most 256 elements (0 included). */
    bool acceptsSubject (Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (Value* value) override;

    /** Opens the list. */
    void beginEdit() override;

    /** Whether a value accepted by acceptsSubject. */
    static bool isAcceptable (const Value& value);

    /** The viewer of the item at a position, or null. */
    PopupValueViewer* getItemViewer (int position) const;

private:
    struct Item
    {
        core::Ref<Value> value;
        juce::ReferenceCountedObjectPtr<PopupValueViewer> viewer;
    };

    std::vector<Item> items;

    void comboBoxChanged (juce::ComboBox*) override;

    /** The element's text: its pretty text, else its text form. */
    static juce::String elementText (const Value& element);
};

} // namespace lube
