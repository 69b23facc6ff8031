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
    setOwnerInfo (CollectionComponent::trackerFamily, 1, tracksRackName);

    const std::pair<std::uint8_t, const char*> integers[] = { { changeActiveBrowsable, "ChangeActiveBrowsable" },
                                                              { browseActiveBrowsable, "BrowseActiveBrowsable" },
                                                              { performActionCOnActiveBrowsable, "PerformActionCOnActiveBrowsable" } };
    for (const auto& [id, name] : integers)
        addControl (new IntegerMethodValueControl<TracksRackBrowsableContainer> (*this, &TracksRackBrowsableContainer::ignoreValue,
                                                                                 &TracksRackBrowsableContainer::readNothing),
                    id, name, name, ControlDescription::input, false);
    addControl (addToPrepare, "AddToPrepare", "AddToPrepare", new TriggerMethodInputControl<TracksRackBrowsableContainer> (*this, &TracksRackBrowsableContainer::ignoreTrigger));
    addControl (new IntegerMethodValueControl<TracksRackBrowsableContainer> (*this, &TracksRackBrowsableContainer::ignoreValue,
                                                                             &TracksRackBrowsableContainer::getSelectedRow),
                selectionChanged, "SelectionChanged", "SelectionChanged",
                ControlDescription::output, false);
}

bool TracksRackBrowsableContainer::performAction (const control::ControlCommand& command, const control::Modifiers&)
{
    control::ControlDescription description;
    if (! describe (command.getAddress(), description))
        return false;

    received.add (description.name + " " + command.getAction().toString());
    return true;
}

void TracksRackBrowsableContainer::getVisibleRows (std::vector<Row>& rows, int& selectedRow, bool) const
{
    const auto wanted = rows.size();
    rows.clear();

    for (size_t i = 0; i < visibleRows.size() && i < wanted; ++i)
        rows.push_back (visibleRows[i]);

    selectedRow = rows.empty() ? -1 : juce::jmin (selected, static_cast<int> (rows.size()) - 1);
}

juce::Image TracksRackBrowsableContainer::getSelectedArtwork() const
{
    return selected >= 0 ? artwork : juce::Image();
}

void TracksRackBrowsableContainer::setRows (std::vector<Row> rows, int selectedRow)
{
    visibleRows = std::move (rows);
    selected = selectedRow;
}

void TracksRackBrowsableContainer::publishSelectionChanged()
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->publishState (control::ControlState (control::ControlAddress (CollectionComponent::trackerFamily, 1, selectionChanged),
                                                     control::ControlValue::makeInteger (selected)));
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
