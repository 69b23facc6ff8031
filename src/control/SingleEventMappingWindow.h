#pragma once

#include "control/LiveMapping.h"
#include "mapping/PresetListModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{

/** The learn window of one control: a name field, the preset list with the chosen preset's
    options, the instance chooser (when the control has instances) and OK / Cancel. OK names
    the mapping, keeps the options shown and closes only when the engine's conflict question
    is answered yes; Cancel reverts the learn. Runs modally; message thread only. */
class SingleEventMappingWindow : public juce::AlertWindow,
                                 public mapping::MappingPresetListener,
                                 private juce::ComboBox::Listener,
                                 private juce::TextEditor::Listener
{
public:
    static constexpr int okResult = 1, cancelResult = 0;

    /** Takes the instance chooser (filled by the control centre; may be empty). */
    SingleEventMappingWindow (SingleEventLiveMappingEngine& engine, const juce::String& title, const juce::String& message,
                              std::unique_ptr<juce::ComboBox> instanceChoices);
    ~SingleEventMappingWindow() override;

    void presetSelected (mapping::MappingPresetNotifier*, mapping::MappingPreset* preset) override;

    void ok();
    void cancel();

    juce::TextEditor& getNameField() noexcept { return nameField; }
    juce::ListBox& getPresetList() noexcept { return presetList; }
    juce::ComboBox* getInstanceChooser() const noexcept { return instances.get(); }
    const juce::String& getMessageText() const noexcept { return messageText; }

    /** setMessage, remembered for getMessageText. */
    void showMessage (const juce::String& message);

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void userTriedToCloseWindow() override { cancel(); }

    SingleEventLiveMappingEngine& engine;
    mapping::PresetListModel* model;
    juce::TextEditor nameField;
    juce::ListBox presetList;
    mapping::PresetOptionsViewport options;
    std::unique_ptr<juce::ComboBox> instances;
    juce::String messageText;
};

} // namespace control
