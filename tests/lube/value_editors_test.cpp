#include "core/Ref.h"
#include "lube/Value.h"
#include "lube/custom_components/CustomSurface.h"
#include "lube/types/BoolEditors.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/TextValueEditor.h"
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

// A text editor for string values that refuses any text with a "!".
class NameEditor : public TextValueEditor
{
public:
    bool accepts (const Value& value) const override { return value.isString(); }
    juce::String toText (const Value& value) const override { return value.getString(); }

    bool fromText (const juce::String& text, Value& value) override
    {
        if (text.containsChar ('!'))
            return false;

        value.setString (text);
        return true;
    }
};

class ChangeCounter : public ValueListener
{
public:
    void valueChanged (Value*) override { ++changes; }
    int changes = 0;
};

class EditCounter : public ValueEditorListener
{
public:
    void valueEdited (ValueEditor*) override { ++edits; }
    int edits = 0;
};

class ValueEditorsTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        window.setBounds (0, 0, 400, 300);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return window.isShowing() && window.getPeer() != nullptr; }));
    }

    void TearDown() override
    {
        window.removeAllChildren();
        window.removeFromDesktop();
    }

    // Gives the component the keyboard focus the way a click would, waiting for the window
    // system to hand the window the focus first.
    static void focus (juce::Component& component)
    {
        ASSERT_TRUE (runMessageLoopUntil ([&] {
            component.grabKeyboardFocus();
            return component.hasKeyboardFocus (false);
        })) << "the window never got the keyboard focus";
    }

    static void type (juce::TextEditor& editor, const juce::String& text)
    {
        for (auto c : text)
            editor.keyPressed (juce::KeyPress (static_cast<int> (c), 0, c));
    }

    void place (juce::Component& component, juce::Component& parent, int y = 10)
    {
        component.setBounds (10, y, 200, 24);
        parent.addAndMakeVisible (component);
    }

    juce::Component window;
    core::Ref<Value> name { new Value ("Intro") };
    ChangeCounter valueListener;
    EditCounter editorListener;
};

//==============================================================================
TEST_F (ValueEditorsTest, TypingWritesTheValueOnceWhenTheFocusLeaves)
{
    NameEditor editor;
    NameEditor next;
    place (editor, window, 10);
    place (next, window, 50);

    ASSERT_TRUE (editor.setSubject (name.get()));
    EXPECT_EQ (editor.getText(), "Intro");
    EXPECT_EQ (editor.getCaretPosition(), 5) << "caret after the last character";

    name->addListener (&valueListener);
    editor.addValueEditorListener (&editorListener);

    focus (editor);
    type (editor, "Outro"); // all text is selected on focus, so typing replaces it
    runMessageLoopFor (50);

    EXPECT_EQ (editor.getText(), "Outro");
    EXPECT_EQ (name->getString(), "Intro") << "typing alone writes nothing";
    EXPECT_EQ (valueListener.changes, 0);
    EXPECT_EQ (editorListener.edits, 0);

    focus (next);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editorListener.edits > 0; }));
    runMessageLoopFor (50);

    EXPECT_EQ (name->getString(), "Outro");
    EXPECT_EQ (valueListener.changes, 1);
    EXPECT_EQ (editorListener.edits, 1);
    EXPECT_TRUE (editor.getHighlightedRegion().isEmpty());

    // Passing through the field without typing writes nothing.
    focus (editor);
    focus (next);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editorListener.edits == 2; }));
    EXPECT_EQ (valueListener.changes, 1);

    name->removeListener (&valueListener);
}

TEST_F (ValueEditorsTest, RefusedTextIsReplacedByTheValueText)
{
    NameEditor editor;
    NameEditor next;
    place (editor, window, 10);
    place (next, window, 50);
    editor.setSubject (name.get());
    name->addListener (&valueListener);
    editor.addValueEditorListener (&editorListener);

    focus (editor);
    type (editor, "Outro!");
    focus (next);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editorListener.edits > 0; }));

    EXPECT_EQ (editor.getText(), "Intro");
    EXPECT_EQ (name->getString(), "Intro");
    EXPECT_EQ (valueListener.changes, 0);
    EXPECT_EQ (editorListener.edits, 1) << "the edit ended, even though nothing was written";

    name->removeListener (&valueListener);
}

TEST_F (ValueEditorsTest, EscapeRestoresTheTextAndHandsTheFocusBack)
{
    NameEditor editor;
    place (editor, window);
    window.setWantsKeyboardFocus (true);
    editor.setSubject (name.get());
    name->addListener (&valueListener);
    editor.addValueEditorListener (&editorListener);

    focus (editor);
    type (editor, "Changed");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.hasKeyboardFocus (false); }))
        << "the nearest ancestor that takes the focus gets it";
    runMessageLoopFor (50);

    EXPECT_EQ (editor.getText(), "Intro");
    EXPECT_EQ (name->getString(), "Intro");
    EXPECT_EQ (valueListener.changes, 0) << "Escape does not write the value";
    EXPECT_GE (editorListener.edits, 1);

    name->removeListener (&valueListener);
    window.setWantsKeyboardFocus (false);
}

TEST_F (ValueEditorsTest, ReturnEndsTheEditInATableAndMovesOnElsewhere)
{
    {
        juce::TableListBox table;
        table.setBounds (0, 0, 300, 200);
        window.addAndMakeVisible (table);

        NameEditor cell;
        place (cell, table);
        cell.setSubject (name.get());

        NameEditor besideTheTable; // where moving on would go
        place (besideTheTable, window, 250);

        focus (cell);
        type (cell, "Outro");
        cell.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        ASSERT_TRUE (runMessageLoopUntil ([&] { return name->getString() == "Outro"; }));
        EXPECT_TRUE (table.hasKeyboardFocus (false)) << "the table takes the focus back";
        window.removeAllChildren();
    }

    NameEditor first;
    NameEditor second;
    place (first, window, 10);
    place (second, window, 50);
    first.setSubject (name.get());

    focus (first);
    type (first, "Break");
    first.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return second.hasKeyboardFocus (false); }))
        << "Return outside a table moves to the next component";
    ASSERT_TRUE (runMessageLoopUntil ([&] { return name->getString() == "Break"; }))
        << "and the focus loss writes the value";
}

TEST_F (ValueEditorsTest, AnUnboundTextEditorIgnoresEscapeAndFocusLoss)
{
    NameEditor editor;
    NameEditor next;
    place (editor, window, 10);
    place (next, window, 50);
    editor.addValueEditorListener (&editorListener);

    EXPECT_FALSE (editor.setSubject (new Value (std::in_place_type<PrettyBoolType>, true)))
        << "not a string: refused (and freed with the last reference)";

    focus (editor);
    type (editor, "loose");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    focus (next);
    runMessageLoopFor (100);

    EXPECT_EQ (editor.getText(), "loose");
    EXPECT_EQ (editorListener.edits, 0);
}

TEST_F (ValueEditorsTest, TheTextFollowsTheValueInTheInheritedStyle)
{
    CustomSurface<juce::Component> panel;
    panel.setBounds (0, 0, 300, 200);
    window.addAndMakeVisible (panel);

    Style large;
    large.setFont (juce::Font (31.0f));
    panel.setStyle (large);

    NameEditor editor;
    place (editor, panel);
    editor.setSubject (name.get());

    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 31.0f) << "the editor inherits the panel's style";
    EXPECT_TRUE (editor.isMultiLine());

    name->setString ("Elsewhere");
    EXPECT_EQ (editor.getText(), "Elsewhere");
    EXPECT_EQ (editor.getCaretPosition(), 9);

    // The display name is the component's name, else the surface's generated one.
    EXPECT_TRUE (panel.getDisplayName().startsWith ("surface"));
    panel.setName ("panel");
    EXPECT_EQ (panel.getDisplayName(), "panel");
}

TEST_F (ValueEditorsTest, AnInlineEditorIsSingleLine)
{
    struct InlineNameEditor : InlineTextValueEditor
    {
        bool accepts (const Value& value) const override { return value.isString(); }
        juce::String toText (const Value& value) const override { return value.getString(); }
        bool fromText (const juce::String& text, Value& value) override
        {
            value.setString (text);
            return true;
        }
    } editor;

    EXPECT_FALSE (editor.isMultiLine());
    EXPECT_TRUE (editor.setSubject (name.get()));
    EXPECT_EQ (editor.getText(), "Intro");
}

//==============================================================================
class ClickSpy : public juce::Button::Listener
{
public:
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

TEST_F (ValueEditorsTest, ACheckBoxShowsAndWritesALogicValue)
{
    LogicValueEditor box;
    place (box, window);
    EXPECT_FALSE (box.isEnabled()) << "no value: disabled";
    EXPECT_FALSE (box.getToggleState()) << "no value: off";

    EXPECT_FALSE (box.setSubject (name.get())) << "a string is not logic";

    core::Ref<Value> state (new Value (true));
    ASSERT_TRUE (box.setSubject (state.get()));
    EXPECT_TRUE (box.isEnabled());
    EXPECT_TRUE (box.getToggleState());

    ClickSpy spy;
    box.addListener (&spy);
    state->addListener (&valueListener);

    box.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return spy.clicks == 1; }));
    EXPECT_FALSE (state->getBool());
    EXPECT_EQ (valueListener.changes, 1) << "one click, one change";

    state->setLogic (true);
    EXPECT_TRUE (box.getToggleState()) << "a change made elsewhere shows at once";
    runMessageLoopFor (50);
    EXPECT_EQ (spy.clicks, 1) << "without a click notification";

    box.clearSubject();
    EXPECT_FALSE (box.isEnabled());
    EXPECT_FALSE (box.getToggleState());

    state->removeListener (&valueListener);
    box.removeListener (&spy);
}

TEST_F (ValueEditorsTest, ThePrettyBoolCheckBoxTakesOnlyPrettyBoolsAndDropsAValueThatChangesType)
{
    core::Ref<Value> pretty (new Value (std::in_place_type<PrettyBoolType>, false));
    std::unique_ptr<ValueEditor> made (pretty->createEditor());
    auto* box = dynamic_cast<PrettyBoolType::Editor*> (made.get());
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (pretty->isEditorFor (box));

    core::Ref<Value> plain (new Value (true));
    EXPECT_FALSE (box->setSubject (plain.get())) << "a plain bool is logic, but not a PrettyBool";
    ASSERT_TRUE (box->setSubject (pretty.get()));
    EXPECT_TRUE (box->isEnabled());

    pretty->setString ("no longer a bool");
    EXPECT_FALSE (box->hasSubject()) << "the type change bound the value again, and it was refused";
    EXPECT_FALSE (box->isEnabled());
}

TEST_F (ValueEditorsTest, TheYesNoSelectorStoresTheChoiceAndNotifiesOnce)
{
    core::Ref<Value> answer (new Value (std::in_place_type<PrettyBoolSelectorType>, true));
    std::unique_ptr<ValueEditor> made (answer->createEditor());
    auto* selector = dynamic_cast<PrettyBoolSelectorEditor*> (made.get());
    ASSERT_NE (selector, nullptr);
    EXPECT_TRUE (answer->isEditorFor (selector));
    EXPECT_FALSE (Value (std::in_place_type<PrettyBoolType>, true).isEditorFor (selector));

    ASSERT_EQ (selector->getNumItems(), 2);
    EXPECT_EQ (selector->getItemText (0), "No");
    EXPECT_EQ (selector->getItemId (0), 1);
    EXPECT_EQ (selector->getItemText (1), "Yes");
    EXPECT_EQ (selector->getItemId (1), 2);

    ASSERT_TRUE (selector->setSubject (answer.get()));
    EXPECT_EQ (selector->getSelectedId(), 2);

    answer->addListener (&valueListener);
    selector->addValueEditorListener (&editorListener);

    selector->setSelectedId (1, juce::sendNotificationSync); // the user picks "No"
    EXPECT_FALSE (answer->getBool());
    EXPECT_TRUE (answer->isType<PrettyBoolSelectorType>());
    EXPECT_EQ (valueListener.changes, 1);
    EXPECT_EQ (editorListener.edits, 1);

    answer->set<PrettyBoolSelectorType> (true);
    EXPECT_EQ (selector->getSelectedId(), 2) << "a change made elsewhere shows";
    runMessageLoopFor (50);
    EXPECT_EQ (editorListener.edits, 1) << "and is no edit";

    answer->removeListener (&valueListener);
}

} // namespace
