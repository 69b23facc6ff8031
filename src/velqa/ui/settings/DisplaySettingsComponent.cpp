#include "velqa/ui/settings/DisplaySettingsComponent.h"

#include "maquillage/DataSource.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutManager.h"
#include "settings/PropertyEditor.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/Player.h"

namespace velqa
{

namespace
{
using Key = BrelvoxSettingsProvider::Key;

juce::String caption (const juce::String& text) { return TRANS (text) + TRANS (":"); }
} // namespace

//==================================================================================================
HistoryNodeNameEditor::HistoryNodeNameEditor (settings::SettingsManager& settingsStore)
    : store (settingsStore), label ("historyNodeNamePattern", {}), formatter (new vice::TimeFormatter())
{
    const auto stored = store.getProperty (patternSetting).getString();

    addAndMakeVisible (label);
    field.setMultiLine (false);
    field.setText (stored, false);
    addAndMakeVisible (field);
    example.setName ("example");
    example.setFont (juce::Font (10.0f, juce::Font::italic));
    addAndMakeVisible (example);
    tooltip = std::make_unique<settings::PatternEditorTooltip> (field, buildPatternHelp());

    // The last accepted pattern is the stored one until the first commit.
    formatter->time.setValue (juce::Time::getCurrentTime());
    formatter->pattern.setValue (stored);

    property.setValue (&store.getProperty (patternSetting));
    committed.setValue (stored);
    updater.getPropertyInput().connectTo (property, true);
    updater.getTextInput().connectTo (committed, true);

    field.addListener (this);
    field.addFocusListener (this);
    store.addListener (this);
    languageChanged (nullptr);
}

HistoryNodeNameEditor::~HistoryNodeNameEditor()
{
    store.removeListener (this);
    field.removeFocusListener (this);
    field.removeListener (this);
    detachTooltip();
    tooltip.reset();

    if (isCurrentlyModal (false))
        exitModalState (0);
}

void HistoryNodeNameEditor::detachTooltip()
{
    if (tooltip != nullptr)
        if (auto* holder = tooltip->getParentComponent())
            holder->removeChildComponent (tooltip.get());
}

juce::String HistoryNodeNameEditor::buildPatternHelp()
{
    static const char* const codes[][2] = {
        { "%c", "auto-format" },       { "%y", "year (short)" },       { "%Y", "year (long)" },
        { "%m", "month number" },      { "%b", "month name (short)" }, { "%B", "month name (long)" },
        { "%d", "day number" },        { "%a", "day name (short)" },   { "%A", "day name (long)" },
        { "%H", "hour in 24h format" }, { "%I", "hour in 12h format" }, { "%M", "minutes" },
        { "%S", "seconds" },
    };

    juce::StringArray lines;
    for (const auto& code : codes)
        lines.add (juce::String ("\"") + code[0] + "\"      : " + TRANS (code[1]));

    return TRANS ("Naming pattern uses current time and date") + TRANS (":") + "\n\n" + lines.joinIntoString ("\n");
}

juce::String HistoryNodeNameEditor::makeExampleText (const juce::String& storedPattern, juce::Time time)
{
    // A pattern that reached the settings another way than this editor is made safe first, as
    // the history does when it names a list.
    return TRANS ("Example") + TRANS (":") + " \"" + vmod::HistoryPlayerListener::makeListName (time, storedPattern) + "\"";
}

void HistoryNodeNameEditor::updateExample()
{
    const auto stored = store.getProperty (patternSetting).getString();
    example.setText (makeExampleText (stored, juce::Time::getCurrentTime()), juce::dontSendNotification);
    field.setText (stored, false);
}

void HistoryNodeNameEditor::moveFocusAway()
{
    juce::Component::unfocusAllComponents();
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isShowing())
        top->grabKeyboardFocus();
}

void HistoryNodeNameEditor::commit()
{
    formatter->time.setValue (juce::Time::getCurrentTime());
    formatter->pattern.setValue (field.getText());
    moveFocusAway();

    const auto safe = formatter->safePattern.getValue();
    field.setText (safe, false);
    committed.setValue (safe);
}

void HistoryNodeNameEditor::revert()
{
    moveFocusAway();
    field.setText (formatter->safePattern.getValue(), false);
}

void HistoryNodeNameEditor::textEditorReturnKeyPressed (juce::TextEditor&) { commit(); }
void HistoryNodeNameEditor::textEditorEscapeKeyPressed (juce::TextEditor&) { revert(); }

void HistoryNodeNameEditor::textEditorFocusGained (juce::TextEditor&)
{
    if (! isCurrentlyModal (false))
        enterModalState (false, nullptr, false);
}

void HistoryNodeNameEditor::textEditorFocusLost (juce::TextEditor&)
{
    // Only Return and a click elsewhere in the program commit: leaving for another application
    // keeps the typed text unsaved.
    if (isCurrentlyModal (false))
        exitModalState (0);
}

void HistoryNodeNameEditor::inputAttemptWhenModal() { commit(); }

void HistoryNodeNameEditor::settingChanged (settings::SettingsManager*, int key)
{
    if (key != patternSetting)
        return;

    // What the store holds now is what the updater compares against next time.
    committed.disableNotifications();
    committed.setValue (store.getProperty (patternSetting).getString());
    committed.enableNotifications();
    updateExample();
}

void HistoryNodeNameEditor::languageChanged (babylon::Localisation*)
{
    label.setText (caption ("History Node Naming Pattern"), juce::dontSendNotification);
    updateExample();
}

void HistoryNodeNameEditor::resized()
{
    const int width = getWidth();
    label.setBounds (0, 0, width - width / 3, 20);
    field.setBounds (width - width / 3, 0, width / 3, 20);
    example.setBounds (0, 20, width - width / 3, 20);
}

//==================================================================================================
DataSourcePropertyEditor::DataSourcePropertyEditor (settings::SettingsManager& settingsStore, const juce::String& sourceUri,
                                                    int settingKey)
    : juce::ComboBox (sourceUri + "setting editor"), store (settingsStore), uri (sourceUri), key (settingKey)
{
    if (auto* registry = maquillage::DataSourceRegistry::getInstance())
        source = registry->getDataSource (uri);

    if (source != nullptr)
        for (int i = 0; i < source->getNumItems(); ++i)
            addItem (source->getItemText (i), i + 1);

    addListener (this);
    // A new listener reads every setting once: the stored index gets selected.
    store.addListener (this);
    store.sendAllSettingsTo (*this);
}

DataSourcePropertyEditor::~DataSourcePropertyEditor()
{
    store.removeListener (this);
    removeListener (this);
}

void DataSourcePropertyEditor::settingChanged (settings::SettingsManager*, int changedKey)
{
    if (changedKey != key)
        return;

    const int index = store.getProperty (key).getInt();

    if (source != nullptr && index >= 0 && index < source->getNumItems())
        source->setSelected (index, true, true);

    if (index >= 0 && index < getNumItems())
        setSelectedItemIndex (index, juce::sendNotificationSync);
    else
        setSelectedId (0, juce::dontSendNotification);
}

void DataSourcePropertyEditor::comboBoxChanged (juce::ComboBox*)
{
    if (const int index = getSelectedItemIndex(); index >= 0 && store.getProperty (key).getInt() != index)
        store.setProperty (key, settings::PropertyValue (index));
}

//==================================================================================================
DisplaySettingsComponent::DisplaySettingsComponent (settings::SettingsManager& settingsStore)
    : store (settingsStore), locatorLabel ("Minimize locators", {}), samplerLabel ("Extend Samplers", {})
{
    rows.reserve (14);

    auto* localisation = babylon::Localisation::getInstance();
    addRow ("languageLabel", "Language", std::make_unique<babylon::LanguageSelector> (*localisation));

    settings::BoolPropertyEditor toggles;
    addRow ("showBeatGridLabel", "Show Beatgrids", toggles.createComponent (store.getProperty (Key::showBeatGrid)));
    addRow ("showTooltipsLabel", "Show Tooltips", toggles.createComponent (store.getProperty (Key::showTooltips)));
    addRow ("fxsDualParameters", "Use bidimensional Fx", toggles.createComponent (store.getProperty (Key::fxTweakDepth)));

    auto& alarm = addRow ("endOfTrackAlarmLabel", "End of track alarm",
                          settings::IntPropertyEditor (0, 60, 30, 1.0).createComponent (store.getProperty (endOfTrackAlarmSetting)));
    alarmSlider = dynamic_cast<juce::Slider*> (alarm.editor.get());
    if (alarmSlider != nullptr)
        alarmSlider->setTextBoxIsEditable (false);

    const bool layoutKnown = store.hasProperty (MaquillageLayoutSettings::layoutSetting);
    auto* layout = layoutKnown ? MaquillageLayoutSettings::getInstance (&store) : nullptr;
    minimizedLocator.setName ("minimizedLocator");
    minimizedSampler.setName ("minimizedSampler");
    minimizedLocator.setToggleState (layout != nullptr && ! layout->hasFlag (MaquillageLayoutSettings::extendedLocatorLines),
                                     juce::dontSendNotification);
    minimizedSampler.setToggleState (layout != nullptr && ! layout->hasFlag (MaquillageLayoutSettings::extendedSamplerLine),
                                     juce::dontSendNotification);
    addAndMakeVisible (locatorLabel);
    addAndMakeVisible (minimizedLocator);
    addAndMakeVisible (samplerLabel);
    addAndMakeVisible (minimizedSampler);

    patternEditor = std::make_unique<HistoryNodeNameEditor> (store);
    patternEditor->setName ("historyNodeNamePattern");
    addAndMakeVisible (*patternEditor);

    addRow ("keyNotationLabel", "Key Notation",
            settings::ListPropertyEditor ({ "Classic", "Harmonic" }).createComponent (store.getProperty (keyNotationSetting)));
    auto& text = addRow ("textHeightLabel", "Collection text size",
                         settings::IntPropertyEditor (12, 32, 19, 1.0).createComponent (store.getProperty (textHeightSetting)));
    if (auto* slider = dynamic_cast<juce::Slider*> (text.editor.get()))
        slider->setTextBoxIsEditable (false);

    addRow ("waveformsColoursLabel", "Waveforms colours",
            std::make_unique<DataSourcePropertyEditor> (store, waveformTypesUri, wavesColoursSetting));
    addRow ("peakViewMarkersLabel", "Peak View Markers",
            settings::ListPropertyEditor ({ "64 beats", "32 beats", "16 beats", "minutes", "  none  " })
                .createComponent (store.getProperty (Key::peakViewMarkers)));
    addRow ("LoopMarkers", "Loop display",
            settings::ListPropertyEditor ({ "Block", "Triangle" }).createComponent (store.getProperty (Key::loopDisplay)));
    addRow ("LocatorColours", "Locator colors",
            settings::ListPropertyEditor ({ "White", "Multicolor" }).createComponent (store.getProperty (Key::locatorColors)));

    minimizedLocator.addListener (this);
    minimizedSampler.addListener (this);
    languageChanged (nullptr);
}

DisplaySettingsComponent::~DisplaySettingsComponent()
{
    minimizedLocator.removeListener (this);
    minimizedSampler.removeListener (this);
    // The tooltip belongs to the pattern editor, whoever shows it.
    if (patternEditor != nullptr)
        patternEditor->detachTooltip();
    rows.clear();
    patternEditor.reset();
}

DisplaySettingsComponent::Row& DisplaySettingsComponent::addRow (const juce::String& labelName, const juce::String& text,
                                                                std::unique_ptr<juce::Component> editor)
{
    auto& row = rows.emplace_back();
    row.label = std::make_unique<settings::SettingsLabel> (labelName, juce::String());
    row.text = text;
    row.editor = std::move (editor);
    addAndMakeVisible (*row.label);
    if (row.editor != nullptr)
        addAndMakeVisible (*row.editor);
    return row;
}

void DisplaySettingsComponent::languageChanged (babylon::Localisation*)
{
    for (auto& row : rows)
        row.label->setText (caption (row.text), juce::dontSendNotification);

    locatorLabel.setText (caption ("Only display 4 locators in Players"), juce::dontSendNotification);
    samplerLabel.setText (caption ("Only display 4 pads in Samplers (where possible)"), juce::dontSendNotification);

    if (alarmSlider != nullptr)
        alarmSlider->setTextValueSuffix (" " + TRANS ("seconds"));

    patternEditor->getTooltip().setTooltipText (HistoryNodeNameEditor::buildPatternHelp());
    resized();
    repaint();
}

void DisplaySettingsComponent::buttonClicked (juce::Button* button)
{
    int flag = 0;
    const char* script = nullptr;

    if (button == &minimizedLocator)
    {
        flag = MaquillageLayoutSettings::extendedLocatorLines;
        script = locatorsScript;
    }
    else if (button == &minimizedSampler)
    {
        flag = MaquillageLayoutSettings::extendedSamplerLine;
        script = samplersScript;
    }
    else
    {
        return;
    }

    // Fixed script texts only: no setting text ever goes into a script.
    if (auto* skin = maquillage::LayoutManager::getInstance())
        skin->executeScript (script);

    if (auto* layout = MaquillageLayoutSettings::getInstance (&store))
        layout->setFlag (flag, ! button->getToggleState());
}

void DisplaySettingsComponent::resized()
{
    const int width = getWidth(), w = width - 20, right = width - 10;

    enum Kind
    {
        toggle,
        selector,
        field,
        layoutToggle
    };

    // Rows by the order they are built: language, beat grids, tooltips, effects, alarm, then the
    // rows after the pattern editor.
    const struct
    {
        int top, labelWidth;
        Kind kind;
    } places[] = {
        { 55, w * 3 / 4, selector },  { 85, w * 3 / 4, toggle },   { 115, w * 3 / 4, toggle },
        { 25, w * 3 / 4, toggle },    { 145, w / 2, field },       { 283, w * 3 / 4, field },
        { 313, w / 2, field },        { 373, w / 2, field },       { 343, w / 2, field },
        { 403, w / 2, field },        { 433, w / 2, field },
    };

    for (size_t i = 0; i < rows.size() && i < std::size (places); ++i)
    {
        const auto& place = places[i];
        rows[i].label->setBounds (10, place.top, place.labelWidth, 20);

        if (rows[i].editor == nullptr)
            continue;

        switch (place.kind)
        {
            case toggle: rows[i].editor->setBounds (right - 20, place.top - 4, 20, 20); break;
            case selector: rows[i].editor->setBounds (right - w / 3, place.top - 4, w / 3, 18); break;
            default: rows[i].editor->setBounds (right - w / 3, place.top, w / 3, 18); break;
        }
    }

    const int layoutLabelWidth = juce::roundToInt (w * 0.7);
    locatorLabel.setBounds (10, 179, layoutLabelWidth, 20);
    minimizedLocator.setBounds (right - 20, 179, 20, 20);
    samplerLabel.setBounds (10, 213, layoutLabelWidth, 20);
    minimizedSampler.setBounds (right - 20, 213, 20, 20);
    patternEditor->setBounds (10, 243, w, 40);
}

} // namespace velqa
