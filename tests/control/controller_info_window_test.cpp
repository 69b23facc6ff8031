// Editing a controller's description in its modal window, with the window's own buttons clicked
// while the modal loop runs.

#include "control/ControllerFactory.h"
#include "control/ControllerInfoWindow.h"
#include "control/ControllerList.h"
#include "support/FakeTimerSource.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <filesystem>
#include <unistd.h>

namespace
{

using namespace control;

class ControllerInfoEditTest : public zindo::test::GuiTest
{
protected:
    ControllerInfoEditTest()
    {
        ControllerFactory::getInstance()->initialise (data);

        info.setField (ControllerInfo::model, "MX");
        info.setField (ControllerInfo::manufacturer, "Acme");
        info.setField (ControllerInfo::version, "1");
        info.setField (ControllerInfo::publisher, "Me");
        info.setField (ControllerInfo::pcDevice, "MX USB");
        juce::Image picture (juce::Image::ARGB, ControllerInfo::iconSize, ControllerInfo::iconSize, true);
        picture.setPixelAt (3, 4, juce::Colours::red);
        info.setIcon (picture);

        controller = ControllerFactory::getInstance()->createCustomController (ControllerFactory::keyboardKind, info, nullptr);
        list.add (controller.get(), false, false, false);
        list.addListener (&counter);
        // Let the save that creating asked for run out, so a new one shows.
        clock.advance (2000);
    }

    ~ControllerInfoEditTest() override
    {
        list.removeListener (&counter);
        list.clear();
        controller = nullptr;
        data.deleteRecursively();
    }

    /** Runs editInfo; once its window is modal, `edit` sees it and the button with `buttonText`
        is clicked. */
    bool editAndClick (const juce::String& buttonText, std::function<void (ControllerInfoWindow&)> edit,
                       juce::LookAndFeel* lookAndFeel = nullptr)
    {
        juce::MessageManager::callAsync ([buttonText, edit] {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            auto* window = dynamic_cast<ControllerInfoWindow*> (modal);
            if (window == nullptr)
            {
                ADD_FAILURE() << "no info window is modal";
                if (modal != nullptr)
                    modal->exitModalState (0);
                return;
            }
            edit (*window);
            for (auto* child : window->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
                    return button->triggerClick();
            ADD_FAILURE() << "no button " << buttonText;
            window->exitModalState (ControllerInfoWindow::cancelResult);
        });
        return list.editInfo (controller.get(), lookAndFeel);
    }

    static void typeInto (ControllerInfoWindow& window, int field, const juce::String& text)
    {
        auto* editor = window.getFieldEditor (field);
        ASSERT_NE (editor, nullptr);
        editor->setText (text);
    }

    struct Counter final : ControllerListBaseListener
    {
        void controllerListChanged() override { ++count; }
        int count = 0;
    } counter;

    zindo::test::FakeTimerSource clock;
    juce::File data = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("controller-info-" + juce::String (static_cast<int> (getpid())) + "-" + juce::Uuid().toString());
    ControllerInfo info;
    ControllerList list;
    core::Ref<CustomController> controller;
};

TEST_F (ControllerInfoEditTest, WindowShowsTheUserFieldsAndTheIcon)
{
    ControllerInfoWindow window (info);
    const char* expected[] = { "MX", "Acme", "1", "Me" };
    for (int i = 0; i < 4; ++i)
    {
        auto* editor = window.getFieldEditor (i);
        ASSERT_NE (editor, nullptr) << i;
        EXPECT_EQ (editor->getText(), expected[i]);
    }
    for (int other : { -1, (int) ControllerInfo::pcDevice, (int) ControllerInfo::numFields })
        EXPECT_EQ (window.getFieldEditor (other), nullptr) << other;
    EXPECT_EQ (window.getIconEditor().getViewer().getImage().getPixelAt (3, 4), juce::Colour (juce::Colours::red));
    EXPECT_TRUE (window.getIconEditor().isVisible());
}

TEST_F (ControllerInfoEditTest, TabGoesRoundTheFieldsAndReturnAndEscapeAreLeftToTheWindow)
{
    ControllerInfoWindow window (info);
    window.setVisible (true);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.toFront (true);

    auto& editor = window.getEditor();
    ASSERT_EQ (editor.getNumFieldEditors(), 4);
    EXPECT_TRUE (editor.isFocusContainer());
    EXPECT_EQ (window.getBounds().withZeroOrigin(), juce::Rectangle<int> (400, 300));
    for (int i = 0; i < 4; ++i)
    {
        auto* field = editor.getFieldEditor (i);
        EXPECT_EQ (field->getLabel().getName(), "controllerPropertyLabel");
        EXPECT_EQ (field->getLabel().getText(), ControllerInfo::getFieldName (i) + ":");
        EXPECT_EQ (field->getTextEditor().getName(), "controllerPropertyEditor");
        EXPECT_EQ (field->getTextEditor().getX(), 100);
        EXPECT_EQ (field->getWidth(), 250);
        // The editor lies between the title and the buttons, wholly inside the window.
        EXPECT_TRUE (window.getLocalBounds().contains (field->getTextEditor().getScreenBounds() - window.getScreenPosition()));
    }

    auto textEditor = [&] (int i) -> juce::TextEditor& { return editor.getFieldEditor (i)->getTextEditor(); };
    textEditor (0).grabKeyboardFocus();
    zindo::test::runMessageLoopUntil ([&] { return textEditor (0).hasKeyboardFocus (false); });
    ASSERT_TRUE (textEditor (0).hasKeyboardFocus (false)) << "the window could not take the focus";

    const juce::KeyPress tab (juce::KeyPress::tabKey), backTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    const std::pair<juce::KeyPress, int> steps[] = { { tab, 1 }, { tab, 2 }, { tab, 3 }, { tab, 0 }, { backTab, 3 }, { backTab, 2 } };
    int at = 0;
    for (const auto& [key, expected] : steps)
    {
        EXPECT_TRUE (textEditor (at).keyPressed (key));
        EXPECT_TRUE (textEditor (expected).hasKeyboardFocus (false)) << "from field " << at;
        at = expected;
    }
    EXPECT_EQ (textEditor (2).getText(), "1") << "Tab moves, it types nothing";

    // OK and Cancel are the window's: the field lets their keys pass.
    EXPECT_FALSE (textEditor (2).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (textEditor (2).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    // Every change is in the window's copy at once; the other keys are the text editor's.
    textEditor (2).setText ("2.5", juce::sendNotification);
    zindo::test::runMessageLoopUntil ([&] { return window.getInfo().getField (ControllerInfo::version) == "2.5"; });
    EXPECT_EQ (window.getInfo().getField (ControllerInfo::version), "2.5");
    EXPECT_EQ (info.getField (ControllerInfo::version), "1") << "the caller's description is a copy";
}

TEST_F (ControllerInfoEditTest, TheSystemsKeyboardFocusGoesToTheFirstFieldAtOnce)
{
    ControllerInfoWindow window (info);
    window.setVisible (true);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.toFront (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    zindo::test::runMessageLoopUntil ([&] { return peer->isFocused() && window.getFieldEditor (0)->hasKeyboardFocus (false); });
    ASSERT_TRUE (peer->isFocused()) << "the window could not take the focus";

    // The system gives the window the keyboard while none of its parts has it (a window just
    // mapped, before the first field asked for it): a Tab typed at once goes from the first field
    // to the second, and the next key is typed there.
    juce::Component::unfocusAllComponents();
    peer->handleFocusGain();
    EXPECT_TRUE (window.getFieldEditor (0)->hasKeyboardFocus (false));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (window.getFieldEditor (1)->hasKeyboardFocus (false));
}

TEST_F (ControllerInfoEditTest, OkGivesTheDocumentTheEditsAndSavesThem)
{
    juce::LookAndFeel_V2 lookAndFeel;
    juce::LookAndFeel* seen = nullptr;

    const bool confirmed = editAndClick ("OK", [&] (ControllerInfoWindow& window) {
        seen = &window.getLookAndFeel();
        typeInto (window, ControllerInfo::model, "MX Pro");
        typeInto (window, ControllerInfo::publisher, "");
    }, &lookAndFeel);

    EXPECT_TRUE (confirmed);
    EXPECT_EQ (seen, &lookAndFeel);
    EXPECT_EQ (counter.count, 1);

    const auto& edited = controller->getDocument().getInfo();
    EXPECT_EQ (edited.getField (ControllerInfo::model), "MX Pro");
    EXPECT_EQ (edited.getField (ControllerInfo::manufacturer), "Acme");
    EXPECT_EQ (edited.getField (ControllerInfo::publisher), "");
    // What the window does not show stays as it was.
    EXPECT_EQ (edited.getField (ControllerInfo::pcDevice), "MX USB");
    EXPECT_EQ (edited.getIcon().getPixelAt (3, 4), juce::Colour (juce::Colours::red));

    // Saved like any other edit of the document: a moment later, to its own file.
    EXPECT_TRUE (controller->getDocument().isSavePending());
    clock.advance (2000);
    const auto file = controller->getDocument().getFile();
    auto reread = ControllerFactory::openCustomController (file, -1, false);
    EXPECT_EQ (reread->getDocument().getInfo().getField (ControllerInfo::model), "MX Pro");
    EXPECT_EQ (reread->getDocument().getInfo().getField (ControllerInfo::manufacturer), "Acme");
}

TEST_F (ControllerInfoEditTest, CancelChangesNothing)
{
    const auto before = controller->getDocument().getFile().loadFileAsString();

    const bool confirmed = editAndClick ("Cancel", [] (ControllerInfoWindow& window) {
        typeInto (window, ControllerInfo::model, "Other");
        typeInto (window, ControllerInfo::manufacturer, "Else");
    });

    EXPECT_FALSE (confirmed);
    EXPECT_EQ (counter.count, 0);
    EXPECT_EQ (controller->getDocument().getInfo().getField (ControllerInfo::model), "MX");
    EXPECT_EQ (controller->getDocument().getInfo().getField (ControllerInfo::manufacturer), "Acme");
    EXPECT_FALSE (controller->getDocument().isSavePending());
    clock.advance (2000);
    EXPECT_EQ (controller->getDocument().getFile().loadFileAsString(), before);

    // No controller: no window, nothing edited.
    EXPECT_FALSE (list.editInfo (nullptr, nullptr));
    EXPECT_EQ (counter.count, 0);
}

} // namespace

namespace
{

class ControllerIconTest : public zindo::test::GuiTest
{
protected:
    ControllerIconTest() { folder.createDirectory(); }
    ~ControllerIconTest() override { folder.deleteRecursively(); }

    /** A PNG of the size, red inside a blue one-pixel border, written to the folder. */
    juce::File png (const juce::String& name, int w, int h)
    {
        juce::Image picture (juce::Image::ARGB, w, h, true);
        {
            juce::Graphics g (picture);
            g.fillAll (juce::Colours::blue);
            g.setColour (juce::Colours::red);
            g.fillRect (1, 1, w - 2, h - 2);
        }
        auto file = folder.getChildFile (name);
        file.deleteFile();   // a file stream writes after what the file holds
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (picture, out);
        return file;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("controller-icons-" + juce::String ((int) getpid()));
};

TEST_F (ControllerIconTest, PicturesBecomeA64SquareAndOutsizedOrUnreadableFilesChangeNothing)
{
    struct Case
    {
        int w, h;
        juce::Point<int> opaque, transparent;   // a pixel that the picture covers, one it leaves clear
    };
    for (const auto& c : std::initializer_list<Case> {
             { 64, 64, { 0, 0 }, { -1, -1 } },      // stored as it is: the border at the corner
             { 32, 20, { 16, 22 }, { 5, 5 } },      // centred: x 16..47, y 22..41
             { 200, 100, { 0, 0 }, { -1, -1 } },    // its centred 100 x 100 square, scaled: fills the icon
             { 200, 40, { 0, 12 }, { 0, 5 } },      // its middle 64 columns, centred vertically: y 12..51
         })
    {
        ControllerInfo info;
        ControllerIconEditor editor (info);
        ASSERT_TRUE (editor.loadIcon (png ("p.png", c.w, c.h))) << c.w << "x" << c.h;
        const auto& icon = info.getIcon();
        EXPECT_EQ (icon.getWidth(), 64);
        EXPECT_EQ (icon.getHeight(), 64);
        EXPECT_GT (icon.getPixelAt (c.opaque.x, c.opaque.y).getAlpha(), 0) << c.w << "x" << c.h;
        if (c.transparent.x >= 0)
        {
            EXPECT_EQ (icon.getPixelAt (c.transparent.x, c.transparent.y).getAlpha(), 0) << c.w << "x" << c.h;
        }
        EXPECT_EQ (editor.getViewer().getImage().getPixelAt (c.opaque.x, c.opaque.y), icon.getPixelAt (c.opaque.x, c.opaque.y));
    }

    ControllerInfo info;
    ControllerIconEditor editor (info);
    EXPECT_FALSE (editor.getViewer().getImage().isValid()) << "the viewer says No Icon";
    ASSERT_TRUE (editor.loadIcon (png ("first.png", 64, 64)));
    const auto kept = info.getIcon().getPixelAt (0, 0);

    const auto text = folder.getChildFile ("not-a-picture.png");
    text.replaceWithText ("no picture here");
    const auto big = folder.getChildFile ("big.png");
    big.replaceWithData ("\x89PNG", 4);
    std::filesystem::resize_file (big.getFullPathName().toStdString(), 17u * 1024u * 1024u);
    for (const auto& file : { text, big, png ("wide.png", 4097, 2), folder.getChildFile ("missing.png") })
    {
        EXPECT_FALSE (editor.loadIcon (file)) << file.getFileName();
        EXPECT_EQ (info.getIcon().getPixelAt (0, 0), kept) << file.getFileName();
    }
}

TEST_F (ControllerIconTest, OnlyOnePictureFileIsTakenFromADrop)
{
    ControllerInfo info;
    ControllerIconEditor editor (info);
    const auto picture = png ("drop.PNG", 64, 64);
    const auto other = png ("other.png", 64, 64);

    EXPECT_TRUE (editor.isInterestedInFileDrag ({ picture.getFullPathName() }));
    EXPECT_TRUE (editor.isInterestedInFileDrag ({ "/x/photo.Jpg" }));
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ picture.getFullPathName(), other.getFullPathName() }));
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ "/x/picture.bmp" }));
    EXPECT_TRUE (editor.isInterestedInFileDrag ({ "/x/png" })) << "no extension: the whole name is compared";
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ "/x/image" }));

    const auto fakeFolder = folder.getChildFile ("folder.png");
    fakeFolder.createDirectory();
    editor.filesDropped ({ fakeFolder.getFullPathName() }, 0, 0);
    EXPECT_FALSE (info.getIcon().isValid()) << "a folder is not loaded";

    editor.filesDropped ({ picture.getFullPathName() }, 0, 0);
    EXPECT_TRUE (info.getIcon().isValid());

    editor.setSize (106, 86);
    EXPECT_EQ (editor.getViewer().getBounds(), juce::Rectangle<int> (20, 0, 66, 66));
    EXPECT_EQ (editor.getBrowseButton().getBounds(), juce::Rectangle<int> (23, 66, 60, 20));
}

} // namespace
