#pragma once

#include "babylon/LanguageSelector.h"
#include "babylon/Localisation.h"
#include "pipes/Ports.h"
#include "settings/PatternEditorTooltip.h"
#include "settings/PropertyComponents.h"
#include "settings/PropertyValuePort.h"
#include "settings/SettingUpdater.h"
#include "settings/SettingsListener.h"
#include "vice/TimeFormatter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace settings
{
class SettingsManager;
}

namespace maquillage
{
class DataSourceBase;
}

namespace velqa
{

/** The editor of "History Naming Pattern": its caption, a one-line field, the help of the
    pattern's codes beside the field while it has the focus, and under the caption the name a
    history list made now would get ("Example: "…"").

    Return, or a click anywhere else while the field has the focus, makes the typed pattern safe
    (vice::TimeFormatter) and stores it a moment later, on the message thread, when it differs
    from the stored one; Escape shows the pattern this editor last accepted again and stores
    nothing, as does any other loss of the focus. A change of the setting from elsewhere shows
    in the field and the example. Message thread only. Not copyable. */
class HistoryNodeNameEditor : public juce::Component,
                              private juce::TextEditor::Listener,
                              private settings::FocusTextEditor::FocusListener,
                              private settings::SettingsListener,
                              private babylon::LocalisationListener
{
public:
    /** The setting's key: "History Naming Pattern", declared by the collection's settings. */
    static constexpr int patternSetting = 0x5005;

    /** The store must hold patternSetting and outlive the editor. */
    explicit HistoryNodeNameEditor (settings::SettingsManager& store);
    ~HistoryNodeNameEditor() override;

    settings::FocusTextEditor& getTextEditor() noexcept { return field; }
    juce::Label& getExampleLabel() noexcept { return example; }
    settings::SettingsLabel& getLabel() noexcept { return label; }
    settings::PatternEditorTooltip& getTooltip() noexcept { return *tooltip; }
    /** Takes the tooltip off whatever component shows it (the page, before it deletes its
        children). */
    void detachTooltip();

    /** The help of the codes: "Naming pattern uses current time and date:", a blank line, then
        one line per code ("\"%c\"      : auto-format" …). */
    static juce::String buildPatternHelp();
    /** "Example: "<the stored pattern, made safe, formatted at the time>"". */
    static juce::String makeExampleText (const juce::String& storedPattern, juce::Time time);

    /** Return in the field, or a click elsewhere while modal. */
    void commit();
    /** Escape. */
    void revert();

    void resized() override;
    void inputAttemptWhenModal() override;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void textEditorFocusGained (juce::TextEditor&) override;
    void settingChanged (settings::SettingsManager*, int key) override;
    void languageChanged (babylon::Localisation*) override;
    void updateExample();
    void moveFocusAway();

    settings::SettingsManager& store;
    settings::SettingsLabel label;
    settings::FocusTextEditor field;
    juce::Label example;
    std::unique_ptr<settings::PatternEditorTooltip> tooltip;
    core::Ref<vice::TimeFormatter> formatter;
    // The updater writes what reaches `committed` into the setting `property` designates.
    settings::PropertyValuePort property;
    pipes::StringPort committed;
    settings::SettingUpdater updater;

    JUCE_DECLARE_NON_COPYABLE (HistoryNodeNameEditor)
};

/** A list of the items of a skin data source (their "default" texts) editing an integer setting:
    the index of the chosen item, which is also selected in the data source. The items are read
    once, when the list is made. Named the URI followed by "setting editor". Message thread only.
    Not copyable. */
class DataSourcePropertyEditor : public juce::ComboBox,
                                 private juce::ComboBox::Listener,
                                 private settings::SettingsListener
{
public:
    /** The data source is the registry's (an empty one is made when none is registered yet). */
    DataSourcePropertyEditor (settings::SettingsManager& store, const juce::String& uri, int settingKey);
    ~DataSourcePropertyEditor() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void settingChanged (settings::SettingsManager*, int key) override;

    settings::SettingsManager& store;
    juce::String uri;
    maquillage::DataSourceBase* source = nullptr;
    int key;

    JUCE_DECLARE_NON_COPYABLE (DataSourcePropertyEditor)
};

/** The "Display" page: language, beat grids, tooltips, bidimensional effects, the end-of-track
    alarm, the compact locator and sampler layouts of the skin, the history naming pattern, the
    key notation, the collection text size, the waveform markers and colours, and the look of
    loops and locators. Every row but the two layout toggles is a standard editor bound to its
    setting; the toggles run the skin's fixed scripts and record the layout flag. Message thread
    only. Not copyable. */
class DisplaySettingsComponent : public juce::Component,
                                 private babylon::LocalisationListener,
                                 private juce::Button::Listener
{
public:
    static constexpr int endOfTrackAlarmSetting = static_cast<int> (0xff020015);
    static constexpr int wavesColoursSetting = static_cast<int> (0xff020091);
    static constexpr int keyNotationSetting = 0x3000;
    static constexpr int textHeightSetting = 0x3001;
    static constexpr const char* waveformTypesUri = "data://player/waveformTypes";
    static constexpr const char* locatorsScript = "toggleLocatorsExtension();";
    static constexpr const char* samplersScript = "toggleSamplersExtension();";

    explicit DisplaySettingsComponent (settings::SettingsManager& store);
    ~DisplaySettingsComponent() override;

    juce::ToggleButton& getLocatorToggle() noexcept { return minimizedLocator; }
    juce::ToggleButton& getSamplerToggle() noexcept { return minimizedSampler; }
    HistoryNodeNameEditor& getPatternEditor() noexcept { return *patternEditor; }

    void resized() override;

private:
    void languageChanged (babylon::Localisation*) override;
    void buttonClicked (juce::Button*) override;

    struct Row
    {
        std::unique_ptr<settings::SettingsLabel> label;
        juce::String text;
        std::unique_ptr<juce::Component> editor;
    };

    Row& addRow (const juce::String& labelName, const juce::String& text, std::unique_ptr<juce::Component> editor);

    settings::SettingsManager& store;
    std::vector<Row> rows;
    juce::ToggleButton minimizedLocator, minimizedSampler;
    settings::SettingsLabel locatorLabel, samplerLabel;
    std::unique_ptr<HistoryNodeNameEditor> patternEditor;
    juce::Slider* alarmSlider = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DisplaySettingsComponent)
};

} // namespace velqa
