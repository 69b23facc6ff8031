// The keyboard's controller page: the controller list with its rows and toolbar beside the event
// mapping editor, over a keyboard controller mapping and real controller files in a folder of the
// test. The info window, the questions and the file choosers are answered by the test.

#include "../keyboard_mapping/KeyboardFixture.h"
#include "control/ControllerFactory.h"
#include "control/ControllerInfoWindow.h"
#include "control/ControllerListBox.h"
#include "control/ControllerMappingEditor.h"
#include "control/ControllerToolbar.h"
#include "control/EventMappingEditor.h"
#include "support/RequireDisplay.h"

#include <filesystem>
#include <unistd.h>

namespace
{

using namespace zindo::test;

juce::String documentText (const char* kind, int id, const juce::String& model, const juce::String& extra = {})
{
    return juce::String (R"(<?xml version="1.0" encoding="UTF-8"?>)") + extra + R"(<main><version major="1" minor="0"/><controller kind=")" + kind
           + R"("><id ID=")" + juce::String (id) + R"("/><properties Model=")" + model
           + R"(" Manufacturer="Acme" Version="2.1"/><icon/><mappings><input-mappings/><output-mappings/></mappings></controller></main>)";
}

class ControllerPageTest : public KeyboardFixture
{
protected:
    static void SetUpTestSuite() { requireDisplay(); }

    ControllerPageTest()
    {
        data.createDirectory();
        ControllerFactory::getInstance()->initialise (data);

        ControllerPageDialogs dialogs;
        dialogs.confirm = [this] (const juce::String& title, const juce::String& message) {
            questions.add (title + "|" + message);
            return confirmAnswer;
        };
        dialogs.chooseFile = [this] (const juce::String& title, const juce::String& patterns, const juce::File& start, bool save) {
            choosers.add (title + "|" + patterns + "|" + (save ? "save" : "open"));
            proposed = start;
            return chosenFile;
        };
        dialogs.showFailure = [this] (const juce::String&, const juce::String& message) { failures.add (message); };
        setControllerPageDialogs (dialogs);
        ControllerInfoWindow::setRunner ([this] (ControllerInfoWindow& window) {
            windows.add (window.getName() + " " + juce::String (window.getWidth()) + "x" + juce::String (window.getHeight()));
            for (int i = 0; i < 4; ++i)
                shownFields.add (window.getFieldEditor (i)->getText());
            if (editWindow)
                editWindow (window);
            return windowAnswer;
        });

        page.setSize (800, 500);
        page.setEdited (mapping.get());
    }

    ~ControllerPageTest() override
    {
        setControllerPageDialogs ({});
        ControllerInfoWindow::setRunner (nullptr);
        page.setEdited (nullptr);
        mapping->setController (nullptr);
        list.clear();
        data.deleteRecursively();
    }

    core::Ref<Controller> custom (const juce::String& model)
    {
        ControllerInfo info;
        info.setField (ControllerInfo::model, model);
        info.setField (ControllerInfo::manufacturer, "Acme");
        auto made = ControllerFactory::getInstance()->createCustomController (ControllerFactory::keyboardKind, info, nullptr, &list);
        list.add (made.get(), false, true, false);
        return core::Ref<Controller> (made.get());
    }

    core::Ref<Controller> builtIn (const juce::String& model, int id)
    {
        const auto text = documentText ("keyboard", id, model);
        auto made = ControllerFactory::createBuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8());
        list.add (made.get(), false, false, false);
        return made;
    }

    ControllerToolbarButton& button (const juce::String& text)
    {
        auto& toolbar = page.getControllersEditor().getToolbar();
        for (int i = 0; i < toolbar.getNumButtons(); ++i)
            if (toolbar.getButton (i)->getButtonText() == text)
                return *toolbar.getButton (i);
        throw std::runtime_error ("no button");
    }

    juce::String enabledButtons()
    {
        juce::StringArray enabled;
        auto& toolbar = page.getControllersEditor().getToolbar();
        for (int i = 0; i < toolbar.getNumButtons(); ++i)
            if (toolbar.getButton (i)->isEnabled())
                enabled.add (toolbar.getButton (i)->getButtonText());
        return enabled.joinIntoString (" ");
    }

    juce::StringArray models()
    {
        juce::StringArray names;
        for (int i = 0; i < list.getNumControllers (false); ++i)
            names.add (list.getController (i)->getDocument().getInfo().getField (ControllerInfo::model));
        return names;
    }

    juce::StringArray keyboardFiles()
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (ControllerFactory::getInstance()->getFolder (0), false, "*"))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }

    static juce::MouseEvent mouseClick (juce::Component& c, int clicks)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 juce::Time(), {}, juce::Time(), clicks, false);
    }

    static void deliver() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    juce::File data = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("controller-page-" + juce::String (static_cast<int> (getpid())));
    ControllerList list;
    core::Ref<KeyboardControllerMapping> mapping { new KeyboardControllerMapping (&centre, &aliases, testPresets()) };
    ControllerMappingEditor page { list };

    juce::StringArray questions, choosers, failures, windows, shownFields;
    bool confirmAnswer = true;
    int windowAnswer = ControllerInfoWindow::okResult;
    std::function<void (ControllerInfoWindow&)> editWindow;
    juce::File chosenFile, proposed;
};

TEST_F (ControllerPageTest, TheToolbarOffersWhatTheCurrentControllerAllows)
{
    auto& toolbar = page.getControllersEditor().getToolbar();
    juce::StringArray texts, tooltips;
    for (int i = 0; i < toolbar.getNumButtons(); ++i)
    {
        texts.add (toolbar.getButton (i)->getButtonText());
        tooltips.add (toolbar.getButton (i)->getTooltip());
        EXPECT_TRUE (toolbar.getButton (i)->getTextFont().isBold()) << i;
    }
    EXPECT_EQ (texts, juce::StringArray ({ "+", "-", "i", "x2", "->[]", "[]->" }));
    EXPECT_EQ (tooltips, juce::StringArray ({ "Add Controller Mappings", "Remove Controller Mappings", "Edit Controller Info",
                                              "Duplicate Controller Mappings", "Import Controller Mappings", "Export Controller Mappings" }));
    EXPECT_EQ (enabledButtons(), "+ ->[]") << "no controller";

    auto shipped = builtIn ("Desk", 3);
    mapping->setController (shipped.get());
    EXPECT_EQ (enabledButtons(), "+ x2 ->[] []->");
    EXPECT_TRUE (page.getEventMappingEditor().isReadOnly());

    auto mine = custom ("Mine");
    mapping->setController (mine.get());
    EXPECT_EQ (enabledButtons(), "+ - i x2 ->[] []->");
    EXPECT_EQ (page.getControllersEditor().getListBox().getSelectedController(), mine.get()) << "a change made elsewhere selects its row";
    EXPECT_FALSE (page.getEventMappingEditor().isReadOnly());

    // Six buttons share 270 pixels: 45 each from x 0.
    page.getControllersEditor().setBounds (0, 0, 278, 400);
    EXPECT_EQ (toolbar.getButton (1)->getBounds(), juce::Rectangle<int> (45, 0, 45, 24));
    EXPECT_EQ (page.getControllerFrame().getWidth(), ControllerMappingEditor::controllerFrameWidth);
}

TEST_F (ControllerPageTest, RowsShowTheDescriptionAndAClickMakesTheChoiceForced)
{
    auto shipped = builtIn ("Desk", 3);
    auto mine = custom ("Mine");
    auto& box = page.getControllersEditor().getListBox();
    EXPECT_EQ (box.getRowHeight(), 68);

    auto* row = dynamic_cast<Row*> (box.getComponentForRowNumber (1));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getModelLabel().getText(), "Mine");
    EXPECT_EQ (row->getManufacturerLabel().getText(), "Acme");
    EXPECT_EQ (row->getModelLabel().getY(), 8);
    EXPECT_EQ (row->getManufacturerLabel().getY(), 27);
    EXPECT_EQ (row->getVersionLabel().getY(), 46);
    EXPECT_EQ (row->getModelLabel().getX(), 76);
    EXPECT_EQ (Row::badgeArea (200, 68), juce::Rectangle<int> (165, 23, 31, 31));

    // A selected row is filled orange.
    box.selectRow (1);
    deliver();
    juce::Image picture (juce::Image::ARGB, row->getWidth(), 68, true);
    {
        juce::Graphics g (picture);
        row->paintEntireComponent (g, false);
    }
    EXPECT_EQ (picture.getPixelAt (row->getWidth() / 2, 2), juce::Colour (240, 135, 48));
    EXPECT_EQ (mapping->getController().get(), mine.get());
    EXPECT_FALSE (mapping->isForced()) << "a selection the program made";

    box.getControllerModel().listBoxItemClicked (0, mouseClick (box, 1));
    box.selectRow (0);
    deliver();
    EXPECT_EQ (mapping->getController().get(), shipped.get());
    EXPECT_TRUE (mapping->isForced());

    // A double-click on a built-in controller's row opens nothing.
    box.getControllerModel().listBoxItemDoubleClicked (0, mouseClick (box, 2));
    EXPECT_TRUE (windows.isEmpty());
    juce::LookAndFeel* windowLook = nullptr;
    editWindow = [&] (ControllerInfoWindow& window) { windowLook = &window.getLookAndFeel(); };
    box.getControllerModel().listBoxItemDoubleClicked (1, mouseClick (box, 2));
    EXPECT_EQ (windows.size(), 1);
    // The window takes the model's own copy of the list box's look and feel.
    EXPECT_NE (windowLook, nullptr);
    EXPECT_EQ (windowLook, box.getControllerModel().getWindowLookAndFeel());
    EXPECT_NE (windowLook, &box.getLookAndFeel());
}

TEST_F (ControllerPageTest, AddOpensTheInfoWindowWithDefaultsAndOnlyOkWritesAFile)
{
    windowAnswer = ControllerInfoWindow::cancelResult;
    button ("+").triggerClick();
    deliver();
    deliver();
    ASSERT_EQ (windows, juce::StringArray ({ "Controller Info 400x300" }));
    EXPECT_EQ (shownFields, juce::StringArray ({ "Model", "Manufacturer", "0.0", "Publisher" }));
    EXPECT_TRUE (keyboardFiles().isEmpty()) << keyboardFiles().joinIntoString (",");
    EXPECT_EQ (list.getNumControllers (false), 0);

    windowAnswer = ControllerInfoWindow::okResult;
    editWindow = [] (ControllerInfoWindow& window) { window.getFieldEditor (0)->setText ("Pad"); };
    button ("+").triggerClick();
    deliver();
    deliver();
    ASSERT_EQ (list.getNumControllers (false), 1);
    auto added = mapping->getController();
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (added->getDocument().getInfo().getField (ControllerInfo::model), "Pad");
    EXPECT_EQ (keyboardFiles(), juce::StringArray ({ juce::String ((std::int32_t) added->getId()) + ".mappings" }));
}

TEST_F (ControllerPageTest, DuplicateNamesStripANumericSuffixAndTakeTheFirstFreeNumber)
{
    struct Case
    {
        const char* model;
        juce::StringArray existing;
        const char* expected;
    };
    juce::StringArray allA { "A" };
    for (int i = 1; i <= 99; ++i)
        allA.add ("A (" + juce::String (i) + ")");

    for (const auto& c : std::vector<Case> {
             { "DJ Control", { "DJ Control" }, "DJ Control (1)" },
             { "DJ Control (1)", { "DJ Control", "DJ Control (1)" }, "DJ Control (2)" },
             { "Mix (live)", { "Mix (live)" }, "Mix (live) (1)" },
             { "(3)", { "(3)" }, "(3) (1)" },
             { "B (007)", { "B (007)" }, "B (007) (1)" },
             { "B (-2)", { "B (-2)" }, "B" },
             { "A (1)", { "A (1)" }, "A" },
             { "A", allA, "A" },
         })
        EXPECT_EQ (makeDuplicateModelName (c.model, c.existing), c.expected) << c.model;

    // Through the button: the copy carries the source's mappings and becomes current.
    auto source = custom ("DJ Control");
    juce::XmlElement mappings ("mappings");
    mappings.createNewChildElement ("input-mappings")->createNewChildElement ("marker");
    mappings.createNewChildElement ("output-mappings");
    source->getDocument().setMappings (mappings);
    mapping->setController (source.get());
    button ("x2").triggerClick();
    deliver();
    deliver();
    EXPECT_EQ (shownFields[0], "DJ Control (1)");
    EXPECT_EQ (models(), juce::StringArray ({ "DJ Control", "DJ Control (1)" }));
    auto copy = mapping->getController();
    ASSERT_NE (copy, source);
    ASSERT_NE (copy->getDocument().getInputMappings(), nullptr);
    EXPECT_NE (copy->getDocument().getInputMappings()->getChildByName ("marker"), nullptr);
}

TEST_F (ControllerPageTest, RemovingSelectsTheSuccessorOrTheNewLastOrNone)
{
    auto a = custom ("A"), b = custom ("B"), c = custom ("C");
    const auto bFile = b->getDocument().getFile();
    ASSERT_TRUE (bFile.existsAsFile());

    mapping->setController (b.get());
    confirmAnswer = false;
    button ("-").triggerClick();
    deliver();
    EXPECT_EQ (questions, juce::StringArray ({ "Remove Controller|Are you sure you want to delete this Controller?" }));
    EXPECT_EQ (models(), juce::StringArray ({ "A", "B", "C" })) << "cancelled";

    confirmAnswer = true;
    button ("-").triggerClick();
    deliver();
    EXPECT_EQ (models(), juce::StringArray ({ "A", "C" }));
    EXPECT_FALSE (bFile.exists());
    EXPECT_EQ (mapping->getController(), c) << "the successor";

    button ("-").triggerClick();
    deliver();
    EXPECT_EQ (mapping->getController(), a) << "the new last";
    button ("-").triggerClick();
    deliver();
    EXPECT_EQ (mapping->getController(), nullptr);
    EXPECT_EQ (list.getNumControllers (false), 0);
}

TEST_F (ControllerPageTest, ImportTakesReadableFilesOfTheListsKindAsTheLastRow)
{
    const auto folder = data.getChildFile ("outside");
    folder.createDirectory();
    auto write = [&folder] (const char* name, const juce::String& text) {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text, false, false, "\n");
        return file;
    };

    // An empty list takes either kind.
    chosenFile = write ("midi.mappings", documentText ("midi", 5, "Midi One"));
    button ("->[]").triggerClick();
    deliver();
    EXPECT_EQ (choosers, juce::StringArray ({ "Import Mapping|*.mappings;*.mappings.xml|open" }));
    EXPECT_EQ (proposed, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    EXPECT_EQ (models(), juce::StringArray ({ "Midi One" }));
    EXPECT_TRUE (failures.isEmpty());

    list.clear();
    auto current = custom ("Current");
    mapping->setController (current.get());

    chosenFile = write ("other.mappings", documentText ("midi", 6, "Midi Two"));
    button ("->[]").triggerClick();
    deliver();
    EXPECT_EQ (models(), juce::StringArray ({ "Current" })) << "a MIDI document does not go into the keyboard list";
    ASSERT_EQ (failures.size(), 1);
    EXPECT_TRUE (failures[0].contains ("Loading Failed"));

    chosenFile = write ("keys.mappings.xml", documentText ("keyboard", 7, "Keys"));
    button ("->[]").triggerClick();
    deliver();
    EXPECT_EQ (models(), juce::StringArray ({ "Current", "Keys" }));
    EXPECT_EQ (mapping->getController(), current) << "importing changes no binding";

    // Outside files that must never be read as mappings.
    const auto secret = write ("secret.txt", "do not read");
    auto badFile = folder.getChildFile ("bad.mappings");
    {
        const juce::String before = documentText ("keyboard", 8, "Bad");
        const auto cut = before.indexOf ("Bad");
        juce::MemoryOutputStream bytes;
        bytes << before.substring (0, cut + 3);
        bytes.writeByte ((char) 0xC3);
        bytes << before.substring (cut + 3);
        badFile.replaceWithData (bytes.getData(), bytes.getDataSize());
    }
    const auto huge = folder.getChildFile ("huge.mappings");
    huge.replaceWithText (documentText ("keyboard", 9, "Huge"));
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), 64u * 1024u * 1024u);

    for (const auto& file : { write ("entity.mappings", documentText ("keyboard", 10, "&x;", "<!DOCTYPE main [<!ENTITY x SYSTEM \"secret.txt\">]>")),
                              write ("bomb.mappings", documentText ("keyboard", 11, "&b;", "<!DOCTYPE main [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>")),
                              badFile, huge })
    {
        failures.clear();
        chosenFile = file;
        button ("->[]").triggerClick();
        deliver();
        EXPECT_EQ (models(), juce::StringArray ({ "Current", "Keys" })) << file.getFileName();
        ASSERT_EQ (failures.size(), 1) << file.getFileName();
        EXPECT_TRUE (failures[0].contains ("Loading Failed")) << file.getFileName();
    }
    huge.deleteFile();
}

TEST_F (ControllerPageTest, ExportWritesACopyWithAFreshIdAndTheControllerKeepsItsOwnFile)
{
    auto mine = custom ("Mine");
    mapping->setController (mine.get());
    const auto ownId = mine->getId();
    const auto ownFile = mine->getDocument().getFile();

    chosenFile = data.getChildFile ("exports").getChildFile ("copy.mappings");
    chosenFile.getParentDirectory().createDirectory();
    button ("[]->").triggerClick();
    deliver();
    EXPECT_EQ (choosers, juce::StringArray ({ "Export Mapping|*.mappings;*.mappings.xml|save" }));
    EXPECT_EQ (proposed.getFileName(), "Mine(Acme).mappings");
    ASSERT_TRUE (chosenFile.existsAsFile());

    XmlControllerDocument exported (chosenFile, -1, false);
    EXPECT_TRUE (exported.isLoaded());
    EXPECT_EQ (exported.getKind(), 0);
    EXPECT_EQ (exported.getInfo().getField (ControllerInfo::model), "Mine");
    EXPECT_NE (exported.getId(), ownId) << "a fresh id";

    EXPECT_EQ (mine->getId(), ownId);
    EXPECT_EQ (mine->getDocument().getFile(), ownFile) << "export never rebinds the document";

    // A later edit goes to the controller's own file, not to the export.
    auto info = mine->getDocument().getInfo();
    info.setField (ControllerInfo::model, "Renamed");
    mine->getDocument().setInfo (info);
    mine->getDocument().saveIfChanged();
    EXPECT_TRUE (ownFile.loadFileAsString().contains ("Renamed"));
    EXPECT_FALSE (chosenFile.loadFileAsString().contains ("Renamed"));
}

} // namespace
