#include "core/Ref.h"
#include "lube/Surface.h"
#include "lube/Value.h"
#include "lube/custom_components/ComponentSurface.h"
#include "lube/custom_components/CustomSurface.h"
#include "lube/types/StringEditors.h"
#include "lube/types/StringTypes.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using namespace lube;
using zindo::test::GuiTest;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

class ChangeCounter : public ValueListener
{
public:
    void valueChanged (Value*) override { ++changes; }
    int changes = 0;
};

//==============================================================================
class StringEditorsTest : public GuiTest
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

    void place (juce::Component& component, int y)
    {
        component.setBounds (10, y, 200, 24);
        window.addAndMakeVisible (component);
    }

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

    juce::Component window;
};

TEST_F (StringEditorsTest, EachTypeMakesAndRecognisesExactlyItsEditorClass)
{
    const struct
    {
        const char* name;
        const StringType& type;
        const std::type_info& editorClass;
        bool multiLine;
    } cases[] = {
        { "String", StringType::getInstance(), typeid (StringType::Editor), false },
        { "WhiteSpaceInsensitiveString", WhitespaceInsensitiveStringType::getInstance(), typeid (StringType::Editor), false },
        { "CaseInsensitiveString", CaseInsensitiveStringType::getInstance(), typeid (CaseInsensitiveStringType::Editor), false },
        { "AtomicString", AtomicStringType::getInstance(), typeid (CaseInsensitiveStringType::Editor), false },
        { "LimitedInsensitiveString", LimitedInsensitiveStringType::getInstance(), typeid (LimitedInsensitiveStringType::Editor), false },
        { "Text", TextType::getInstance(), typeid (TextType::Editor), true },
        { "LimitedText", LimitedTextType::getInstance(), typeid (LimitedTextType::Editor), true },
    };

    std::vector<std::unique_ptr<ValueEditor>> editors;

    for (const auto& c : cases)
    {
        editors.emplace_back (c.type.createEditor (ValueData()));
        auto* editor = editors.back().get();
        ASSERT_NE (editor, nullptr) << c.name;
        EXPECT_TRUE (typeid (*editor) == c.editorClass) << c.name;
        EXPECT_EQ (dynamic_cast<juce::TextEditor&> (*editor).isMultiLine(), c.multiLine) << c.name;
    }

    // A multi-line text editor derives from the string editor but is not one for strings.
    for (std::size_t t = 0; t < std::size (cases); ++t)
        for (std::size_t e = 0; e < editors.size(); ++e)
            EXPECT_EQ (cases[t].type.isEditorFor (ValueData(), editors[e].get()), cases[t].editorClass == cases[e].editorClass)
                << cases[t].name << " asked about the editor of " << cases[e].name;
}

TEST_F (StringEditorsTest, AnEditorTakesOnlyValuesOfItsTypes)
{
    StringType::Editor editor;
    core::Ref<Value> plain (new Value ("plain"));
    core::Ref<Value> spaced (new Value (std::in_place_type<WhitespaceInsensitiveStringType>, juce::String ("a b")));
    core::Ref<Value> text (new Value (std::in_place_type<TextType>, juce::String ("free")));
    core::Ref<Value> number (new Value (std::int32_t { 3 }));

    EXPECT_TRUE (editor.setSubject (plain.get()));
    EXPECT_EQ (editor.getText(), "plain");
    EXPECT_TRUE (editor.setSubject (spaced.get()));
    EXPECT_FALSE (editor.setSubject (text.get()));
    EXPECT_FALSE (editor.setSubject (number.get()));
    EXPECT_TRUE (TextType::Editor().setSubject (text.get()));
}

TEST_F (StringEditorsTest, TypedTextIsStoredThroughTheAssignmentRuleOnce)
{
    core::Ref<Value> genre (new Value (std::in_place_type<LimitedInsensitiveStringType>, juce::String ("Rock")));
    ChangeCounter changes;
    genre->addListener (&changes);

    LimitedInsensitiveStringType::Editor editor;
    TextType::Editor next;
    place (editor, 10);
    place (next, 50);
    ASSERT_TRUE (editor.setSubject (genre.get()));

    focus (editor);
    type (editor, "  Deep House  ");
    EXPECT_EQ (changes.changes, 0) << "typing changes only the field";
    focus (next);
    runMessageLoopFor (50);

    EXPECT_EQ (genre->getString(), "Deep House") << "the assignment rule trims";
    EXPECT_TRUE (genre->isType<LimitedInsensitiveStringType>());
    EXPECT_EQ (changes.changes, 1);
    EXPECT_EQ (editor.getText(), "Deep House");

    focus (editor);
    type (editor, "Deep House");
    focus (next);
    runMessageLoopFor (50);
    EXPECT_EQ (changes.changes, 1) << "the same text stores nothing";

    genre->removeListener (&changes);
}

TEST_F (StringEditorsTest, LimitedEditorsTakeAtMost256Characters)
{
    for (auto* editor : std::initializer_list<StringType::Editor*> { new LimitedTextType::Editor(), new LimitedInsensitiveStringType::Editor() })
    {
        const std::unique_ptr<StringType::Editor> owned (editor);
        editor->insertTextAtCaret (juce::String::repeatedString ("x", 300));
        EXPECT_EQ (editor->getText().length(), 256);
    }

    TextType::Editor unlimited;
    unlimited.insertTextAtCaret (juce::String::repeatedString ("x", 300));
    EXPECT_EQ (unlimited.getText().length(), 300);
}

//==============================================================================
class RecordingSurface : public CustomSurface<juce::Component>
{
public:
    RecordingSurface (std::vector<std::string>& sharedLog, std::string surfaceLabel) : log (sharedLog), label (std::move (surfaceLabel)) {}

    void styleChanged() override { log.push_back (label); }
    void resized() override { ++layouts; }

    std::vector<std::string>& log;
    std::string label;
    int layouts = 0;
};

class RecordingSurfaceListener : public SurfaceListener
{
public:
    void surfaceStyleChanged (Surface*, const Style& style) override { styleHeights.push_back (style.getFont().getHeight()); }
    void surfaceOrientationChanged (Surface*, Orientation orientation) override { orientations.push_back (orientation); }

    std::vector<float> styleHeights;
    std::vector<Orientation> orientations;
};

class SurfacesTest : public GuiTest
{
protected:
    static Style styleOfHeight (float height)
    {
        Style style;
        style.setFont (juce::Font (height));
        return style;
    }

    std::vector<std::string> log;
    RecordingSurfaceListener listener;
};

TEST_F (SurfacesTest, OrientationRotatesAndNotifies)
{
    RecordingSurface surface (log, "s");
    surface.addSurfaceListener (&listener);
    EXPECT_EQ (surface.getOrientation(), orientation1);
    EXPECT_EQ (surface.getLayoutMode(), 1);

    surface.setOrientation (orientation1);
    EXPECT_TRUE (listener.orientations.empty()) << "the same orientation changes nothing";

    surface.setOrientation (orientation3);
    surface.rotateOrientation();
    EXPECT_EQ (surface.getOrientation(), orientation0);
    EXPECT_EQ (listener.orientations, (std::vector<Orientation> { orientation3, orientation0 }));
    EXPECT_EQ (surface.layouts, 2) << "each change lays the component out again";

    surface.setLayoutMode (1);
    EXPECT_EQ (surface.layouts, 2);
    surface.setLayoutMode (4);
    EXPECT_EQ (surface.getLayoutMode(), 4);
    EXPECT_EQ (surface.layouts, 3);

    surface.removeSurfaceListener (&listener);
}

TEST_F (SurfacesTest, AChildInheritsItsParentsStyleUntilTheParentResetsIt)
{
    RecordingSurface parent (log, "parent");
    juce::Component plain;
    RecordingSurface child (log, "child");
    RecordingSurface grandChild (log, "grandChild");
    parent.addChildSurface (*Surface::forComponent (&plain));
    plain.addAndMakeVisible (child);
    child.addChildSurface (grandChild);
    EXPECT_EQ (grandChild.getParentComponent(), &child);

    const auto defaultHeight = child.getStyle().getFont().getHeight();
    parent.addSurfaceListener (&listener);

    parent.setStyle (styleOfHeight (31.0f));
    EXPECT_EQ (grandChild.getStyle().getFont().getHeight(), 31.0f) << "found through a plain component";
    EXPECT_EQ (log, (std::vector<std::string> { "grandChild", "child", "parent" })) << "children first";
    EXPECT_EQ (listener.styleHeights, (std::vector<float> { 31.0f }));

    log.clear();
    parent.setStyle (styleOfHeight (31.0f));
    EXPECT_TRUE (log.empty()) << "an equal style does nothing";
    EXPECT_EQ (listener.styleHeights.size(), 1u);

    // The plain component takes a style through its attached surface, nearer than the parent's.
    Surface::forComponent (&plain)->setStyle (styleOfHeight (17.0f));
    EXPECT_EQ (Surface::forComponent (&plain), ComponentSurface::findAttachedTo (plain)) << "attached once";
    EXPECT_EQ (child.getStyle().getFont().getHeight(), 17.0f);
    Surface::forComponent (&plain)->resetStyle();

    parent.resetStyle();
    EXPECT_EQ (child.getStyle().getFont().getHeight(), defaultHeight);
    EXPECT_EQ (listener.styleHeights, (std::vector<float> { 31.0f, defaultHeight })) << "the reset tells the inherited style";
    EXPECT_FALSE (parent.hasOwnStyle());

    parent.removeSurfaceListener (&listener);
}

TEST_F (SurfacesTest, NamesComeFromTheComponentOrTheSurface)
{
    RecordingSurface first (log, "first");
    RecordingSurface second (log, "second");
    const auto number = [] (const juce::String& name) { return name.fromFirstOccurrenceOf ("surface", false, false).getIntValue(); };

    EXPECT_TRUE (first.getSurfaceName().startsWith ("surface"));
    EXPECT_EQ (number (second.getSurfaceName()), number (first.getSurfaceName()) + 1);
    EXPECT_EQ (first.getDisplayName(), first.getSurfaceName());

    first.setName ("Deck A");
    EXPECT_EQ (first.getDisplayName(), "Deck A");
    EXPECT_EQ (static_cast<const Anchorable&> (first).getDescription(), "Deck A's description");
    EXPECT_EQ (Surface::forComponent (nullptr), nullptr);
    EXPECT_EQ (Surface::forComponent (&first), &first);
}

} // namespace
