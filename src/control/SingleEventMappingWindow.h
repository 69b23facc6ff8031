#pragma once

#include "control/LiveMapping.h"
#include "mapping/PresetListModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace control
{

/** The content of a single-event learn window, 450 by 450: the preset list, the chosen preset's
    options and the mapping's optional name, one under the other. It also holds the target
    device label and chooser, hidden and given no place. It does not own its children. */
class SingleEventMappingWindowComponent : public juce::Component
{
public:
    static constexpr int width = 450, height = 450;

    SingleEventMappingWindowComponent (mapping::PresetSelector& selector, mapping::PresetOptionsViewport& options,
                                       juce::Label& deviceLabel, ChannelChooser& chooser, juce::Label& nameLabel,
                                       juce::TextEditor& nameField);

    void resized() override;

private:
    mapping::PresetSelector& selector;
    mapping::PresetOptionsViewport& options;
    juce::Label& nameLabel;
    juce::TextEditor& nameField;
};

/** The learn window of one controller event for one control: what to do (or the event caught),
    the presets that suit the event, the chosen preset's options and the mapping's optional
    name. "OK" names the mapping and asks the engine to commit, which may ask about conflicts:
    the window closes only when it agrees. "Cancel" has the engine undo the learn.

    The engine is not owned and must outlive the window. Runs modally; message thread only. */
class SingleEventMappingWindow : public LiveMapperWindow,
                                 public mapping::MappingPresetListener,
                                 private juce::ComboBox::Listener,
                                 private juce::TextEditor::Listener
{
public:
    static constexpr int okResult = 0, cancelResult = 1;

    SingleEventMappingWindow (SingleEventLiveMappingEngine& engine, const juce::String& title, const juce::String& message,
                              const ChannelList& channels);
    ~SingleEventMappingWindow() override;

    /** Presses "OK" as a click would; false when the window stays open. */
    bool ok() { return pressButton (okResult); }
    void cancel() { pressButton (cancelResult); }

    bool buttonPressed (int result) override;

    void presetChanged (mapping::MappingPreset* preset) override;
    void presetOptionsChanged (mapping::MappingPreset* preset) override;

    juce::TextEditor& getNameField() noexcept { return *nameField; }
    juce::Label& getNameLabel() noexcept { return *nameLabel; }
    juce::ListBox& getPresetList() noexcept { return selector->getListBox(); }
    mapping::PresetSelector& getPresetSelector() noexcept { return *selector; }
    mapping::PresetOptionsViewport& getOptionsViewport() noexcept { return *options; }
    ChannelChooser& getChannelChooser() noexcept { return *chooser; }
    juce::Label& getDeviceLabel() noexcept { return *deviceLabel; }
    SingleEventMappingWindowComponent& getContent() noexcept { return *content; }
    const juce::String& getMessageText() const noexcept { return messageText; }

    /** setMessage, remembered for getMessageText. */
    void showMessage (const juce::String& message);

    void lookAndFeelChanged() override;

private:
    void showCurrentPreset();
    void comboBoxChanged (juce::ComboBox*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void userTriedToCloseWindow() override { cancel(); }

    SingleEventLiveMappingEngine& engine;
    mapping::PresetListModel* model;
    std::unique_ptr<ChannelChooser> chooser;
    std::unique_ptr<mapping::PresetOptionsViewport> options;
    std::unique_ptr<mapping::PresetSelector> selector;
    std::unique_ptr<juce::Label> deviceLabel;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::TextEditor> nameField;
    std::unique_ptr<SingleEventMappingWindowComponent> content;
    juce::String messageText;
};

} // namespace control
