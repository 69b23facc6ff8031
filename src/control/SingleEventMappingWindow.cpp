#include "control/SingleEventMappingWindow.h"

namespace control
{

SingleEventMappingWindowComponent::SingleEventMappingWindowComponent (mapping::PresetSelector& presetSelector,
                                                                      mapping::PresetOptionsViewport& presetOptions,
                                                                      juce::Label& deviceLabel, ChannelChooser& chooser,
                                                                      juce::Label& label, juce::TextEditor& field)
    : selector (presetSelector), options (presetOptions), nameLabel (label), nameField (field)
{
    addAndMakeVisible (selector);
    addAndMakeVisible (options);
    // Made for the target device, never shown.
    addChildComponent (deviceLabel);
    addChildComponent (chooser);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (nameField);

    for (juce::Component* child : { static_cast<juce::Component*> (&selector), static_cast<juce::Component*> (&options),
                                    static_cast<juce::Component*> (&deviceLabel), static_cast<juce::Component*> (&chooser),
                                    static_cast<juce::Component*> (&nameLabel) })
        child->setWantsKeyboardFocus (false);
}

void SingleEventMappingWindowComponent::resized()
{
    const int w = getWidth();
    selector.setBounds (0, 0, w, 150);
    options.setBounds (0, 160, w, 220);
    nameLabel.setBounds (0, 390, w, 20);
    nameField.setBounds (0, 410, w, 20);
}

//==============================================================================
SingleEventMappingWindow::SingleEventMappingWindow (SingleEventLiveMappingEngine& learnEngine, const juce::String& title,
                                                    const juce::String& message, const ChannelList& channels)
    : LiveMapperWindow (title, message), engine (learnEngine), model (learnEngine.getPresetListModel()),
      messageText (message)
{
    jassert (model != nullptr);

    chooser = std::make_unique<ChannelChooser>();
    options = std::make_unique<mapping::PresetOptionsViewport>();
    options->addListener (this);
    model->addListener (this);
    selector = std::make_unique<mapping::PresetSelector> (*model);

    deviceLabel = std::make_unique<juce::Label> ("DeviceChannelLabel", "Target Device");
    chooser->setChannelList (channels);
    chooser->addListener (this);

    nameLabel = std::make_unique<juce::Label> ("NameLabel", juce::translate ("Optional name"));
    nameField = std::make_unique<juce::TextEditor>();
    nameField->addListener (this);
    nameField->setText (engine.getName(), juce::dontSendNotification);

    content = std::make_unique<SingleEventMappingWindowComponent> (*selector, *options, *deviceLabel, *chooser, *nameLabel,
                                                                   *nameField);
    content->setSize (SingleEventMappingWindowComponent::width, SingleEventMappingWindowComponent::height);
    addCustomComponent (content.get());

    // No shortcut keys: Return and Escape belong to the name field.
    addResultButton (juce::translate ("OK"), okResult);
    addResultButton (juce::translate ("Cancel"), cancelResult);

    showCurrentPreset();
}

SingleEventMappingWindow::~SingleEventMappingWindow()
{
    chooser->removeListener (this);
    nameField->removeListener (this);
    model->removeListener (this);
    options->removeListener (this);

    while (getNumCustomComponents() > 0)
        removeCustomComponent (0);

    chooser.reset();
    deviceLabel.reset();
    content.reset();
    options.reset();
    selector.reset();
    nameLabel.reset();
    nameField.reset();
}

void SingleEventMappingWindow::showMessage (const juce::String& message)
{
    messageText = message;
    setMessage (message);
}

bool SingleEventMappingWindow::buttonPressed (int result)
{
    if (result == cancelResult)
        return engine.cancel();

    if (result == okResult)
    {
        // The typed name counts even when Return was never pressed.
        engine.setName (nameField->getText());
        return engine.commit();
    }

    return false;
}

void SingleEventMappingWindow::showCurrentPreset()
{
    auto* preset = model->getCurrentPreset();
    options->getOptionsEditor().setPreset (preset);
    engine.setPreset (preset);
}

void SingleEventMappingWindow::presetChanged (mapping::MappingPreset*)
{
    showCurrentPreset();
}

void SingleEventMappingWindow::presetOptionsChanged (mapping::MappingPreset*)
{
    showCurrentPreset();
}

void SingleEventMappingWindow::comboBoxChanged (juce::ComboBox* box)
{
    if (box == chooser.get())
        engine.setChannel (static_cast<std::uint8_t> (chooser->getSelectedChannel()));
}

void SingleEventMappingWindow::textEditorReturnKeyPressed (juce::TextEditor& field)
{
    engine.setName (field.getText());
}

void SingleEventMappingWindow::textEditorFocusLost (juce::TextEditor& field)
{
    engine.setName (field.getText());
}

void SingleEventMappingWindow::textEditorEscapeKeyPressed (juce::TextEditor& field)
{
    field.setText (engine.getName(), juce::dontSendNotification);
}

void SingleEventMappingWindow::lookAndFeelChanged()
{
    LiveMapperWindow::lookAndFeelChanged();
    if (nameField != nullptr)
        nameField->applyFontToAllText (nameField->getFont());
}

} // namespace control
