#include "core/Ref.h"
#include "lube/AnyValueViewer.h"
#include "lube/PopupValueViewer.h"
#include "lube/NumericInfo.h"
#include "lube/Value.h"
#include "lube/types/FileTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace lube;
using zindo::test::GuiTest;

// An enumeration of N elements over a 32-bit integer, neither editable nor logic.
template <int N>
class CountedType : public Int32Type
{
public:
    static const CountedType& getInstance()
    {
        static const CountedType instance;
        return instance;
    }

    bool isEnumerable (const ValueData&) const override { return true; }
    Index getItemCount (const ValueData&) const override { return Index (N); }
    Index getItemIndex (const ValueData& data) const override { return Index (data.get<std::int32_t>()); }
    void setItemIndex (ValueData& data, Index index) const override { data.set<std::int32_t> ((std::int32_t) index.getValue()); }
};

// Numbers between 0 and 10 with no formatter of their own.
class SmallNumberType : public DoubleType
{
public:
    static const SmallNumberType& getInstance()
    {
        static const SmallNumberType instance;
        return instance;
    }

    void getNumericInfo (const ValueData&, NumericInfo& info) const override
    {
        info.range = Range<double> (0.0, false, 10.0, false);
    }

    NumberFormatter* createFormatter (const ValueData&) const override { return nullptr; }
};

// A value with none of the display capabilities.
class BlankType : public Int32Type
{
public:
    static const BlankType& getInstance()
    {
        static const BlankType instance;
        return instance;
    }

    bool isPrettyPrintable (const ValueData&) const override { return false; }
    bool isSerializable (const ValueData&) const override { return false; }
    bool isNumeric (const ValueData&) const override { return false; }
};

struct ChangeCounter : ValueListener
{
    int changes = 0;
    void valueChanged (Value*) override { ++changes; }
};

struct EditCounter : ValueEditorListener
{
    std::vector<ValueEditor*> editors;
    void valueEdited (ValueEditor* editor) override { editors.push_back (editor); }
};

class Dispatchers : public GuiTest
{
};

TEST_F (Dispatchers, ViewerPrefersPresentationThenPrettyTextThenTextForm)
{
    AnyValueViewer viewer;
    viewer.setSize (100, 20);

    // A string is presentable and serializable: the presentable viewer shows it.
    const core::Ref<Value> text (new Value ("x"));
    ASSERT_TRUE (viewer.setSubject (text.get()));
    EXPECT_NE (dynamic_cast<PresentableValueViewer*> (viewer.getShownViewer()), nullptr);
    EXPECT_EQ (viewer.getNumChildComponents(), 1);
    EXPECT_EQ (dynamic_cast<juce::Component*> (viewer.getShownViewer())->getBounds(), viewer.getLocalBounds());

    const core::Ref<Value> number (new Value (2.5));
    ASSERT_TRUE (viewer.setSubject (number.get()));
    EXPECT_NE (dynamic_cast<PrettyPrintableValueViewer*> (viewer.getShownViewer()), nullptr);

    const core::Ref<Value> file (new Value (std::in_place_type<FileType>, juce::File ("/tmp/a b")));
    ASSERT_TRUE (viewer.setSubject (file.get()));
    auto* serial = dynamic_cast<SerializableValueViewer*> (viewer.getShownViewer());
    ASSERT_NE (serial, nullptr);
    EXPECT_EQ (serial->getText(), "/tmp/a b");

    const core::Ref<Value> blank (new Value (std::in_place_type<BlankType>, 3));
    EXPECT_FALSE (viewer.setSubject (blank.get()));
    EXPECT_EQ (viewer.getShownViewer(), nullptr);
    EXPECT_EQ (viewer.getNumChildComponents(), 0);
}

TEST_F (Dispatchers, EditorChoosesByCapabilityAndKeepsAnEditorThatTakesTheValueAgain)
{
    AnyValueEditor editor;
    editor.setSize (100, 20);

    const core::Ref<Value> logic (new Value (true));
    ASSERT_TRUE (editor.setSubject (logic.get()));
    EXPECT_NE (dynamic_cast<LogicValueEditor*> (editor.getShownEditor()), nullptr);

    const core::Ref<Value> small (new Value (std::in_place_type<CountedType<256>>, 3));
    ASSERT_TRUE (editor.setSubject (small.get()));
    auto* combo = dynamic_cast<EnumerableValueEditor*> (editor.getShownEditor());
    ASSERT_NE (combo, nullptr);
    EXPECT_EQ (combo->getNumItems(), 256);
    EXPECT_EQ (combo->getSelectedItemIndex(), 3);

    const core::Ref<Value> large (new Value (std::in_place_type<CountedType<257>>, 3));
    ASSERT_TRUE (editor.setSubject (large.get()));
    EXPECT_NE (dynamic_cast<NumericValueEditor*> (editor.getShownEditor()), nullptr);

    // Taken again by the shown editor: it stays visible, never hidden in between.
    auto* numeric = dynamic_cast<juce::Component*> (editor.getShownEditor());
    struct VisibilityWatcher : juce::ComponentListener
    {
        int changes = 0;
        void componentVisibilityChanged (juce::Component&) override { ++changes; }
    } watcher;
    numeric->addComponentListener (&watcher);
    const core::Ref<Value> other (new Value (std::in_place_type<CountedType<257>>, 4));
    ASSERT_TRUE (editor.setSubject (other.get()));
    EXPECT_EQ (dynamic_cast<juce::Component*> (editor.getShownEditor()), numeric);
    EXPECT_EQ (watcher.changes, 0);
    EXPECT_TRUE (numeric->isVisible());
    numeric->removeComponentListener (&watcher);

    const core::Ref<Value> blank (new Value (std::in_place_type<BlankType>, 3));
    EXPECT_FALSE (editor.setSubject (blank.get()));
    EXPECT_EQ (editor.getShownEditor(), nullptr);
    EXPECT_FALSE (numeric->isVisible());
}

TEST_F (Dispatchers, EditsReachTheDispatchersListenersAsTheDispatcher)
{
    AnyValueEditor editor;
    EditCounter counter;
    editor.addValueEditorListener (&counter);

    const core::Ref<Value> logic (new Value (true));
    ASSERT_TRUE (editor.setSubject (logic.get()));
    editor.getShownEditor()->notifyEdited();
    EXPECT_EQ (counter.editors, (std::vector<ValueEditor*> { &editor }));
    editor.removeValueEditorListener (&counter);
}

TEST_F (Dispatchers, NumberFieldKeepsTheValueOnBadTextAndShowsThreeDecimals)
{
    NumericValueEditor field;
    ChangeCounter changes;
    const core::Ref<Value> value (new Value (std::in_place_type<SmallNumberType>, 2.5));
    value->addListener (&changes);
    ASSERT_TRUE (field.setSubject (value.get()));
    EXPECT_EQ (field.getText(), "2.500");

    EXPECT_TRUE (field.fromText ("2.5", *value));
    EXPECT_EQ (changes.changes, 0);

    EXPECT_FALSE (field.fromText ("abc", *value));
    EXPECT_FALSE (field.fromText ("11", *value));
    EXPECT_EQ (value->toDouble(), 2.5);
    EXPECT_EQ (changes.changes, 0);
    EXPECT_FALSE (field.isTextValid ("abc"));
    EXPECT_TRUE (field.isTextValid ("7"));

    EXPECT_TRUE (field.fromText ("7", *value));
    EXPECT_EQ (value->toDouble(), 7.0);
    EXPECT_EQ (changes.changes, 1);

    // Outside its own range, a number shows as nothing.
    const Value outside (std::in_place_type<SmallNumberType>, 12.0);
    EXPECT_EQ (field.toText (outside), "");

    field.clearSubject();
    value->removeListener (&changes);
}

TEST_F (Dispatchers, TextFieldParsesTheTextFormAndFilesRefuseQuotes)
{
    SerializableValueEditor field;
    EXPECT_FALSE (field.isTextValid ("/tmp/x"));

    const core::Ref<Value> file (new Value (std::in_place_type<FileType>, juce::File ("/tmp/a")));
    ASSERT_TRUE (field.setSubject (file.get()));
    EXPECT_FALSE (field.isTextValid ("\"/tmp/b\""));
    EXPECT_TRUE (field.isTextValid ("/tmp/b"));
    EXPECT_EQ (file->toDisplayString(), "/tmp/a"); // the check works on a copy

    EXPECT_FALSE (field.fromText ("\"/tmp/b\"", *file));
    EXPECT_TRUE (field.fromText ("/tmp/b", *file));
    EXPECT_EQ (field.toText (*file), "/tmp/b");
    field.clearSubject();
}

TEST_F (Dispatchers, EditableEditorKeepsAnInnerEditorThatTakesTheNewValue)
{
    EditableValueEditor editor;
    const core::Ref<Value> first (new Value ("one"));
    const core::Ref<Value> second (new Value ("two"));

    ASSERT_TRUE (editor.setSubject (first.get()));
    auto* inner = editor.getShownEditor();
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), 1);

    ASSERT_TRUE (editor.setSubject (second.get()));
    EXPECT_EQ (editor.getShownEditor(), inner);
    EXPECT_EQ (inner->getSubject(), second.get());
    EXPECT_EQ (editor.getNumChildComponents(), 1);

    const core::Ref<Value> number (new Value (1.0));
    EXPECT_FALSE (editor.setSubject (number.get()));
    EXPECT_EQ (editor.getShownEditor(), nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    EXPECT_EQ (inner->getSubject(), nullptr) << "an editor let go holds no value";

    // Back on a text, the editor let go serves again, bound to the new value alone.
    const core::Ref<Value> third (new Value ("three"));
    ASSERT_TRUE (editor.setSubject (third.get()));
    EXPECT_EQ (editor.getShownEditor(), inner);
    EXPECT_EQ (inner->getSubject(), third.get());
    EXPECT_EQ (editor.getNumChildComponents(), 1);
    EXPECT_TRUE (dynamic_cast<juce::Component*> (inner)->isVisible());

    int edits = 0;
    struct Counter : ValueEditorListener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void valueEdited (ValueEditor*) override { ++count; }
    } counter (edits);
    editor.addValueEditorListener (&counter);
    inner->notifyEdited();
    EXPECT_EQ (edits, 1) << "the editor taken back reports its edits again";
    editor.removeValueEditorListener (&counter);
}

TEST_F (Dispatchers, ViewersDrawTextInsetOrOverTheWholeArea)
{
    juce::LookAndFeel_V2 lookAndFeel;
    lookAndFeel.setColour (juce::Label::textColourId, juce::Colours::black);

    auto paintedColumns = [&] (juce::Component& viewer)
    {
        viewer.setLookAndFeel (&lookAndFeel);
        viewer.setBounds (0, 0, 200, 20);
        const auto image = viewer.createComponentSnapshot (viewer.getLocalBounds(), false);
        int first = -1;
        for (int x = 0; x < 200 && first < 0; ++x)
            for (int y = 0; y < 20; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    first = x;
                    break;
                }
        viewer.setLookAndFeel (nullptr);
        return first;
    };

    Style leftStyle;
    leftStyle.setJustification (juce::Justification::centredLeft);
    leftStyle.setColour (juce::Colours::black);

    const core::Ref<Value> number (new Value (8.0));
    PrettyPrintableValueViewer pretty;
    pretty.setStyle (leftStyle);
    ASSERT_TRUE (pretty.setSubject (number.get()));

    const core::Ref<Value> file (new Value (std::in_place_type<FileType>, juce::File ("/tmp/8")));
    SerializableValueViewer serial;
    serial.setStyle (leftStyle);
    ASSERT_TRUE (serial.setSubject (file.get()));

    const auto prettyStart = paintedColumns (pretty);
    const auto serialStart = paintedColumns (serial);
    EXPECT_GE (prettyStart, 3);
    EXPECT_GE (prettyStart, serialStart + 3);
}

TEST_F (Dispatchers, ElementComboBoxFollowsTheEnumeration)
{
    EnumerableValueEditor combo;
    EXPECT_FALSE (combo.isEnabled());

    const core::Ref<Value> none (new Value (std::in_place_type<CountedType<0>>, 0));
    ASSERT_TRUE (combo.setSubject (none.get()));
    EXPECT_EQ (combo.getNumItems(), 0);
    EXPECT_TRUE (combo.isEnabled());

    ChangeCounter changes;
    const core::Ref<Value> five (new Value (std::in_place_type<CountedType<5>>, 2));
    five->addListener (&changes);
    ASSERT_TRUE (combo.setSubject (five.get()));
    EXPECT_EQ (combo.getNumItems(), 5);
    EXPECT_EQ (combo.getItemText (4), "4");

    // The current element again: nothing is sent.
    combo.setSelectedItemIndex (2, juce::sendNotificationSync);
    EXPECT_EQ (changes.changes, 0);

    combo.setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_EQ (five->getItemIndex().getValue(), 4);
    EXPECT_EQ (changes.changes, 1);

    // A change made elsewhere is shown.
    five->setItemIndex (Index (1));
    EXPECT_EQ (combo.getSelectedItemIndex(), 1);

    // Each item shows its element; a shorter enumeration drops items, a longer one adds them,
    // and the rest are reused.
    auto* firstViewer = combo.getItemViewer (0);
    ASSERT_NE (firstViewer, nullptr);
    ASSERT_NE (firstViewer->getInner().getShownViewer(), nullptr);
    EXPECT_EQ (firstViewer->getInner().getShownViewer()->getSubject()->getItemIndex().getValue(), 0);

    const core::Ref<Value> three (new Value (std::in_place_type<CountedType<3>>, 0));
    ASSERT_TRUE (combo.setSubject (three.get()));
    EXPECT_EQ (combo.getNumItems(), 3);
    EXPECT_EQ (combo.getItemViewer (0), firstViewer);
    EXPECT_EQ (combo.getItemViewer (3), nullptr);
    ASSERT_TRUE (combo.setSubject (five.get()));
    EXPECT_EQ (combo.getNumItems(), 5);
    EXPECT_EQ (combo.getItemViewer (0), firstViewer);
    EXPECT_NE (combo.getItemViewer (4), nullptr);
    EXPECT_EQ (combo.getItemText (4), "4");

    combo.clearSubject();
    EXPECT_FALSE (combo.isEnabled());
    EXPECT_EQ (combo.getNumItems(), 0);
    five->removeListener (&changes);

    // The list opens with the element viewers as its items and closes again.
    juce::Component window;
    window.setBounds (50, 50, 200, 60);
    window.addAndMakeVisible (combo);
    combo.setBounds (10, 10, 120, 20);
    window.addToDesktop (0);
    ASSERT_TRUE (combo.setSubject (five.get()));
    combo.beginEdit();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return combo.getItemViewer (0)->isShowing(); }, 2000));
    juce::MessageManager::callAsync ([] { juce::PopupMenu::dismissAllActiveMenus(); });
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! combo.getItemViewer (0)->isShowing(); }, 2000));
    EXPECT_EQ (five->getItemIndex().getValue(), 1);
    combo.clearSubject();
    window.removeChildComponent (&combo);

    const core::Ref<Value> tooMany (new Value (std::in_place_type<CountedType<257>>, 0));
    EXPECT_FALSE (combo.setSubject (tooMany.get()));
}

} // namespace
