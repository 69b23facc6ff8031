#include "control/SingleEventMappingWindow.h"

namespace control
{

SingleEventMappingWindow::SingleEventMappingWindow (SingleEventLiveMappingEngine& learnEngine, const juce::String& title,
                                                    const juce::String& message, std::unique_ptr<juce::ComboBox> instanceChoices)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon),
      engine (learnEngine),
      model (learnEngine.getAdapter().getPresetListModel()),
      presetList ("presets"),
      instances (std::move (instanceChoices)),
      messageText (message)
{
    setName (title);
    setWantsKeyboardFocus (true);

    nameField.setName ("name");
    nameField.setTextToShowWhenEmpty (juce::translate ("Name"), juce::Colours::grey);
    nameField.setSize (300, 24);
    nameField.addListener (this);
    addCustomComponent (&nameField);

    presetList.setRowHeight (20);
    presetList.setSize (300, 120);
    addCustomComponent (&presetList);

    options.setSize (300, 160);
    addCustomComponent (&options);

    if (model != nullptr)
    {
        model->setListBox (&presetList);
        model->setOptionsViewport (&options);
        model->addListener (this);
    }

    if (instances != nullptr && instances->getNumItems() > 0)
    {
        instances->setSize (300, 24);
        instances->addListener (this);
        addCustomComponent (instances.get());
    }

    addButton (juce::translate ("OK"), okResult);
    addButton (juce::translate ("Cancel"), cancelResult);

    // The buttons go through the engine instead of closing the window straight away.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->onClick = [this, result = button->getCommandID()] { result == okResult ? ok() : cancel(); };
}

SingleEventMappingWindow::~SingleEventMappingWindow()
{
    if (model != nullptr)
    {
        model->removeListener (this);
        model->setOptionsViewport (nullptr);
        model->setListBox (nullptr);
    }
    presetList.setModel (nullptr);

    // The custom components are members: take them out before they go.
    while (getNumCustomComponents() > 0)
        removeCustomComponent (0);
}

void SingleEventMappingWindow::showMessage (const juce::String& message)
{
    messageText = message;
    setMessage (message);
}

void SingleEventMappingWindow::presetSelected (mapping::MappingPresetNotifier*, mapping::MappingPreset*)
{
    engine.applyPreset();
}

void SingleEventMappingWindow::ok()
{
    engine.setName (nameField.getText());
    // Option values edited since the preset was chosen.
    engine.applyPreset();

    if (engine.confirmConflicts())
        exitModalState (okResult);
}

void SingleEventMappingWindow::cancel()
{
    engine.revert();
    exitModalState (cancelResult);
}

void SingleEventMappingWindow::comboBoxChanged (juce::ComboBox* box)
{
    if (box == instances.get() && box->getSelectedId() > 0)
        engine.setInstance (static_cast<std::uint8_t> (box->getSelectedId() - 1));
}

void SingleEventMappingWindow::textEditorTextChanged (juce::TextEditor& editor)
{
    engine.setName (editor.getText());
}

} // namespace control
