#include "TestLookAndFeel.h"
#include "core/Ref.h"
#include "lube/LubeLookAndFeel.h"
#include "lube/Value.h"
#include "lube/custom_components/CustomValueEditor.h"
#include "lube/custom_components/CustomValueViewer.h"
#include "lube/types/StringTypes.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace lube;
using zindo::test::GuiTest;

class ValueViewers : public GuiTest
{
};

/** Shows strings only and records its hooks in order. */
struct RecordingViewer : CustomValueViewer<juce::Component>
{
    std::vector<juce::String> calls;

    bool acceptsSubject (Value& value) override { return value.isString(); }
    void subjectAttached() override { calls.push_back ("attached " + getSubject()->getString()); }
    void subjectDetached() override { calls.push_back ("detached"); }
    void valueChanged (Value*) override { calls.push_back ("changed"); }
};

struct AcceptingEditor : CustomValueEditor<juce::Component>
{
    bool acceptsSubject (Value&) override { return true; }
};

struct EditCounter : ValueEditorListener
{
    std::vector<ValueEditor*> editors;
    void valueEdited (ValueEditor* editor) override { editors.push_back (editor); }
};

TEST_F (ValueViewers, BindingDetachesBeforeAttachingAndNullUnbinds)
{
    RecordingViewer viewer;
    const core::Ref<Value> text (new Value ("a"));

    EXPECT_TRUE (viewer.setSubject (text.get()));
    EXPECT_TRUE (viewer.setSubject (text.get()));
    text->set<StringType> (juce::String ("b"));
    EXPECT_FALSE (viewer.setSubject (nullptr));
    EXPECT_FALSE (viewer.hasSubject());

    EXPECT_EQ (viewer.calls, (std::vector<juce::String> { "attached a", "detached", "attached a", "changed", "detached" }));

    // A refused value leaves the viewer unbound.
    viewer.calls.clear();
    const core::Ref<Value> number (new Value (1.5));
    EXPECT_TRUE (viewer.setSubject (text.get()));
    EXPECT_FALSE (viewer.setSubject (number.get()));
    EXPECT_FALSE (viewer.hasSubject());
    EXPECT_EQ (viewer.calls, (std::vector<juce::String> { "attached b", "detached" }));

    // A type change binds again, and the viewer drops what it no longer shows.
    viewer.calls.clear();
    EXPECT_TRUE (viewer.setSubject (text.get()));
    *text = Value (2.0);
    EXPECT_FALSE (viewer.hasSubject());
    viewer.clearSubject();
    EXPECT_EQ (viewer.calls, (std::vector<juce::String> { "attached b", "detached" }));
}

TEST_F (ValueViewers, EditedReachesListenersOnlyWhenBoundForTheIfBoundForm)
{
    AcceptingEditor editor;
    EditCounter counter;
    editor.addValueEditorListener (&counter);

    editor.notifyEditedIfBound();
    EXPECT_TRUE (counter.editors.empty());

    const core::Ref<Value> value (new Value (true));
    editor.setSubject (value.get());
    editor.notifyEditedIfBound();
    editor.notifyEdited();
    EXPECT_EQ (counter.editors, (std::vector<ValueEditor*> { &editor, &editor }));
    editor.removeValueEditorListener (&counter);
}

TEST_F (ValueViewers, MeasuringAsksAPresentableTypeElseMeasuresItsText)
{
    Style style;
    SizeRequirement expected, measured;

    // A number is not presentable: its pretty text (or text form) is measured.
    const Value number (1.5);
    const auto& numberType = number.getType();
    ASSERT_FALSE (numberType.isPresentable (number.getData()));
    style.measure (numberType.isPrettyPrintable (number.getData()) ? numberType.toString (number.getData())
                                                                    : numberType.serialize (number.getData()),
                   expected);
    measureValueText (number, measured, style);
    EXPECT_EQ (measured, expected);

    const Value undefined;
    SizeRequirement untouched;
    untouched.set (1, 2, 3);
    const auto& type = undefined.getType();
    const auto& data = undefined.getData();

    if (! type.isPresentable (data) && ! type.isPrettyPrintable (data) && ! type.isSerializable (data))
    {
        measureValueText (undefined, untouched, style);
        EXPECT_EQ (untouched, (SizeRequirement { 1, 3, 2 }));
    }
}

} // namespace
