#include "midi/MidiControllerMappingEditor.h"

#include "control/Controller.h"
#include "midi/MidiControllerList.h"

namespace midi
{

namespace
{
const juce::BorderSize<int> frameInsets { 16, 6, 4, 6 };

/** The program's MIDI controllers, or an empty list before they are registered. */
control::ControllerList& midiControllers()
{
    if (auto* list = getControllerList())
        return *list;
    static MidiControllerList none;
    return none;
}
} // namespace

MidiControllerMappingEditor::MidiControllerMappingEditor()
    : generalEditor (std::make_unique<control::ControllerMappingEditor> (midiControllers())),
      status (std::make_unique<MidiControllerStatus>()),
      takeOver (std::make_unique<MidiControllerTakeOverTriggers>()),
      row (new vice::HorizontalLayoutManager()),
      // The frames show the chips but do not own them: they are taken out before the frames go.
      deviceFrame (std::make_unique<vice::Frame> (status.get(), "Device", frameInsets)),
      takeOverFrame (std::make_unique<vice::Frame> (takeOver.get(), "Take-Over Batch", frameInsets))
{
    addAndMakeVisible (*deviceFrame);
    addAndMakeVisible (*takeOverFrame);
    addAndMakeVisible (*generalEditor);

    verticalLayout.addLayout (row, rowHeight);
    verticalLayout.addItem (generalEditor.get(), -1);

    takeOver->setLocked (true);
    status->setStates (false, false, false, true);
}

MidiControllerMappingEditor::~MidiControllerMappingEditor()
{
    detach();
    deviceFrame->removeChildComponent (status.get());
    takeOverFrame->removeChildComponent (takeOver.get());
    verticalLayout.clear();
}

void MidiControllerMappingEditor::detach()
{
    if (mapping == nullptr)
        return;

    mapping->removeListener (this);
    status->getMidiInPin().disconnect (&mapping->getInputEnablingPin());
    status->getMidiOutPin().disconnect (&mapping->getOutputEnablingPin());
    status->getHiResPin().disconnect (&mapping->getHiResPin());
    mapping->getPlugStatePin().disconnect (&status->getPluggedPin());
    takeOver->getNoTakeOverPin().disconnect (&mapping->getNoTakeOverPin());
    takeOver->getAllTakeOverPin().disconnect (&mapping->getAllTakeOverPin());
    mapping->getHiResPin().removeListener (this);
    generalEditor->setEdited (nullptr);
    mapping = nullptr;
}

void MidiControllerMappingEditor::setEdited (MidiControllerMapping* newMapping)
{
    if (newMapping == mapping.get())
        return;

    detach();
    mapping = newMapping;

    if (mapping == nullptr)
    {
        status->getPluggedPin().setValue (false);
        status->setStates (false, false, false, true);
        takeOver->setLocked (true);
        return;
    }

    mapping->addListener (this);
    status->getMidiInPin().connect (&mapping->getInputEnablingPin());
    status->getMidiOutPin().connect (&mapping->getOutputEnablingPin());
    status->getHiResPin().connect (&mapping->getHiResPin());
    mapping->getPlugStatePin().connect (&status->getPluggedPin());
    takeOver->getNoTakeOverPin().connect (&mapping->getNoTakeOverPin());
    takeOver->getAllTakeOverPin().connect (&mapping->getAllTakeOverPin());
    mapping->getHiResPin().addListener (this);

    status->getPluggedPin().setValue (mapping->getPlugStatePin().getValue());
    showStates();
    takeOver->setLocked (isLocked());
    generalEditor->setEdited (mapping.get());
}

bool MidiControllerMappingEditor::isLocked() const
{
    const auto controller = mapping != nullptr ? mapping->getController() : nullptr;
    return controller == nullptr || controller->isBuiltin();
}

void MidiControllerMappingEditor::showStates()
{
    status->setStates (mapping->getInputEnablingPin().getValue(), mapping->getOutputEnablingPin().getValue(),
                       mapping->getHiResPin().getValue(), isLocked());
}

void MidiControllerMappingEditor::resized()
{
    row->clear();
    row->addItem (deviceFrame.get(), getWidth() * 31 / 48);
    row->addItem (takeOverFrame.get(), -1);
    verticalLayout.layout (getLocalBounds());
}

void MidiControllerMappingEditor::chipPinChanged (mapping::ChipPin* pin)
{
    if (mapping != nullptr && pin == &mapping->getHiResPin())
        status->getHiResFeedbackPin().setValue (mapping->getHiResPin().getValue());
}

void MidiControllerMappingEditor::languageChanged (babylon::Localisation*)
{
    deviceFrame->setTitle (juce::translate ("Device"));
    takeOverFrame->setTitle (juce::translate ("Take-Over"));
}

void MidiControllerMappingEditor::controllerChanged (control::ControllerMapping*, core::Ref<control::Controller>)
{
    if (mapping == nullptr)
        return;

    showStates();
    takeOver->setLocked (isLocked());
}

} // namespace midi
