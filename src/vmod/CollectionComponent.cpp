#include "vmod/CollectionComponent.h"

#include "control/ControlDescription.h"
#include "core/ProcessSingleton.h"

namespace vmod
{

namespace
{
constinit core::ProcessSingleton<TracksRackBrowsableContainer> tracksRack;
const juce::String tracksRackName ("Tracks Rack");
} // namespace

InfoPane::InfoPane()
{
    setName ("InfoPane");
}

InfoToolButton::InfoToolButton (InfoPane& paneToToggle) : juce::ToggleButton ("Info"), pane (paneToToggle)
{
    setComponentID (juce::String (toolId));
    setToggleState (pane.isVisible(), juce::dontSendNotification);
}

void InfoToolButton::clicked()
{
    juce::ToggleButton::clicked();
    pane.setVisible (getToggleState());
}

//==============================================================================
ToolDock::ToolDock()
{
    addChildComponent (infoPane);
    addAndMakeVisible (infoButton);
}

void ToolDock::resized()
{
    auto area = getLocalBounds();
    infoButton.setBounds (area.removeFromTop (24));
    infoPane.setBounds (area);
}

//==============================================================================
TracksRackBrowsableContainer::TracksRackBrowsableContainer()
{
    setOwnerInfo (CollectionComponent::trackerFamily, 1, tracksRackName);
}

TracksRackBrowsableContainer* TracksRackBrowsableContainer::getInstance()
{
    return tracksRack.get();
}

void TracksRackBrowsableContainer::deleteInstance()
{
    tracksRack.destroy();
}

//==============================================================================
CollectionComponent::CollectionComponent() : control::LegacyDevice (trackerFamily, 1)
{
    setComponentID ("centerCollectionZone");
    setOwnerInfo (trackerFamily, 1, tracksRackName);
}

CollectionComponent::~CollectionComponent()
{
    setToolDock (nullptr);
}

void CollectionComponent::setToolDock (ToolDock* dock)
{
    if (toolDock != nullptr)
        removeChildComponent (toolDock);

    toolDock = dock;

    if (toolDock != nullptr)
    {
        addAndMakeVisible (toolDock);
        resized();
    }
}

void CollectionComponent::resized()
{
    if (toolDock != nullptr)
        toolDock->setBounds (getLocalBounds().removeFromRight (juce::jmin (300, getWidth() / 3)));
}

bool CollectionComponent::getControlDescription (int index, control::ControlDescription& description) const
{
    static constexpr std::uint8_t ids[] { autoplayFadeTime, expandCollapseCollection };

    if (index < 0 || index >= getNumControls())
        return false;

    return describeControl (control::ControlAddress (trackerFamily, 1, ids[index]), description);
}

bool CollectionComponent::describeControl (const control::ControlAddress& address, control::ControlDescription& description) const
{
    const auto id = address.getControl();

    if (id != autoplayFadeTime && id != expandCollapseCollection)
        return false;

    description.address = address;
    description.family = trackerFamily;
    description.category = tracksRackName;
    description.direction = control::ControlDescription::output;

    if (id == autoplayFadeTime)
    {
        description.name = "AutoplayFadeTime";
        description.description = "Autoplay Fade Time";
        description.valueType = control::ControlValue::integerType;
    }
    else
    {
        description.name = "ExpandCollapseCollection";
        description.description = "Expand/Collapse collection";
        description.valueType = control::ControlValue::logicType;
    }

    return true;
}

bool CollectionComponent::getControlValue (std::uint8_t control, control::ControlValue& value) const
{
    if (control == autoplayFadeTime)
        value = control::ControlValue::makeInteger (fadeTimeSeconds);
    else if (control == expandCollapseCollection)
        value = control::ControlValue::makeLogic (collectionShown);
    else
        return false;

    return true;
}

} // namespace vmod
