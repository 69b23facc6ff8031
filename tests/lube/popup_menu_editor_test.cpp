#include "core/Ref.h"
#include "lube/EnumerablePopupMenuValueEditor.h"
#include "lube/Value.h"
#include "lube/types/NumericTypes.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace lube;
using zindo::test::GuiTest;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

// Five elements over a 32-bit integer.
class FiveType : public Int32Type
{
public:
    static const FiveType& getInstance()
    {
        static const FiveType instance;
        return instance;
    }

    bool isEnumerable (const ValueData&) const override { return true; }
    Index getItemCount (const ValueData&) const override { return Index (5); }
    Index getItemIndex (const ValueData& data) const override { return Index (data.get<std::int32_t>()); }
    void setItemIndex (ValueData& data, Index index) const override { data.set<std::int32_t> ((std::int32_t) index.getValue()); }
};

struct EditCounter : ValueEditorListener
{
    int edits = 0;
    void valueEdited (ValueEditor*) override { ++edits; }
};

class PopupMenuEditor : public GuiTest
{
protected:
    void SetUp() override
    {
        window.setBounds (100, 100, 200, 100);
        window.addAndMakeVisible (editor);
        editor.setBounds (10, 10, 60, 18);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_TRUE (editor.setSubject (value.get()));
        editor.addValueEditorListener (&edits);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopFor (50);
        editor.removeValueEditorListener (&edits);
    }

    void press (const juce::ModifierKeys& mods)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, mods, 1.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, &editor, &editor, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        editor.mouseDown (event);
    }

    juce::Component window;
    EnumerablePopupMenuValueEditor editor { 60, 18 };
    core::Ref<Value> value { new Value (std::in_place_type<FiveType>, 2) };
    EditCounter edits;
};

TEST_F (PopupMenuEditor, RightButtonDoesNotOpenAndLeftOpensOnceWhileOpen)
{
    press (juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (editor.isMenuShown());

    press (juce::ModifierKeys::leftButtonModifier);
    press (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (editor.isMenuShown());
    EXPECT_EQ (editor.getMenuOpenCount(), 1);

    // Dismissed from the message loop, as a click elsewhere would.
    juce::MessageManager::callAsync ([] { juce::PopupMenu::dismissAllActiveMenus(); });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! editor.isMenuShown(); }));
    EXPECT_EQ (value->getItemIndex().getValue(), 2);
    EXPECT_EQ (edits.edits, 0);
}

TEST_F (PopupMenuEditor, BeginEditThenAQuickPressOpensTheMenuOnce)
{
    editor.beginEdit();
    press (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (editor.getMenuOpenCount(), 1);
    runMessageLoopFor (300);
    EXPECT_EQ (editor.getMenuOpenCount(), 1);

    juce::MessageManager::callAsync ([] { juce::PopupMenu::dismissAllActiveMenus(); });
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! editor.isMenuShown(); }));

    editor.beginEdit();
    EXPECT_FALSE (editor.isMenuShown());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return editor.isMenuShown(); }, 2000));
    EXPECT_EQ (editor.getMenuOpenCount(), 2);
}

TEST_F (PopupMenuEditor, ChoosingTheCurrentElementSendsNothingAndAnotherIsStoredAndTold)
{
    editor.showMenu();
    editor.menuItemChosen (3); // element 2, the current one
    EXPECT_FALSE (editor.isMenuShown());
    EXPECT_EQ (edits.edits, 0);

    editor.menuItemChosen (5);
    EXPECT_EQ (value->getItemIndex().getValue(), 4);
    EXPECT_EQ (edits.edits, 1);

    editor.menuItemChosen (0);
    EXPECT_EQ (value->getItemIndex().getValue(), 4);
    EXPECT_EQ (edits.edits, 1);
}

TEST_F (PopupMenuEditor, MenuItemTicksOnlyTheCurrentElement)
{
    juce::LookAndFeel_V2 lookAndFeel;

    auto paintItem = [&] (int element)
    {
        Value copy (*value);
        copy.setItemIndex (Index (element));
        EnumerablePopupMenuItem item (editor, copy);
        item.setLookAndFeel (&lookAndFeel);
        int w = 0, h = 0;
        item.getIdealSize (w, h);
        EXPECT_EQ (w, 60);
        EXPECT_EQ (h, 18);
        item.setSize (100, 18);
        juce::Image image (juce::Image::ARGB, 100, 18, true);
        {
            juce::Graphics g (image);
            item.paint (g);
        }
        item.setLookAndFeel (nullptr);
        return image;
    };

    auto paintedIn = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    };

    // a = 5 * 18 / 4 = 22: the tick box is x 2..20, t = (18 - 4) * 0.75 = 10.5 high, centred.
    const auto current = paintItem (2);
    EXPECT_TRUE (paintedIn (current, { 2, 3, 18, 12 }));
    EXPECT_FALSE (paintedIn (current, { 0, 0, 2, 18 }));
    EXPECT_FALSE (paintedIn (current, { 0, 0, 22, 3 }));
    EXPECT_FALSE (paintedIn (current, { 0, 15, 22, 3 }));
    EXPECT_TRUE (paintedIn (current, { 22, 0, 78, 18 }));

    const auto other = paintItem (1);
    EXPECT_FALSE (paintedIn (other, { 0, 0, 22, 18 }));
    EXPECT_TRUE (paintedIn (other, { 22, 0, 78, 18 }));
}

} // namespace
