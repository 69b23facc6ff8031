#include "vmod/CollectionComponent.h"

#include "control/ControlCenter.h"
#include "control/ControlDescription.h"
#include "control/Control.h"
#include "control/ControlState.h"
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
    using namespace control;
    using Rack = TracksRackBrowsableContainer;
    setOwnerInfo (CollectionComponent::trackerFamily, 1, tracksRackName);

    addControl (new IntegerMethodInputControl<Rack> (*this, &Rack::changeActive), changeActiveBrowsable,
                "ChangeActiveBrowsable", "Change the Active Browsable", ControlDescription::input, false);
    addControl (new IntegerMethodInputControl<Rack> (*this, &Rack::browseActive), browseActiveBrowsable,
                "BrowseActiveBrowsable", "Browse the Active Browsable", ControlDescription::input, false);
    addControl (performPrimaryActionOnActiveBrowsable, "PerformPrimaryActionOnActiveBrowsable",
                "Perform Primary Action On Active Browsable", new TriggerMethodInputControl<Rack> (*this, &Rack::performPrimaryAction));
    addControl (performActionBOnActiveBrowsable, "PerformActionBOnActiveBrowsable",
                "Perform Secondary Action On Active Browsable", new TriggerMethodInputControl<Rack> (*this, &Rack::performSecondaryAction));
    addControl (new IntegerMethodInputControl<Rack> (*this, &Rack::performTertiaryAction), performActionCOnActiveBrowsable,
                "PerformActionCOnActiveBrowsable", "Perform Tertiary Action On Active Browsable", ControlDescription::input, false);
}

TracksRackBrowsableContainer::~TracksRackBrowsableContainer() = default;

juce::String TracksRackBrowsableContainer::getActiveBrowsableName() const
{
    auto* active = activeBrowsable();
    return active != nullptr ? active->getBrowsableName() : juce::String();
}

void TracksRackBrowsableContainer::fillActiveBrowsableItems (std::vector<Row>& items, int& currentIndex, int option) const
{
    if (auto* active = activeBrowsable())
    {
        active->fillDisplayItems (items, currentIndex, option);
        return;
    }

    items.clear();
    currentIndex = -1;
}

void TracksRackBrowsableContainer::getVisibleRows (std::vector<Row>& rows, int& selectedRow, bool window) const
{
    fillActiveBrowsableItems (rows, selectedRow, window ? 1 : 0);
}

juce::Image TracksRackBrowsableContainer::getSelectedArtwork() const
{
    auto* active = activeBrowsable();
    return active != nullptr ? active->getCurrentItemImage() : juce::Image();
}

void TracksRackBrowsableContainer::activateBrowsable (vice::Browsable* browsable)
{
    if (browsable != nullptr && browsable->isAvailable())
        selectPage (browsable, true);
}

void TracksRackBrowsableContainer::browse (int delta)
{
    if (getPages().size() < 2 || delta == 0)
        return;

    vice::BrowsableContainer::browse (delta);
}

void TracksRackBrowsableContainer::changeActive (int delta)
{
    browse (delta);

    if (delta != 0)
        publishSelectionChanged();
}

void TracksRackBrowsableContainer::browseActive (int delta)
{
    if (auto* active = activeBrowsable())
        active->browse (delta);
}

void TracksRackBrowsableContainer::performPrimaryAction()
{
    if (auto* active = activeBrowsable())
        active->primaryAction();
}

void TracksRackBrowsableContainer::performSecondaryAction()
{
    if (auto* active = activeBrowsable())
        active->secondaryAction();
}

void TracksRackBrowsableContainer::performTertiaryAction (int code)
{
    if (auto* active = activeBrowsable())
        if (! active->tertiaryAction (code))
            changeActive (1);
}

void TracksRackBrowsableContainer::publishSelectionChanged()
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->publishState (control::ControlState (control::ControlAddress (CollectionComponent::trackerFamily, 1, selectionChanged),
                                                     control::ControlValue::makeTrigger()));
}

juce::Image getPlaceholderCover()
{
    static const juce::Image cover = [] {
        juce::Image image (juce::Image::RGB, 100, 100, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff2a2a2a));
        g.setColour (juce::Colour (0xff555555));
        g.drawEllipse (20.0f, 20.0f, 60.0f, 60.0f, 4.0f);
        g.fillEllipse (44.0f, 44.0f, 12.0f, 12.0f);
        return image;
    }();
    return cover;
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
    static constexpr std::uint8_t ids[] { autoplayFadeTime, expandCollapseCollection, selectionChanged };

    if (index < 0 || index >= getNumControls())
        return false;

    return describeControl (control::ControlAddress (trackerFamily, 1, ids[index]), description);
}

bool CollectionComponent::describeControl (const control::ControlAddress& address, control::ControlDescription& description) const
{
    const auto id = address.getControl();

    if (id != autoplayFadeTime && id != expandCollapseCollection && id != selectionChanged)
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
    else if (id == selectionChanged)
    {
        // A state only: published when the browsed node, its selection or the rack's active
        // browsable changes.
        description.name = "SelectionChanged";
        description.description = "Selection Changed";
        description.valueType = control::ControlValue::triggerType;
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
    else if (control == selectionChanged)
        value = control::ControlValue::makeTrigger();
    else
        return false;

    return true;
}

} // namespace vmod
