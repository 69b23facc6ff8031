#pragma once

#include "babylon/Localisation.h"
#include "settings/PatternEditorTooltip.h"
#include "settings/PropertyComponents.h"
#include "settings/PropertyEditor.h"
#include "settings/SettingsListener.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/ui/widgets/VelqaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The "Recording" page: which inputs are recorded, the folder, the audio format and its
    quality (OGG only), the file-naming pattern with its help and the file name it would give
    now, and the automatic start. While the recorder records, the whole page is disabled; while
    the format is not open to the user (video recording) a notice covers the format rows and the
    master mix cannot be chosen. Message thread only. Not copyable. */
class RecSettingsComponent : public juce::Component,
                             private settings::SettingsListener,
                             private juce::Button::Listener,
                             private babylon::LocalisationListener,
                             private RecorderListener
{
public:
    static constexpr int numInputs = 6;

    /** The store must hold the recording settings and outlive the page. The recorder is the
        program's when there is one. */
    explicit RecSettingsComponent (settings::SettingsManager& store, Recorder* recorder = Recorder::getInstance());
    ~RecSettingsComponent() override;

    /** The recording formats in the order of the "recAudioFormat" setting: "WAV", "AIFF",
        "OGG", "FLAC". */
    static juce::StringArray getFormatNames();

    /** "Naming pattern uses current time and date:", a blank line, then one line per token:
        the long token in quotes padded to 16 characters, ": ", the description and
        " (or "<short token>")". */
    static juce::String buildPatternHelp();

    /** The file name (no folder) the current settings give for a recording started now. */
    juce::String getExampleFileName();

    VelqaButton& getInputButton (int index) noexcept { return *inputs[static_cast<size_t> (index)]; }
    juce::Label& getExampleLabel() noexcept { return exampleLabel; }
    juce::Label& getDisabledFeedbackLabel() noexcept { return disabledFeedback; }
    juce::Component* getFormatEditor() noexcept { return formatEditor.get(); }
    juce::Component* getQualityEditor() noexcept { return qualityEditor.get(); }
    juce::Component* getFolderEditor() noexcept { return folderEditor.get(); }
    juce::Component* getPatternEditor() noexcept { return patternEditor.get(); }
    juce::Component* getAutoStartEditor() noexcept { return autoStartEditor.get(); }
    settings::SettingsLabel& getQualityLabel() noexcept { return qualityLabel; }

    void resized() override;

    /** The recorder's news (also called by the page itself with the recorder's state). */
    void recorderStateChanged (const RecorderState& state) override;

private:
    void settingChanged (settings::SettingsManager*, int key) override;
    void buttonClicked (juce::Button*) override;
    void languageChanged (babylon::Localisation*) override;
    void applyRecordingState();
    void setExampleText (bool afterChange);
    void makeFolderEditor();

    settings::SettingsManager& store;
    Recorder* recorder;
    bool recording = false;

    settings::FilePropertyEditor folder;
    settings::ListPropertyEditor format;
    settings::IntPropertyEditor quality;
    settings::StringPropertyEditor pattern;
    settings::BoolPropertyEditor autoStart;
    std::unique_ptr<juce::Component> folderEditor, formatEditor, qualityEditor, patternEditor, autoStartEditor;

    std::array<std::unique_ptr<VelqaButton>, numInputs> inputs;
    settings::SettingsLabel inputLabel, folderLabel, formatLabel, qualityLabel, patternLabel, exampleLabel, autoStartLabel;
    std::unique_ptr<settings::PatternEditorTooltip> patternHelp;
    juce::Label disabledFeedback;

    juce::String exampleFileName;
    bool exampleOutOfDate = true;

    JUCE_DECLARE_NON_COPYABLE (RecSettingsComponent)
};

} // namespace velqa
