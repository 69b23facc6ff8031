#include "ImageSkin.h"

#include "maquillage/DataSource.h"
#include "maquillage/SkinSource.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace maquillage;
using zindo::test::solid;
using zindo::test::styleOf;

zindo::test::ImageSkin buttonSkin()
{
    using zindo::test::solid;
    return zindo::test::ImageSkin ({ { "n.png", solid (10, 10, juce::Colours::red) },
                                     { "o.png", solid (10, 10, juce::Colours::green) },
                                     { "d.png", solid (10, 10, juce::Colours::blue) },
                                     { "big.png", solid (40, 40, juce::Colours::red) },
                                     { "icon.png", solid (8, 8, juce::Colours::white) } });
}

struct SelectionCounter : StylableImageButtonComponent::Listener
{
    void imageButtonSelectionChanged (StylableImageButtonComponent*) override { ++changes; }
    int changes = 0;
};

/** A button configured from element text, with the menu captured instead of shown. */
struct Button
{
    explicit Button (const juce::String& elementText = "<button/>", const juce::String& text = {},
                     const StyleProperties& style = {})
    {
        const auto element = juce::parseXML (elementText);
        button.presentMenu = [this] (juce::PopupMenu&, const juce::PopupMenu::Options&) { ++menusShown; };
        button.configure (style, text, &skin, nullptr, element.get());
        button.addListener (&counter);
        button.setSize (100, 30);
    }

    int notifications()
    {
        zindo::test::runMessageLoopFor (20);
        return std::exchange (counter.changes, 0);
    }

    juce::Image paint()
    {
        juce::Image canvas (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (canvas);
        button.paintButton (g, button.isOver(), button.isDown());
        return canvas;
    }

    // The menu's entries, one text per entry: "-" for a separator, "#" before a header, "*" after a
    // ticked entry, "(off)" after a disabled one.
    juce::StringArray menuEntries() const
    {
        juce::StringArray entries;
        if (button.getMenu() == nullptr)
            return entries;

        for (juce::PopupMenu::MenuItemIterator it (*button.getMenu()); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                entries.add ("-");
            else if (item.isSectionHeader)
                entries.add ("#" + item.text);
            else
                entries.add (item.text + (item.isTicked ? "*" : "") + (item.isEnabled ? "" : "(off)"));
        }

        return entries;
    }

    zindo::test::ImageSkin skin = buttonSkin();
    SelectionCounter counter;
    StylableImageButtonComponent button;
    int menusShown = 0;
};

class ImageButtonTest : public zindo::test::GuiTest
{
};

TEST_F (ImageButtonTest, StateImagesFallBackToTheImagesTheStyleHas)
{
    {
        Button only ("<button/>", {}, styleOf ({ { "button-normal", "n.png" } }));
        auto& b = only.button;
        for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        {
            b.setState (state);
            EXPECT_EQ (b.getCurrentImage().getPixelAt (0, 0), juce::Colours::red) << (int) state;
        }
        b.setToggleState (true, juce::dontSendNotification);
        b.setState (juce::Button::buttonOver);
        EXPECT_EQ (b.getCurrentImage().getPixelAt (0, 0), juce::Colours::red);
    }

    Button full ("<button/>", {},
                 styleOf ({ { "button-normal", "n.png" }, { "button-over", "o.png" }, { "button-down", "d.png" } }));
    auto& b = full.button;
    b.setState (juce::Button::buttonOver);
    EXPECT_EQ (b.getCurrentImage().getPixelAt (0, 0), juce::Colours::green);
    // On and hovered without a down-over image: the down image.
    b.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (b.getCurrentImage().getPixelAt (0, 0), juce::Colours::blue);
    b.setState (juce::Button::buttonNormal);
    EXPECT_EQ (b.getCurrentImage().getPixelAt (0, 0), juce::Colours::blue);
    b.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (b.getCurrentImage().getPixelAt (0, 0), juce::Colours::red);
}

TEST_F (ImageButtonTest, ImagesAreCentredOrStretchedAndDimmedWhenDisabled)
{
    {
        Button centred ("<button/>", {}, styleOf ({ { "button-normal", "n.png" } }));
        const auto canvas = centred.paint();
        EXPECT_EQ (centred.button.getImageBounds(), juce::Rectangle<int> (45, 10, 10, 10));
        EXPECT_EQ (canvas.getPixelAt (50, 15), juce::Colours::red);
        EXPECT_EQ (canvas.getPixelAt (5, 5).getAlpha(), 0);

        // A larger image is centred and clipped.
        Button large ("<button/>", {}, styleOf ({ { "button-normal", "big.png" } }));
        large.paint();
        EXPECT_EQ (large.button.getImageBounds(), juce::Rectangle<int> (30, -5, 40, 40));
    }

    Button stretched ("<button/>", {}, styleOf ({ { "button-normal", "n.png" }, { "button-stretchImage", "true" } }));
    auto canvas = stretched.paint();
    EXPECT_EQ (stretched.button.getImageBounds(), stretched.button.getLocalBounds());
    EXPECT_EQ (canvas.getPixelAt (1, 1), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (98, 28), juce::Colours::red);

    stretched.button.setEnabled (false);
    canvas = stretched.paint();
    EXPECT_NEAR (canvas.getPixelAt (50, 15).getAlpha(), 128, 2);
}

TEST_F (ImageButtonTest, AButtonWithoutPicturesForThemShowsThePointerOverItAndThePress)
{
    Button plain ("<button/>", "CUE", styleOf ({ { "background-color", "ff2e3239" } }));
    auto& b = plain.button;
    const auto normal = plain.paint();
    b.setState (juce::Button::buttonOver);
    const auto over = plain.paint();
    b.setState (juce::Button::buttonDown);
    const auto down = plain.paint();
    EXPECT_GT (over.getPixelAt (0, 15).getBrightness(), normal.getPixelAt (0, 15).getBrightness() + 0.3f) << "no hover state";
    EXPECT_EQ (over.getPixelAt (3, 3), normal.getPixelAt (3, 3)) << "the hover outline leaves the background behind the text";
    EXPECT_LT (down.getPixelAt (3, 3).getBrightness(), normal.getPixelAt (3, 3).getBrightness() - 0.04f) << "no pressed state";

    // A disabled button shows neither.
    b.setEnabled (false);
    b.setState (juce::Button::buttonNormal);
    const auto disabled = plain.paint().getPixelAt (0, 15);
    b.setState (juce::Button::buttonOver);
    EXPECT_EQ (plain.paint().getPixelAt (0, 15), disabled);
    b.setEnabled (true);

    // Its own pictures show as they are.
    Button pictured ("<button/>", {},
                     styleOf ({ { "button-normal", "n.png" }, { "button-over", "o.png" }, { "button-down", "d.png" },
                                { "button-stretchImage", "true" } }));
    pictured.button.setState (juce::Button::buttonOver);
    EXPECT_EQ (pictured.paint().getPixelAt (3, 3), juce::Colours::green);
    pictured.button.setState (juce::Button::buttonDown);
    EXPECT_EQ (pictured.paint().getPixelAt (3, 3), juce::Colours::blue);
}

TEST_F (ImageButtonTest, TheHitTestFollowsTheAlphaThreshold)
{
    Button holder;
    auto& b = holder.button;
    auto image = solid (10, 10, juce::Colours::transparentBlack);
    image.setPixelAt (9, 9, juce::Colours::white);
    b.setImages (true, true, false, image, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {}, {}, 0.0f);
    EXPECT_EQ (b.getBounds().getWidth(), 10) << "resize now takes the normal image's size";
    holder.paint();
    EXPECT_TRUE (b.hitTest (0, 0)) << "threshold 0: the whole area takes clicks";

    b.setImages (false, true, false, image, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {}, {}, 0.5f);
    EXPECT_EQ (b.getAlphaThreshold(), 128);
    EXPECT_FALSE (b.hitTest (0, 0));
    EXPECT_TRUE (b.hitTest (9, 9));
}

TEST_F (ImageButtonTest, ControlStatesSetTheToggleTheSelectionAndTheText)
{
    Button holder ("<button><option id=\"1\">Low</option><option id=\"2\">High</option>"
                   "<param name=\"controlValue\" value=\"2\"/></button>",
                   "Range");
    auto& b = holder.button;

    // Logic: the toggle as given, never compared with the button's own value.
    b.setControlValue (control::ControlValue::makeLogic (true));
    EXPECT_TRUE (b.getToggleState());

    // Integer: the selection follows silently; the toggle is on exactly at the own value.
    b.setControlValue (control::ControlValue::makeInteger (1));
    EXPECT_EQ (b.getSelectedId(), 1);
    EXPECT_FALSE (b.getToggleState());
    b.setControlValue (control::ControlValue::makeInteger (2));
    EXPECT_TRUE (b.getToggleState());
    EXPECT_EQ (b.getTextPainter().getText(), "High");
    EXPECT_EQ (holder.notifications(), 0);

    // An id no entry has answers the button's own Integer value.
    b.setControlValue (control::ControlValue::makeInteger (7));
    EXPECT_EQ (b.getSelectedId(), 2);
    EXPECT_TRUE (b.hasNoSelection());

    // String: the entry of that text is selected and its text shown.
    b.setControlValue (control::ControlValue::makeString ("Low"));
    EXPECT_EQ (b.getSelectedId(), 1);
    EXPECT_EQ (b.getButtonText(), "Low");
    EXPECT_EQ (holder.notifications(), 0);

    // Trigger: the pressed look for 100 ms, the toggle untouched, no menu.
    b.setToggleState (false, juce::dontSendNotification);
    b.setControlValue (control::ControlValue::makeTrigger());
    EXPECT_TRUE (b.isDown());
    EXPECT_EQ (holder.menusShown, 0);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! b.isDown(); }, 2000));
    EXPECT_FALSE (b.getToggleState());
}

TEST_F (ImageButtonTest, NormalStatesMatchAFractionalControlValue)
{
    Button fractional ("<button><param name=\"controlValue\" value=\"0.5\"/></button>");
    auto& b = fractional.button;
    b.setControlValue (control::ControlValue::makeNormal (0.5));
    EXPECT_TRUE (b.getToggleState());
    b.setControlValue (control::ControlValue::makeNormal (0.25));
    EXPECT_FALSE (b.getToggleState());
    EXPECT_TRUE (b.getControlValue().isNormal());
    EXPECT_DOUBLE_EQ (b.getControlValue().getDouble(), 0.5);

    // Without its own value a Normal state leaves the toggle alone.
    Button plain;
    plain.button.setToggleState (true, juce::dontSendNotification);
    plain.button.setControlValue (control::ControlValue::makeNormal (0.0));
    EXPECT_TRUE (plain.button.getToggleState());
    EXPECT_TRUE (plain.button.getControlValue().isLogic());
    EXPECT_TRUE (plain.button.getControlValue().getLogic());
}

TEST_F (ImageButtonTest, ParamsConfigureTheButton)
{
    Button toggle ("<button><param name=\"toggleable\" value=\"false\"/><param name=\"controlValueDelta\" value=\"-2\"/>"
                   "<param name=\"tooltipText\" value=\"Tip\"/><param name=\"itemHeight\"/></button>");
    EXPECT_TRUE (toggle.button.getClickingTogglesState()) << "the value is not consulted";
    ASSERT_TRUE (toggle.button.getControlValueDelta().has_value());
    EXPECT_EQ (toggle.button.getControlValueDelta()->getInteger(), -2);
    EXPECT_EQ (toggle.button.getTooltip(), "Tip");

    Button on ("<button><param name=\"toggleState\" value=\"yes\"/><param name=\"displayCurrentValue\" value=\"0\"/>"
               "<param name=\"controlValue\" value=\"abc\"/></button>");
    EXPECT_TRUE (on.button.getToggleState());
    EXPECT_TRUE (on.button.getClickingTogglesState());
    EXPECT_FALSE (on.button.isDisplayingCurrentValue());
    ASSERT_TRUE (on.button.getOwnControlValue().has_value());
    EXPECT_TRUE (on.button.getOwnControlValue()->isInteger());
    EXPECT_EQ (on.button.getOwnControlValue()->getInteger(), 0);

    // An empty text restores the element's own text.
    Button texted ("<button/>", "Sync");
    texted.button.setText ("Other");
    EXPECT_EQ (texted.button.getButtonText(), "Other");
    texted.button.setText ({});
    EXPECT_EQ (texted.button.getButtonText(), "Sync");
}

TEST_F (ImageButtonTest, TheMenuTicksTheSelectionAndReChoosingItNotifiesNobodyWhenSelectable)
{
    const juce::String options = "<option id=\"1\">1/8</option><option id=\"2\" selected=\"true\">1/4</option>"
                                 "<option id=\"3\">1/2</option><option id=\"4\">1</option>";
    Button selectable ("<button>" + options + "</button>");
    auto& b = selectable.button;
    EXPECT_EQ (selectable.notifications(), 1) << "the selected option notifies";

    b.setState (juce::Button::buttonDown);
    ASSERT_TRUE (b.isMenuShowing());
    EXPECT_EQ (selectable.menusShown, 1);
    EXPECT_EQ (selectable.menuEntries(), juce::StringArray ({ "1/8", "1/4*", "1/2", "1" }));
    EXPECT_EQ (b.getMenuOptions().getItemThatMustBeVisible(), 2);
    EXPECT_EQ (b.getMenuOptions().getMinimumWidth(), 100);
    EXPECT_EQ (b.getMenuOptions().getMaximumNumColumns(), 1);
    EXPECT_EQ (b.getMenuOptions().getTargetComponent(), &b);

    // A second press while the menu is open opens nothing.
    b.setState (juce::Button::buttonNormal);
    b.setState (juce::Button::buttonDown);
    EXPECT_EQ (selectable.menusShown, 1);

    // The first choice of another entry shows it; choosing it again notifies nobody.
    b.menuClosed (3);
    EXPECT_EQ (b.getTextPainter().getText(), "1/2");
    EXPECT_EQ (selectable.notifications(), 1);
    b.menuClosed (3);
    EXPECT_EQ (selectable.notifications(), 0);
    b.menuClosed (0);
    EXPECT_EQ (b.getSelectedId(), 3) << "a dismissed menu changes nothing";

    Button notSelectable ("<button><param name=\"selectable\" value=\"false\"/>" + options + "</button>");
    notSelectable.notifications();
    notSelectable.button.setState (juce::Button::buttonDown);
    EXPECT_EQ (notSelectable.menuEntries(), juce::StringArray ({ "1/8", "1/4", "1/2", "1" })) << "no ticks";
    notSelectable.button.menuClosed (2);
    notSelectable.button.menuClosed (2);
    EXPECT_EQ (notSelectable.notifications(), 1) << "one update for both: notification is deferred";
    notSelectable.button.menuClosed (2);
    EXPECT_EQ (notSelectable.notifications(), 1);
}

TEST_F (ImageButtonTest, ASelectionListenerDeletedBeforeTheNotificationIsSkipped)
{
    Button holder ("<button><option id=\"1\">a</option></button>");
    auto early = std::make_unique<SelectionCounter>();
    holder.button.addListener (early.get());
    holder.button.setSelectedId (1);
    early.reset();
    EXPECT_EQ (holder.notifications(), 1);
}

TEST_F (ImageButtonTest, TheMenuItemHeightComesFromTheParamOrTheButtonHeight)
{
    const std::tuple<const char*, int, int> cases[] = {
        { "<button><option id=\"1\">a</option></button>", 30, 24 },
        { "<button><option id=\"1\">a</option></button>", 10, 12 },
        { "<button><option id=\"1\">a</option></button>", 18, 18 },
        { "<button><param name=\"itemHeight\" value=\"40\"/><option id=\"1\">a</option></button>", 10, 40 },
    };

    for (const auto& [element, height, expected] : cases)
    {
        Button holder (element);
        holder.button.setSize (100, height);
        holder.button.showItemMenu();
        EXPECT_EQ (holder.button.getMenuOptions().getStandardItemHeight(), expected) << element << " " << height;
    }

    Button empty;
    empty.button.setState (juce::Button::buttonDown);
    EXPECT_FALSE (empty.button.isMenuShowing()) << "no entries, no menu";
}

TEST_F (ImageButtonTest, SeparatorsSubItemsAndDisabledEntries)
{
    Button holder ("<button><option>---</option><option id=\"1\">A</option><option>---</option><option>---</option>"
                   "<option id=\"2\">B</option><option id=\"3\" parentId=\"2\">B1</option>"
                   "<option parentId=\"2\">---</option><option id=\"4\" parentId=\"2\">B2</option>"
                   "<option id=\"5\" parentId=\"99\">lost</option><option id=\"6\"></option></button>");
    auto& b = holder.button;
    ASSERT_EQ (b.getItems().size(), 3u) << "no leading separator, one for two in a row, nothing for an empty text";
    EXPECT_TRUE (b.getItems()[1]->isSeparator());
    ASSERT_EQ (b.getItems()[2]->subItems.size(), 3u);
    EXPECT_TRUE (b.getItems()[2]->subItems[1]->isSeparator());
    EXPECT_FALSE (b.hasItem (5)) << "an entry under a missing parent is dropped";
    EXPECT_TRUE (b.hasItem (4));
    EXPECT_FALSE (b.hasItem (0));

    b.setItemEnabled (1, false);
    b.setSelectedId (1);
    EXPECT_EQ (b.getSelectedId(), 0) << "a disabled entry cannot be selected";
    b.showItemMenu();
    EXPECT_EQ (holder.menuEntries(), juce::StringArray ({ "A(off)", "-", "B" }));

    // An unknown text shows on the button without changing the selection.
    b.setSelectedId (4);
    b.selectItemByText ("Elsewhere", true);
    EXPECT_EQ (b.getButtonText(), "Elsewhere");
    EXPECT_EQ (b.getSelectedId(), 4);

    b.clearItems (false);
    EXPECT_TRUE (b.getItems().empty());
    EXPECT_EQ (b.getSelectedId(), 0);
}

TEST_F (ImageButtonTest, ADataSourceFillsTheListAndRemovesEntriesOnConfirmation)
{
    DataSource source ("data://test/banks", 0, 0);
    const auto add = [&source] (const juce::String& text, bool removable = false, const juce::String& icon = {})
    {
        juce::PropertySet item;
        item.setValue ("default", text);
        if (removable)
            item.setValue ("userEditableEntryType", true);
        if (icon.isNotEmpty())
            item.setValue ("iconUri", icon);
        source.addItem (item, false);
    };

    add ("---");
    add ("Drums");
    add ("---");
    add ("---");
    add (">>>Mine");
    add ("Loops", true);
    add ("Vocals", false, "icon.png");
    source.setSelected (1, true, false);

    Button holder;
    auto& b = holder.button;
    source.addListener (&b, true);
    EXPECT_EQ (b.getTextPainter().getText(), "Drums");
    ASSERT_TRUE (b.hasItem (6)) << "ids stay source index + 1 across separators and headers";
    EXPECT_EQ (b.findItem (6)->text, "Loops");
    EXPECT_EQ (b.findItem (6)->dataSourceIndex, 5);

    // A header takes no pending separator: it goes before the next entry.
    b.showItemMenu();
    EXPECT_EQ (holder.menuEntries(), juce::StringArray ({ "Drums*", "#Mine", "-", "Loops", "Vocals" }))
        << holder.menuEntries().joinIntoString ("|");
    std::vector<const std::type_info*> custom;
    for (juce::PopupMenu::MenuItemIterator it (*b.getMenu()); it.next();)
        if (auto* component = it.getItem().customComponent.get())
            custom.push_back (&typeid (*component));
    ASSERT_EQ (custom.size(), 2u);
    EXPECT_EQ (*custom[0], typeid (DeletableItemComponent));
    EXPECT_EQ (*custom[1], typeid (IconItemComponent));

    // The "X" of a removable entry closes the menu with its id and asks first.
    juce::StringArray asked;
    bool answer = false;
    StylableImageButtonComponent::askRemoval = [&] (const juce::String& title, const juce::String& message)
    {
        asked.add (title + "|" + message);
        return answer;
    };

    b.setPendingRemovalId (6);
    b.menuClosed (6);
    EXPECT_EQ (asked, juce::StringArray ("Remove|Are you sure you want to remove \"Loops\"?"));
    EXPECT_EQ (source.getNumItems(), 7) << "cancel removes nothing";
    EXPECT_EQ (b.getPendingRemovalId(), -1);

    // OK removes only what the user was asked about: another view inserted an entry meanwhile.
    answer = true;
    StylableImageButtonComponent::askRemoval = [&] (const juce::String&, const juce::String&)
    {
        juce::PropertySet inserted;
        inserted.setValue ("default", "Inserted");
        source.insertItem (inserted, 0, false);
        return true;
    };
    b.setPendingRemovalId (6);
    b.menuClosed (6);
    EXPECT_EQ (source.getNumItems(), 8);
    source.removeItem (0, false);

    StylableImageButtonComponent::askRemoval = [] (const juce::String&, const juce::String&) { return true; };
    b.showItemMenu();
    b.setPendingRemovalId (6);
    b.menuClosed (6);
    EXPECT_EQ (source.getNumItems(), 6);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! b.hasItem (7); }, 2000)) << "the list is rebuilt";
    StylableImageButtonComponent::askRemoval = nullptr;

    // Choosing an entry selects it in the source.
    b.showItemMenu();
    b.menuClosed (6);
    EXPECT_TRUE (source.isSelected (5));
    b.menuClosed (2);
    EXPECT_TRUE (source.isSelected (1));
    EXPECT_FALSE (source.isSelected (5));

    // A notification of another source empties the list and fills nothing.
    DataSource other ("data://test/other", 0, 0);
    b.contentChanged (&other);
    EXPECT_TRUE (b.getItems().empty());
    source.removeListener (&b);
}

} // namespace
