#include "lube/Value.h"
#include "lube/objects/ColourObject.h"
#include "lube/types/ObjectType.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace lube;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

using ColourValue = ObjectValType<ColourObject>;

class ChangeCounter : public ValueListener
{
public:
    void valueChanged (Value*) override { ++changes; }
    int changes = 0;
};

class ColourEditorTest : public zindo::test::GuiTest
{
protected:
    static std::unique_ptr<ColourObject::Editor> makeEditor (ColourObject& object)
    {
        std::unique_ptr<ValueEditor> made (object.createEditor());
        auto* editor = dynamic_cast<ColourObject::Editor*> (made.get());

        if (editor == nullptr)
            return nullptr;

        made.release();
        return std::unique_ptr<ColourObject::Editor> (editor);
    }
};

TEST_F (ColourEditorTest, EditorWithoutAColourObjectIsDisabledAndIgnoresItsSelector)
{
    ColourObject prototype (juce::Colours::red);
    auto editor = makeEditor (prototype);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (prototype.isEditorFor (editor.get()));

    EXPECT_FALSE (editor->isEnabled());
    EXPECT_EQ (editor->getCurrentColour().getARGB(), 0u);

    const core::Ref<Value> text (new Value ("red"));
    EXPECT_FALSE (editor->setSubject (text.get()));
    EXPECT_FALSE (editor->isEnabled());

    editor->setCurrentColour (juce::Colours::blue);
    runMessageLoopFor (50);

    EXPECT_EQ (editor->getEdited(), nullptr);
    EXPECT_EQ (text->getString(), "red");
    EXPECT_EQ (prototype.getColour(), juce::Colours::red);
}

TEST_F (ColourEditorTest, MovingTheSelectorChangesTheValuesOwnColourAndItsListenersHear)
{
    ColourObject prototype;
    auto editor = makeEditor (prototype);
    ASSERT_NE (editor, nullptr);

    const core::Ref<Value> value (new Value (std::in_place_type<ColourValue>, ColourObject (juce::Colours::red)));
    ChangeCounter counter;
    value->addListener (&counter);

    ASSERT_TRUE (editor->setSubject (value.get()));
    EXPECT_TRUE (editor->isEnabled());
    EXPECT_EQ (editor->getCurrentColour(), juce::Colours::red);
    // The editor shares the value's object and does not bind the value itself.
    EXPECT_EQ (editor->getEdited(), value->getObjectRef<ColourObject>().get());
    EXPECT_FALSE (editor->hasSubject());

    editor->setCurrentColour (juce::Colours::green);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.changes > 0; }));
    EXPECT_EQ (value->getObjectRef<ColourObject>()->getColour(), juce::Colours::green);

    // Without an object again it lets the old one go and edits nothing.
    EXPECT_FALSE (editor->setSubject (nullptr));
    EXPECT_FALSE (editor->isEnabled());
    EXPECT_EQ (editor->getCurrentColour().getARGB(), 0u);
    const auto heard = counter.changes;
    editor->setCurrentColour (juce::Colours::blue);
    runMessageLoopFor (50);
    EXPECT_EQ (counter.changes, heard);
    EXPECT_EQ (value->getObjectRef<ColourObject>()->getColour(), juce::Colours::green);

    value->removeListener (&counter);
}

TEST_F (ColourEditorTest, ViewerShowsItsObjectAndFollowsIt)
{
    ColourObject colour (juce::Colours::red);
    std::unique_ptr<juce::Component> viewerComponent (colour.createViewer());
    auto* viewer = dynamic_cast<ColourObject::Viewer*> (viewerComponent.get());
    ASSERT_NE (viewer, nullptr);
    EXPECT_EQ (colour.getNumObjectListeners(), 1u);

    viewer->setSize (10, 10);
    EXPECT_EQ (viewer->createComponentSnapshot ({ 10, 10 }).getPixelAt (5, 5), juce::Colours::red);

    colour.setColour (juce::Colours::blue);
    colour.notifyObjectChanged();
    EXPECT_EQ (viewer->createComponentSnapshot ({ 10, 10 }).getPixelAt (5, 5), juce::Colours::blue);

    const core::Ref<Value> other (new Value (std::in_place_type<ColourValue>, ColourObject (juce::Colours::green)));
    EXPECT_FALSE (viewer->setSubject (other.get()));

    viewerComponent.reset();
    EXPECT_EQ (colour.getNumObjectListeners(), 0u);
}

} // namespace
