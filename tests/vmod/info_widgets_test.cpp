// The widgets of the information sections on the data-flow graph: the value viewer and editor,
// the batch viewer and the representatives list, the batch editor's marker and apply switch,
// the batch artwork editor and the command rack, each showing in a window on the display.

#include "babylon/Languages.h"
#include "babylon/Localisation.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "lube/types/ObjectType.h"
#include "lube/types/TextValueEditor.h"
#include "tracks/ArtworkObject.h"
#include "vmod/BatchValueEditors.h"
#include "vmod/BatchValueViewers.h"
#include "vmod/InfoSection.h"
#include "vmod/InfoSectionCommandRack.h"

#include <gtest/gtest.h>

namespace
{

lube::Values valuesOf (std::initializer_list<const char*> texts)
{
    lube::Values values;
    for (auto* text : texts)
        values.add (lube::Value (juce::String (text)));
    return values;
}

/** An object with no capability at all: no editor takes it. */
class PlainObject : public lube::Object
{
};

/** The text field inside a value editor, or null. */
lube::TextValueEditor* textFieldIn (juce::Component& component)
{
    if (auto* field = dynamic_cast<lube::TextValueEditor*> (&component); field != nullptr && field->isVisible())
        return field;

    for (auto* child : component.getChildren())
        if (auto* field = textFieldIn (*child))
            return field;

    return nullptr;
}

/** The user types the text into the editor's field and leaves it. */
void typeInto (juce::Component& editor, const juce::String& text)
{
    auto* field = textFieldIn (editor);
    ASSERT_NE (field, nullptr);
    field->setText (text, false);
    field->textEditorFocusLost (*field);
}

class InfoWidgets : public zindo::test::GuiTest
{
protected:
    InfoWidgets()
    {
        window.setSize (400, 400);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~InfoWidgets() override
    {
        babylon::Localisation::getInstance()->setLanguage (babylon::english);
        window.removeAllChildren();
    }

    template <class C>
    C& show (C& component, int height = 100)
    {
        window.addAndMakeVisible (component);
        component.setBounds (0, 0, 300, height);
        return component;
    }

    static void settle() { zindo::test::runMessageLoopFor (30); }

    static void useTestLanguage()
    {
        static const char table[] = "language: Test\n\"Titles\" = \"Titel\"\n\"Unknown Title(s)\" = \"Unbekannt\"\n"
                                    "\"Apply Changes\" = \"Anwenden und noch viel mehr\"\n\"Revert Changes\" = \"Zur\"\n";
        babylon::Localisation::getInstance()->addLanguage (babylon::german, table, sizeof (table) - 1);
        babylon::Localisation::getInstance()->setLanguage (babylon::german);
    }

    /** A click on the row of a model, as the list box hands it on. */
    static void click (juce::ListBoxModel& model, juce::Component& component, int row)
    {
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &component, &component, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
        model.listBoxItemClicked (row, event);
    }

    juce::Component window;
};

//==============================================================================
TEST_F (InfoWidgets, TheValueEditorPublishesEditsAndForgetsThemForANewValue)
{
    lube::ValuePortEditor<lube::AnyValueEditor> editor;
    show (editor, 20);
    settle();
    EXPECT_FALSE (editor.isEnabled()) << "never enabled by its input";

    pipes::BoolPort enabled;
    editor.enabledInput.connectTo (enabled, true);
    enabled.setValue (true);
    editor.valueInput.setValue (lube::Value (juce::String ("House")));
    settle();
    ASSERT_TRUE (editor.isEnabled());
    ASSERT_NE (editor.getEditedValue(), nullptr);
    EXPECT_FALSE (editor.modifiedPort.getValue());

    // The keyboard passing through the field, or the arrived text typed again, modifies nothing.
    typeInto (editor, "House");
    EXPECT_FALSE (editor.modifiedPort.getValue()) << "an unchanged field counts as an edit";

    // The user types a new genre into the inner editor; typing the old one back undoes it.
    typeInto (editor, "Techno");
    EXPECT_TRUE (editor.modifiedPort.getValue());
    typeInto (editor, "House");
    EXPECT_FALSE (editor.modifiedPort.getValue());
    typeInto (editor, "Techno");
    EXPECT_TRUE (editor.modifiedPort.getValue());
    EXPECT_EQ (editor.editedValuePort.getValue(), lube::Value (juce::String ("Techno")));
    EXPECT_EQ (editor.valueInput.getValue(), lube::Value (juce::String ("House"))) << "the input is not the edit";

    // A new value arrives: modified is false again before it is shown.
    bool modifiedWhenShown = true;
    struct Watch : pipes::ConnectionPortBaseListener
    {
        std::function<void()> onChange;
        void portChanged (pipes::ConnectionPortBase*) override { onChange(); }
    } watch;
    watch.onChange = [&] { modifiedWhenShown = editor.getEditedValue() != nullptr && *editor.getEditedValue() == lube::Value (juce::String ("Trance")); };
    editor.modifiedPort.addListener (&watch);
    editor.valueInput.setValue (lube::Value (juce::String ("Trance")));
    settle();
    editor.modifiedPort.removeListener (&watch);
    EXPECT_FALSE (editor.modifiedPort.getValue());
    EXPECT_FALSE (modifiedWhenShown) << "the flag falls before the new value is in the editor";
    EXPECT_EQ (*editor.getEditedValue(), lube::Value (juce::String ("Trance")));

    // A value that no editor takes leaves nothing to edit.
    typeInto (editor, "Dub");
    ASSERT_TRUE (editor.modifiedPort.getValue());
    editor.valueInput.setValue (lube::Value (std::in_place_type<lube::ObjectRefType<PlainObject>>, core::Ref<PlainObject> (new PlainObject())));
    settle();
    EXPECT_EQ (editor.getEditedValue(), nullptr);
    EXPECT_FALSE (editor.modifiedPort.getValue());
    editor.enabledInput.disconnect();
}

TEST_F (InfoWidgets, TheValueViewerShowsACopyOfItsInput)
{
    lube::ValuePortViewer<lube::AnyValueViewer> viewer;
    lube::ValuePort source;
    source.setValue (lube::Value (juce::String ("A")));
    viewer.valueInput.connectTo (source, true);
    settle();
    EXPECT_EQ (viewer.getShownViewer(), nullptr) << "hidden: nothing applied yet";

    show (viewer, 20);
    settle();
    ASSERT_NE (viewer.getShownViewer(), nullptr);
    EXPECT_EQ (*viewer.getShownViewer()->getSubject(), lube::Value (juce::String ("A")));
    EXPECT_NE (viewer.getShownViewer()->getSubject(), &source.getValue()) << "a copy";
    viewer.valueInput.disconnect();
}

//==============================================================================
TEST_F (InfoWidgets, TheBatchViewerShowsTheCommonValueOrCountsTheOthers)
{
    struct Case
    {
        std::initializer_list<const char*> titles;
        const char* label; // empty: the value viewer shows "A"
    };

    for (const auto& c : { Case { { "A", "A", "A" }, "" }, Case { { "A", "B", "A" }, "2 Titles" },
                           Case { { "A", "A", "B" }, "2 Titles" }, Case { {}, "Unknown Title(s)" } })
    {
        vmod::BatchValuePortViewer viewer ("Titles", "Unknown Title(s)");
        show (viewer, 20);
        viewer.valuesInput.setValue (valuesOf (c.titles));
        settle();

        const juce::String expected (c.label);
        EXPECT_EQ (viewer.getLabel().isVisible(), expected.isNotEmpty()) << expected;
        EXPECT_EQ (viewer.getValueViewer().isVisible(), expected.isEmpty()) << expected;
        EXPECT_EQ (viewer.getLabel().getBounds(), viewer.getLocalBounds());

        if (expected.isEmpty())
            EXPECT_EQ (*viewer.getValueViewer().getShownViewer()->getSubject(), lube::Value (juce::String ("A")));
        else
            EXPECT_EQ (viewer.getLabel().getText(), expected);
    }

    // A change of language translates the text again, with the same selection.
    vmod::BatchValuePortViewer viewer ("Titles", "Unknown Title(s)");
    show (viewer, 20);
    viewer.valuesInput.setValue (valuesOf ({ "A", "B", "C" }));
    settle();
    useTestLanguage();
    EXPECT_EQ (viewer.getLabel().getText(), "3 Titel");
}

//==============================================================================
TEST_F (InfoWidgets, RepresentativesCountEachValueInValueOrder)
{
    vmod::ValuesPortRepresentativesViewer viewer (1);
    show (viewer);
    viewer.valuesInput.setValue (valuesOf ({ "Techno", "House", "House" }));
    settle();

    auto& model = viewer.getModel();
    ASSERT_EQ (model.getNumRows(), 2);
    EXPECT_EQ (model.getValues().get (0), lube::Value (juce::String ("House")));
    EXPECT_EQ (model.getValues().get (1), lube::Value (juce::String ("Techno")));
    EXPECT_EQ (model.getCounts().at (lube::Value (juce::String ("House"))), 2);
    EXPECT_EQ (model.getCounts().at (lube::Value (juce::String ("Techno"))), 1);
    EXPECT_TRUE (viewer.getList().isVisible());
    EXPECT_FALSE (viewer.getValueEditor().isVisible());

    const juce::Font font (15.0f);
    EXPECT_EQ (model.getCountColumnWidth (font), font.getStringWidth ("2") + 10);

    // A click on Techno proposes it for every track.
    click (model, viewer, 1);
    EXPECT_TRUE (viewer.modifiedInput.getValue());
    EXPECT_EQ (viewer.valueInput.getValue(), lube::Value (juce::String ("Techno")));
    EXPECT_TRUE (viewer.getValueEditor().isVisible());
    EXPECT_FALSE (viewer.getList().isVisible());

    // New values drop the choice.
    viewer.valuesInput.setValue (valuesOf ({ "Dub", "Dub" }));
    settle();
    EXPECT_FALSE (viewer.modifiedInput.getValue());
    EXPECT_FALSE (viewer.getList().isVisible()) << "one common value: the editor instead";
    EXPECT_TRUE (viewer.getValueEditor().isVisible());
    EXPECT_EQ (viewer.getValueEditor().valueInput.getValue(), lube::Value (juce::String ("Dub")));
    EXPECT_EQ (viewer.getValueEditor().getHeight(), viewer.getList().getListBox().getRowHeight());

    // Editing the common value marks the view modified and proposes the edit.
    typeInto (viewer.getValueEditor(), "Dubstep");
    EXPECT_TRUE (viewer.modifiedInput.getValue());
    EXPECT_EQ (viewer.valueInput.getValue(), lube::Value (juce::String ("Dubstep")));
}

TEST_F (InfoWidgets, AReadOnlyRepresentativesViewerIgnoresClicksAndShowsNoSelection)
{
    const auto rowPicture = [this] (vmod::ValuesPortRepresentativesViewer& viewer, bool selected)
    {
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (image);
        viewer.getModel().paintListBoxItem (0, g, 200, 20, selected);
        return image;
    };
    const auto samePictures = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    for (bool readOnly : { true, false })
    {
        vmod::ValuesPortRepresentativesViewer viewer (1);
        vmod::setReadOnly (viewer, readOnly);
        show (viewer);
        viewer.valuesInput.setValue (valuesOf ({ "House", "Techno" }));
        settle();

        EXPECT_EQ (samePictures (rowPicture (viewer, true), rowPicture (viewer, false)), readOnly) << readOnly;

        click (viewer.getModel(), viewer, 0);
        EXPECT_EQ (viewer.modifiedInput.getValue(), ! readOnly) << readOnly;
    }
}

//==============================================================================
TEST_F (InfoWidgets, TheBatchEditorMarksAModifiedViewAndAppliesOnlyThen)
{
    auto* view = new lube::ValuePortEditor<lube::AnyValueEditor>();
    vmod::BatchValuePortEditor batch (view);
    show (batch, 18);
    batch.modifiedInput.connectTo (view->modifiedPort, true);
    view->valueInput.setValue (lube::Value (juce::String ("House")));
    settle();
    EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (20, 0, 280, 18));

    const auto marker = [&batch]
    {
        juce::Image image (juce::Image::ARGB, batch.getWidth(), batch.getHeight(), true);
        juce::Graphics g (image);
        batch.paint (g);
        return image;
    };

    EXPECT_FALSE (batch.apply()) << "nothing modified, nothing to write";
    EXPECT_FALSE (batch.applyPort.getValue());
    EXPECT_EQ (marker().getPixelAt (10, 9).getAlpha(), 0);

    typeInto (*view, "Techno");
    settle();
    auto image = marker();
    EXPECT_EQ (image.getPixelAt (10, 9), juce::Colour (255, 255, 0)) << "the marker's inside";
    const auto edge = image.getPixelAt (6, 9); // the 1-pixel outline straddles x = 6
    EXPECT_EQ (edge.getRed(), 255);
    EXPECT_EQ (edge.getBlue(), 0);
    EXPECT_LT (edge.getGreen(), 255) << "orange in the outline";
    EXPECT_GE (edge.getGreen(), 165);
    EXPECT_EQ (image.getPixelAt (3, 9).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 15).getAlpha(), 0);

    EXPECT_TRUE (batch.apply());
    EXPECT_TRUE (batch.applyPort.getValue());

    // A new value (another selection) resets the view: marker and apply switch go off.
    view->valueInput.setValue (lube::Value (juce::String ("Dub")));
    settle();
    EXPECT_FALSE (batch.applyPort.getValue());
    EXPECT_EQ (marker().getPixelAt (10, 9).getAlpha(), 0);
    batch.modifiedInput.disconnect();
}

TEST_F (InfoWidgets, TheBatchArtworkEditorCombinesTheArtworksOfItsValues)
{
    const auto artworkOf = [] (juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, 60, 60, false);
        image.clear (image.getBounds(), colour);
        return lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>, core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (image)));
    };
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::yellow };

    vmod::BatchArtworkEditor editor;
    show (editor);

    lube::Values values;
    values.add (lube::Value());
    for (int i = 0; i < 3; ++i)
        values.add (artworkOf (colours[i]));
    values.add (lube::Value());
    editor.valuesInput.setValue (values);
    settle();
    auto shown = editor.getValueEditor().valueInput.getValue().getObjectRef<tracks::ArtworkObject>();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getImage().getWidth(), 60) << "three images: the first alone";
    EXPECT_EQ (shown->getImage().getPixelAt (30, 30), juce::Colours::red);

    values.add (artworkOf (colours[3]));
    editor.valuesInput.setValue (values);
    settle();
    shown = editor.getValueEditor().valueInput.getValue().getObjectRef<tracks::ArtworkObject>();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getImage().getWidth(), 100) << "four: a 2 x 2 mosaic";
    EXPECT_EQ (shown->getImage().getPixelAt (80, 80), juce::Colours::yellow);

    // Twelve: a 3 x 3 mosaic of the first nine, the fifth in the middle.
    for (int i = 0; i < 8; ++i)
        values.add (artworkOf (i == 0 ? juce::Colours::cyan : juce::Colours::white));
    editor.valuesInput.setValue (values);
    settle();
    shown = editor.getValueEditor().valueInput.getValue().getObjectRef<tracks::ArtworkObject>();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getImage().getWidth(), 100);
    EXPECT_EQ (shown->getImage().getPixelAt (50, 50), juce::Colours::cyan);
    EXPECT_EQ (shown->getImage().getPixelAt (15, 15), juce::Colours::red);
}

//==============================================================================
/** A section that notes the commands its rack hands it. */
class RackSection : public vmod::InfoSection
{
public:
    juce::String sectionId() const override { return "test"; }
    juce::String sectionTitle() const override { return "Test"; }
    int performCommand (int number) override
    {
        performed.add (number);
        return 0;
    }
    vmod::InfoSectionCommandRack* makeRack() { return addCommandRack(); }

    juce::Array<int> performed;
};

TEST_F (InfoWidgets, TheRackLinesTranslatedButtonsUpAtTheRightEdge)
{
    const juce::Font font (14.0f, juce::Font::plain);
    for (const auto& text : { juce::String ("Reset"), juce::String ("Reset Play Counts Now"), juce::String ("iiiiiiiiiiiiiiiiiiiiiiiii") })
    {
        const auto expected = font.getStringWidth (text) + 10;
        EXPECT_EQ (vmod::InfoSectionCommandRack::getButtonWidth (text), expected <= 80 ? 80 : expected) << text;
    }

    RackSection section;
    show (section, 100);
    auto& rack = *section.makeRack();
    rack.setBounds (10, 70, 280, 20);
    auto* apply = rack.addCommand ("Apply Changes", 1);
    auto* revert = rack.addCommand ("Revert Changes", 2);
    rack.resized();

    EXPECT_EQ (apply->getName(), "Apply Changes");
    EXPECT_EQ (apply->getTooltip(), "Apply Changes");
    EXPECT_EQ (revert->getRight(), 280);
    EXPECT_EQ (apply->getRight() + 20, revert->getX());
    EXPECT_EQ (revert->getWidth(), vmod::InfoSectionCommandRack::getButtonWidth ("Revert Changes"));

    rack.setCommandEnabled (2, false);
    EXPECT_TRUE (apply->isEnabled());
    EXPECT_FALSE (revert->isEnabled());
    rack.setCommandEnabled (7, false);
    EXPECT_TRUE (apply->isEnabled());
    rack.setCommandEnabled (2, true);

    revert->triggerClick();
    apply->triggerClick();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return section.performed.size() == 2; }));
    EXPECT_EQ (section.performed, juce::Array<int> ({ 2, 1 }));

    useTestLanguage();
    EXPECT_EQ (apply->getButtonText(), "Anwenden und noch viel mehr");
    EXPECT_EQ (revert->getButtonText(), "Zur");
    EXPECT_EQ (apply->getWidth(), vmod::InfoSectionCommandRack::getButtonWidth ("Anwenden und noch viel mehr"));
    EXPECT_EQ (revert->getWidth(), 80);
    EXPECT_EQ (revert->getRight(), 280);
    EXPECT_EQ (apply->getRight() + 20, revert->getX()) << "the order stays";
}

} // namespace
