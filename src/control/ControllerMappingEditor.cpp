#include "control/ControllerMappingEditor.h"

#include "control/ControllerListBox.h"
#include "control/ControllerToolbar.h"
#include "control/EventMappingEditor.h"

namespace control
{

namespace
{
const juce::BorderSize<int> frameInsets { 16, 6, 4, 6 };
} // namespace

ControllerMappingEditor::ControllerMappingEditor (ControllerList& controllers)
    : list (controllers),
      eventEditor (new EventMappingEditor()),
      mappingsFrame (std::make_unique<vice::Frame> (eventEditor, "Mappings", frameInsets)),
      controllersEditor (new ControllersEditor (controllers)),
      controllerFrame (std::make_unique<vice::Frame> (controllersEditor, "Controller", frameInsets))
{
    addAndMakeVisible (*controllerFrame);
    addAndMakeVisible (*mappingsFrame);
    controllersEditor->getListBox().addChangeListener (this);

    layout.addItem (controllerFrame.get(), controllerFrameWidth);
    layout.addItem (mappingsFrame.get(), -1);
    languageChanged (nullptr);
}

ControllerMappingEditor::~ControllerMappingEditor()
{
    controllersEditor->getListBox().removeChangeListener (this);
    controllersEditor->getToolbar().setMapping (nullptr);
    eventEditor->setControllerMapping (nullptr);
    if (mapping != nullptr)
        mapping->removeListener (this);
    mapping = nullptr;
    layout.clear();
}

void ControllerMappingEditor::setEdited (ControllerMapping* newMapping)
{
    core::Ref<ControllerMapping> keep (newMapping);
    if (mapping != nullptr)
        mapping->removeListener (this);
    mapping = keep;

    if (mapping != nullptr)
    {
        if (auto controller = mapping->getController())
            controllersEditor->getListBox().selectController (controller.get());
        mapping->addListener (this);
    }

    eventEditor->setControllerMapping (mapping.get());
    controllersEditor->getToolbar().setMapping (mapping.get());
}

void ControllerMappingEditor::controllerChanged (ControllerMapping*, core::Ref<Controller> controller)
{
    controllersEditor->getListBox().selectController (controller.get());
    eventEditor->setControllerMapping (mapping.get());
}

void ControllerMappingEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (mapping == nullptr)
        return;

    auto& box = controllersEditor->getListBox();
    mapping->setForced (box.getControllerModel().wasRowClicked());
    core::Ref<ControllerMapping> keep (mapping);
    keep->setController (box.getSelectedController());
}

void ControllerMappingEditor::languageChanged (babylon::Localisation*)
{
    mappingsFrame->setTitle (juce::translate ("Mappings"));
    controllerFrame->setTitle (juce::translate ("Controller"));
}

void ControllerMappingEditor::resized()
{
    layout.layout (getLocalBounds());
}

} // namespace control
