// The standard property editors' components: what they show of a setting and what a user's
// change writes into it.

#include "settings/PropertyComponents.h"
#include "settings/PropertyValue.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

using namespace settings;

namespace
{

struct CountingListener : PropertyValueListener
{
    explicit CountingListener (PropertyValue& v) : value (v) { value.addListener (this); }
    ~CountingListener() override { value.removeListener (this); }
    void propertyValueChanged (PropertyValue*) override { ++count; }

    PropertyValue& value;
    int count = 0;
};

struct PropertyEditors : zindo::test::GuiTest
{
};

TEST_F (PropertyEditors, SlidersShowTheScaledValueAndStoreInTheSettingsOwnUnit)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<PropertyEditor>()> editor;
        std::function<PropertyValue()> start;
        double shown, moveTo;
        bool storesInt;
        double stored;
    };
    const Case cases[] = {
        { "Lead In", [] { return std::make_unique<IntPropertyEditor> (0, 60, 0, 0.001); }, [] { return PropertyValue (2000.0); },
          2.0, 3.0, false, 3000.0 },
        { "Start Time A", [] { return std::make_unique<IntPropertyEditor> (0, 60, 0, 0.01); }, [] { return PropertyValue (0.0); },
          0.0, 60.0, false, 6000.0 },
        { "Threshold Left", [] { return std::make_unique<DoublePropertyEditor> (-60.0, -10.0, 1.0); },
          [] { return PropertyValue (-40); }, -40.0, -25.0, true, -25.0 },
        { "Auto Cross Fade Time", [] { return std::make_unique<IntPropertyEditor> (0, 80, 7, 1.0); },
          [] { return PropertyValue (7); }, 7.0, 12.0, true, 12.0 },
    };

    for (const auto& c : cases)
    {
        auto value = c.start();
        auto editor = c.editor();
        EXPECT_TRUE (editor->accepts (value)) << c.what;
        const auto component = editor->createComponent (value);
        auto* slider = dynamic_cast<juce::Slider*> (component.get());
        ASSERT_NE (slider, nullptr) << c.what;
        EXPECT_DOUBLE_EQ (slider->getValue(), c.shown) << c.what;

        if (dynamic_cast<IntPropertyEditor*> (editor.get()) != nullptr)
        {
            EXPECT_TRUE (slider->isDoubleClickReturnEnabled()) << c.what << ": its double-click value is in the range";
        }

        slider->setValue (c.moveTo, juce::sendNotificationSync);
        EXPECT_EQ (value.isInt(), c.storesInt) << c.what;
        EXPECT_DOUBLE_EQ (value.isInt() ? value.getInt() : value.getDouble(), c.stored) << c.what;
    }
}

TEST_F (PropertyEditors, EverySliderReportWritesAndNotifiesEvenForTheSameInteger)
{
    // A scale of 10: the slider values 30 and 31 both store 3.
    PropertyValue value (3);
    IntPropertyEditor editor (0, 100, 0, 10.0);
    const auto component = editor.createComponent (value);
    auto* slider = dynamic_cast<juce::Slider*> (component.get());
    ASSERT_NE (slider, nullptr);

    CountingListener listener (value);
    slider->setValue (31.0, juce::sendNotificationSync);
    EXPECT_EQ (value.getInt(), 3);
    EXPECT_EQ (listener.count, 1);

    // A drag with the mouse writes on its way, before the button is let go.
    slider->setBounds (100, 100, 200, 20);
    slider->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    slider->setVisible (true);
    auto* peer = slider->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (float x, juce::ModifierKeys buttons, juce::int64 at) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { x, 10.0f }, buttons,
                                juce::MouseInputSource::defaultPressure, 0.0f, at);
    };
    const int before = listener.count;
    send (20.0f, juce::ModifierKeys::leftButtonModifier, time);
    for (int step = 1; step <= 5; ++step)
        send (20.0f + 20.0f * (float) step, juce::ModifierKeys::leftButtonModifier, time + 20 * step);
    EXPECT_GE (listener.count, before + 3) << "written during the drag";
    EXPECT_EQ (value.getInt(), juce::roundToInt (slider->getValue() / 10.0));
    send (120.0f, juce::ModifierKeys(), time + 200);
}

TEST_F (PropertyEditors, SliderStylesAndTheDoubleClickFollowTheTable)
{
    struct Case { int style; juce::Slider::SliderStyle juce; };
    for (const auto c : { Case { 2, juce::Slider::LinearBar }, Case { 4, juce::Slider::RotaryHorizontalDrag },
                          Case { 5, juce::Slider::RotaryVerticalDrag } })
    {
        PropertyValue value (1);
        IntPropertyEditor editor (0, 4);
        editor.setSliderStyle (c.style);
        const auto component = editor.createComponent (value);
        auto* slider = dynamic_cast<juce::Slider*> (component.get());
        ASSERT_NE (slider, nullptr);
        EXPECT_EQ (slider->getSliderStyle(), c.juce) << c.style;
        EXPECT_FALSE (slider->isDoubleClickReturnEnabled()) << "made with only a minimum and a maximum";
    }

    PropertyValue value (0.3);
    DoublePropertyEditor editor (0.0, 1.0, 0.01);
    const auto component = editor.createComponent (value);
    auto* knob = dynamic_cast<juce::Slider*> (component.get());
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
    EXPECT_DOUBLE_EQ (knob->getDoubleClickReturnValue(), 0.5);
}

/** A window holding a text field's component and another button, as on a page. */
struct TextFieldWindow : juce::Component
{
    explicit TextFieldWindow (PropertyValue& value) : field (value, true)
    {
        addAndMakeVisible (field);
        addAndMakeVisible (other);
        other.onClick = [this] { ++otherClicks; };
        setBounds (100, 100, 300, 100);
        field.setBounds (10, 10, 200, 24);
        other.setBounds (10, 50, 100, 24);
        setWantsKeyboardFocus (true);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        toFront (true);
    }

    ~TextFieldWindow() override
    {
        if (field.isCurrentlyModal (false))
            field.exitModalState (0);
    }

    juce::TextEditor& text() { return field.getTextEditor(); }

    void startEditing (const juce::String& typed)
    {
        text().grabKeyboardFocus();
        zindo::test::runMessageLoopUntil ([this] { return text().hasKeyboardFocus (false); }, 2000);
        text().setText (typed, false);
    }

    void press (int key)
    {
        text().keyPressed (juce::KeyPress (key));
    }

    void clickOther()
    {
        auto* peer = getPeer();
        const auto at = other.getBounds().getCentre().toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, 0.0f, time + 20);
    }

    StringPropertyEditorComponent field;
    juce::TextButton other { "other" };
    int otherClicks = 0;
};

TEST_F (PropertyEditors, ATextFieldCommitsOnReturnAndRevertsOnEscape)
{
    PropertyValue value (7);
    CountingListener listener (value);
    TextFieldWindow window (value);
    EXPECT_EQ (window.text().getText(), "7");

    window.startEditing ("007");
    EXPECT_TRUE (window.field.isCurrentlyModal (false)) << "modal while the field has the focus";
    EXPECT_EQ (listener.count, 0) << "typing writes nothing";
    window.press (juce::KeyPress::returnKey);
    zindo::test::runMessageLoopUntil ([&] { return ! window.field.isCurrentlyModal (false); }, 2000);
    EXPECT_EQ (value.getInt(), 7);
    EXPECT_EQ (listener.count, 0) << "the parsed value did not change";
    EXPECT_FALSE (window.field.isCurrentlyModal (false));

    window.startEditing ("8");
    window.press (juce::KeyPress::escapeKey);
    zindo::test::runMessageLoopUntil ([&] { return ! window.field.isCurrentlyModal (false); }, 2000);
    EXPECT_EQ (value.getInt(), 7);
    EXPECT_EQ (window.text().getText(), "7");
    EXPECT_EQ (listener.count, 0);
}

TEST_F (PropertyEditors, AClickElsewhereWhileEditingCommitsAndGoesNoFurther)
{
    PropertyValue value (7);
    TextFieldWindow window (value);

    window.startEditing ("12");
    ASSERT_TRUE (window.field.isCurrentlyModal (false));
    window.clickOther();
    zindo::test::runMessageLoopUntil ([&] { return value.getInt() == 12; }, 2000);

    EXPECT_EQ (value.getInt(), 12);
    EXPECT_EQ (window.otherClicks, 0) << "the click is taken by the commit";
}

TEST_F (PropertyEditors, ListsStoreTheShownTextOrTheIndex)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"Bar\" = \"Takt\"\n", false));

    PropertyValue text (juce::String ("Beat"));
    ListPropertyEditor editor (juce::StringArray { "Beat", "Bar", "Cycle" });
    EXPECT_TRUE (editor.accepts (text));
    const auto textComponent = editor.createComponent (text);
    auto* byText = dynamic_cast<ListPropertyEditorComponent*> (textComponent.get());
    ASSERT_NE (byText, nullptr);
    EXPECT_EQ (byText->getComboBox().getParentComponent(), byText);
    EXPECT_TRUE (byText->getComboBox().isVisible());
    EXPECT_EQ (byText->getComboBox().getNumItems(), 3);
    EXPECT_EQ (byText->getComboBox().getItemText (1), "Takt");
    EXPECT_EQ (byText->getComboBox().getName(), "ListPropertyEditorComponent:comboBox");
    EXPECT_EQ (byText->getComboBox().getSelectedId(), 1);
    byText->getComboBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (text.getString(), "Takt") << "the translated item text";

    PropertyValue index (2);
    const auto indexComponent = editor.createComponent (index);
    auto* byIndex = dynamic_cast<ListPropertyEditorComponent*> (indexComponent.get());
    ASSERT_NE (byIndex, nullptr);
    EXPECT_EQ (byIndex->getComboBox().getSelectedId(), 3);
    byIndex->getComboBox().setSelectedId (0, juce::sendNotificationSync);
    EXPECT_EQ (index.getInt(), -1) << "nothing selected";

    index.setInt (std::numeric_limits<int>::max());
    EXPECT_EQ (byIndex->getComboBox().getSelectedId(), 0) << "no item, and no overflow";

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (PropertyEditors, AnInvertedBoxShowsTheOppositeAndABareBoxIsThirtySquare)
{
    PropertyValue value (true);
    BoolPropertyEditor inverted (juce::String(), false, true);
    const auto component = inverted.createComponent (value);
    auto* box = dynamic_cast<BoolPropertyEditorComponent*> (component.get());
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (box->getButton().getToggleState());
    EXPECT_EQ (box->getWidth(), 30);
    EXPECT_EQ (box->getHeight(), 30);
    EXPECT_EQ (box->getPreferredWidth(), 30);

    box->getButton().triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return ! value.getBool(); }, 2000);
    EXPECT_FALSE (value.getBool()) << "ticking writes false";
    EXPECT_TRUE (box->getButton().getToggleState());

    PropertyValue ticked (true);
    const auto plainComponent = BoolPropertyEditor().createComponent (ticked);
    auto* plain = dynamic_cast<BoolPropertyEditorComponent*> (plainComponent.get());
    ASSERT_NE (plain, nullptr);
    EXPECT_TRUE (plain->getButton().getToggleState()) << "shows the stored value";
    EXPECT_EQ (plain->getButton().getParentComponent(), plain);

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"Enable\" = \"Aktivieren\"\n", false));
    PropertyValue labelled (false);
    BoolPropertyEditor asButton ("Enable", true, false);
    const auto buttonComponent = asButton.createComponent (labelled);
    auto* textButton = dynamic_cast<BoolPropertyEditorComponent*> (buttonComponent.get());
    ASSERT_NE (textButton, nullptr);
    EXPECT_NE (dynamic_cast<juce::TextButton*> (&textButton->getButton()), nullptr);
    EXPECT_EQ (textButton->getPreferredWidth(), 0);
    EXPECT_EQ (textButton->getButton().getButtonText(), "Aktivieren");
    textButton->getButton().triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return labelled.getBool(); }, 2000);
    EXPECT_TRUE (labelled.getBool()) << "a text button toggles too";
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (PropertyEditors, APlainTextFieldWritesTheTextEveryTime)
{
    PropertyValue name (juce::String ("Mix"));
    CountingListener listener (name);
    const auto component = StringPropertyEditor().createComponent (name);
    auto* field = dynamic_cast<StringPropertyEditorComponent*> (component.get());
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getTextEditor().getText(), "Mix");

    field->getTextEditor().setText ("Mix", false);
    field->getTextEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.count == 1; }, 30000)) << "the text setter notifies always";
    field->getTextEditor().setText ("Mix Tape", false);
    field->getTextEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.count == 2; }, 30000));
    EXPECT_EQ (name.getString(), "Mix Tape");
}

TEST_F (PropertyEditors, EveryComponentIsEnabledExactlyWhileItsValueIs)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<PropertyEditor>()> editor;
        std::function<PropertyValue()> start;
        bool followsFromConstruction;
    };
    const Case cases[] = {
        { "box", [] { return std::make_unique<BoolPropertyEditor> ("Enable", false, false); }, [] { return PropertyValue (true); },
          false },
        { "text button", [] { return std::make_unique<BoolPropertyEditor> ("Enable", true, true); },
          [] { return PropertyValue (false); }, false },
        { "integer slider", [] { return std::make_unique<IntPropertyEditor> (0, 80, 7, 1.0); }, [] { return PropertyValue (7); },
          false },
        { "real slider", [] { return std::make_unique<DoublePropertyEditor> (-60.0, -10.0, 1.0); },
          [] { return PropertyValue (-40.0); }, false },
        { "plain text", [] { return std::make_unique<StringPropertyEditor>(); }, [] { return PropertyValue ("Mix"); }, true },
        { "text form", [] { return std::make_unique<DefaultPropertyEditor>(); }, [] { return PropertyValue (12); }, true },
        { "file", [] { return std::make_unique<FilePropertyEditor> ("", 0, "", "Browse"); },
          [] { return PropertyValue ("/music/samples"); }, true },
        { "list by index", [] { return std::make_unique<ListPropertyEditor> (juce::StringArray { "Beat", "Bar" }); },
          [] { return PropertyValue (1); }, true },
        { "list by text", [] { return std::make_unique<ListPropertyEditor> (juce::StringArray { "Beat", "Bar" }); },
          [] { return PropertyValue ("Bar"); }, true },
    };

    // The component and every control inside it (a child of a disabled component is disabled).
    const auto enabled = [] (const juce::Component& component) {
        bool all = component.isEnabled(), any = all;
        for (auto* child : component.getChildren())
        {
            all = all && child->isEnabled();
            any = any || child->isEnabled();
        }
        return all == any ? std::optional<bool> (all) : std::nullopt;
    };

    for (const auto& c : cases)
    {
        auto editor = c.editor();

        auto enabledValue = c.start();
        const auto fromEnabled = editor->createComponent (enabledValue);
        EXPECT_EQ (enabled (*fromEnabled), std::optional<bool> (true)) << c.what;

        auto value = c.start();
        value.setEnabled (false);
        CountingListener listener (value);
        const auto component = editor->createComponent (value);
        ASSERT_NE (dynamic_cast<PropertyComponent*> (component.get()), nullptr) << c.what;
        EXPECT_EQ (enabled (*component), std::optional<bool> (! c.followsFromConstruction))
            << c.what << ": the flag at construction";

        value.setEnabled (true);
        EXPECT_EQ (enabled (*component), std::optional<bool> (true)) << c.what;
        value.setEnabled (false);
        EXPECT_EQ (enabled (*component), std::optional<bool> (false)) << c.what;
        value.setEnabled (false);
        EXPECT_EQ (enabled (*component), std::optional<bool> (false)) << c.what;
        value.setEnabled (true);
        EXPECT_EQ (enabled (*component), std::optional<bool> (true)) << c.what;

        EXPECT_EQ (listener.count, 0) << c.what << ": the flag is no change of the value, and nothing was written";
        EXPECT_FALSE (value.differs (c.start())) << c.what;
    }
}

TEST_F (PropertyEditors, ACaptionIsFourteenPointBold)
{
    const SettingsLabel label ("Lead In", "Lead In:");
    EXPECT_EQ (label.getFont().getHeight(), 14.0f);
    EXPECT_TRUE (label.getFont().isBold());
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
}

} // namespace

#include "settings/PatternEditorTooltip.h"
#include "settings/SettingUpdater.h"

namespace
{

TEST_F (PropertyEditors, APatternTooltipSitsOnTheFieldsCornerWhileTheFieldHasTheFocus)
{
    PropertyValue pattern (juce::String ("%Y %m %D - "));
    juce::Component page;
    page.setBounds (100, 100, 500, 200);
    StringPropertyEditorComponent field (pattern, false);
    page.addAndMakeVisible (field);
    field.setBounds (40, 30, 200, 24);
    juce::TextButton other ("other");
    page.addAndMakeVisible (other);
    other.setBounds (40, 120, 80, 24);
    other.setWantsKeyboardFocus (true);
    page.setWantsKeyboardFocus (true);
    page.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    page.setVisible (true);
    page.toFront (true);

    PatternEditorTooltip tooltip (field.getTextEditor(), "%Y year, %m month");
    EXPECT_EQ (tooltip.getName(), "PatternEditorTooltip:%Y year, %m month");
    EXPECT_EQ (tooltip.getParentComponent(), nullptr);
    EXPECT_GT (tooltip.getWidth(), 14);

    field.getTextEditor().grabKeyboardFocus();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return tooltip.isVisible(); }, 30000));
    EXPECT_EQ (tooltip.getParentComponent(), &page) << "in the field's grandparent";
    EXPECT_EQ (tooltip.getPosition(), juce::Point<int> (240, 54)) << "the field's bottom-right corner";

    other.grabKeyboardFocus();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return tooltip.getParentComponent() == nullptr; }, 30000));
    EXPECT_FALSE (tooltip.isVisible());

    if (field.isCurrentlyModal (false))
        field.exitModalState (0);
}

TEST_F (PropertyEditors, TheSettingUpdaterWritesTheTextLaterAndOnlyWhenTheValueDiffers)
{
    PropertyValue value (7);
    CountingListener listener (value);
    PropertyValuePort property;
    pipes::StringPort text;
    SettingUpdater updater;
    EXPECT_EQ (updater.getName(), "SettingUpdater");

    property.setValue (&value);
    text.setValue ("7");
    updater.getPropertyInput().connectTo (property, true);
    updater.getTextInput().connectTo (text, true);
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (listener.count, 0) << "the same value";

    text.setValue ("12");
    EXPECT_EQ (value.getInt(), 7) << "not at once";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return value.getInt() == 12; }, 30000));
    EXPECT_EQ (listener.count, 1);

    text.setValue ("012");
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (listener.count, 1) << "parsed to the same value";
}

TEST_F (PropertyEditors, AnUpdatersPropertyInputGivenATextWritesNowhere)
{
    PropertyValue value (7);
    CountingListener listener (value);
    PropertyValuePort property;
    pipes::StringPort text;
    SettingUpdater updater;
    auto& input = updater.getPropertyInput();

    juce::String written;
    EXPECT_FALSE (input.getValueAsString (written)) << "designates no value yet";

    property.setValue (&value);
    text.setValue ("7");
    input.connectTo (property, true);
    updater.getTextInput().connectTo (text, true);
    zindo::test::runMessageLoopFor (100);
    ASSERT_TRUE (input.getValueAsString (written));
    EXPECT_EQ (written, "7") << "the designated value's text form";
    value.setDouble (0.5);
    ASSERT_TRUE (property.getValueAsString (written));
    EXPECT_EQ (written, "0.5");
    value.setInt (7);
    listener.count = 0;

    // A text cannot name a setting: the input designates a new empty value instead.
    ASSERT_TRUE (input.setValueAsString ("7", true));
    auto* fromText = input.getValue();
    ASSERT_NE (fromText, nullptr);
    EXPECT_NE (fromText, &value);
    EXPECT_FALSE (fromText->hasValue());
    ASSERT_TRUE (input.getValueAsString (written));
    EXPECT_EQ (written, "");

    text.setValue ("12");
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (value.getInt(), 7) << "the setting is left alone";
    EXPECT_EQ (listener.count, 0);
    EXPECT_FALSE (fromText->hasValue());

    ASSERT_TRUE (input.setValueAsString ("other", false));
    EXPECT_NE (input.getValue(), fromText) << "a new value for every text";
    EXPECT_FALSE (input.getValue()->hasValue());

    // The source's next change designates the setting again, and the text reaches it.
    property.setValue (&value);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return value.getInt() == 12; }, 30000));
    EXPECT_EQ (listener.count, 1);
}

} // namespace
