#include "tracks-db/AutoPlaylistContentEditor.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "lube/IdRegistry.h"
#include "stuff/NodeRows.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/AuxiliaryRepositories.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TableEditor.h"
#include "tracks/Track.h"

#include <cmath>

namespace tracks_db
{

namespace
{

struct ControlInfo
{
    const char* name;
    const char* displayName;
};

constexpr ControlInfo controlInfos[8] = {
    { "AutoplayStartStop", "Autoplay Start/Stop" },   { "AutoplayNext", "Autoplay Next" },
    { "AutoplayPrevious", "Autoplay Previous" },      { "AutoplayTargetPlayer", "Autoplay Target Player" },
    { "AutoplayFadeTime", "Autoplay Fade Time" },     { "AutoplayRepeat", "Autoplay Repeat" },
    { "AutoplayShuffle", "Autoplay Shuffle" },        { "AutoplaySync", "Autoplay In Sync" },
};

using Bar = AutoPlaylistContentEditor::ControlBar;
constexpr auto both = control::ControlDescription::input | control::ControlDescription::output;

} // namespace

//==============================================================================
AutoPlaylistContentEditor::AutoPlaylistContentEditor (AutoPlaylistController& playback, std::uint8_t family, std::uint8_t instance,
                                                      const juce::String& name, const std::array<std::uint8_t, 8>& controlNumbers,
                                                      stuff::TableEditor* given, settings::SettingsManager* settingsManager)
    : controller (playback), table (given != nullptr ? given : new tracks::TableEditor (settingsManager))
{
    // The list's rows, invalidated by changes of their membership, sorted as the header says
    // and cached for the table; the selection travels in the list's own positions.
    invalidator->rowsInput.connectTo (nodeRows->rowsOutput, true);
    sorter->rowsInput.connectTo (invalidator->rowsOutput, true);
    cache->rowsInput.connectTo (sorter->rowsOutput, true);
    rowsTable->rowsInput.connectTo (cache->rowsOutput, true);
    rowsTable->nodeInput.connectTo (profile->nodeInput, true);
    indexFilter->rowsInput.connectTo (invalidator->rowsOutput, true);
    indexFilter->indicesInput.connectTo (table->selectedRowsPort, true);
    uriFilter->rowsInput.connectTo (invalidator->rowsOutput, true);
    uriFilter->indicesInput.connectTo (table->selectedRowsPort, true);
    rowsPort.connectTo (indexFilter->rowsOutput, true);
    uriPort.connectTo (uriFilter->uriOutput, true);

    sorter->enabledInput.setValue (false);
    table->getHeader().addListener (sorter.get());

    columnsView = std::make_unique<stuff::TableHeaderColumnsView> (*table);
    if (settingsManager != nullptr)
    {
        columnsSettings = std::make_unique<stuff::TableHeaderColumnsViewSettings> (*table, *columnsView, nullptr, *settingsManager);
        columnsView->columnsInput.connectTo (columnsSettings->headerColumnsPort, true);
        columnsSettings->profilePort.connectTo (profile->profileOutput, true);
    }

    table->setTable (rowsTable.get());
    addAndMakeVisible (*table);

    bar = std::make_unique<ControlBar> (controller, *this, family, instance, name, controlNumbers);
    addAndMakeVisible (*bar);
    bar->createButtons();

    controller.addListener (this);
    updateStartStop();
}

AutoPlaylistContentEditor::~AutoPlaylistContentEditor()
{
    controller.removeListener (this);
    stopListening();
    table->getHeader().removeListener (sorter.get());
    rowsPort.disconnect();
    uriPort.disconnect();
    columnsSettings.reset();
    columnsView.reset();
    table->setTable (nullptr);
    bar = nullptr;
    table = nullptr;
}

void AutoPlaylistContentEditor::stopListening()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);
    listenedTo = nullptr;
}

bool AutoPlaylistContentEditor::canEdit (stuff::Node* node)
{
    if (dynamic_cast<AutoPlaylistNode*> (node) == nullptr)
        return false;

    auto nodeRowsObject = node->getRows();
    if (nodeRowsObject != nullptr && nodeRowsObject.get() == rows.get())
        return true;

    detach();
    nodeRows->nodeInput.setValue (core::Ref<stuff::Node> (node));
    profile->nodeInput.setValue (core::Ref<stuff::Node> (node));
    rows = core::Ref<stuff::Rows> (nodeRowsObject.get());
    listenedTo = rows != nullptr ? rows->getRootRows() : nullptr;
    if (listenedTo != nullptr)
        listenedTo->addListener (this);

    if (table->getParentComponent() != this)
        addAndMakeVisible (*table);
    updateStartStop();
    resized();
    return true;
}

void AutoPlaylistContentEditor::detach()
{
    table->clearSelection();
    table->getHeader().removeAllColumns();
    stopListening();
    rows = nullptr;
    nodeRows->nodeInput.setValue (nullptr);
    profile->nodeInput.setValue (nullptr);
}

void AutoPlaylistContentEditor::resized()
{
    if (bar != nullptr)
        bar->setBounds (0, 0, getWidth(), barHeight);
    if (table->getParentComponent() == this)
        table->setBounds (0, barHeight, getWidth(), juce::jmax (0, getHeight() - barHeight));
}

core::Ref<stuff::Row> AutoPlaylistContentEditor::getFirstSelectedRow() const
{
    if (table->getNodeSelection().getCount() == 0)
        return {};

    const auto selected = stuff::findRows (table->getUri(), true);
    return selected != nullptr && selected->getSize() > 0 ? core::Ref<stuff::Row> (selected->getRow (0)) : core::Ref<stuff::Row>();
}

void AutoPlaylistContentEditor::updateStartStop()
{
    // Until the list is shown here, the playback's own list tells whether there is anything
    // to play, so that a controller can start it without the list on screen.
    const int count = rows != nullptr ? rows->getSize() : controller.getNumTracks();
    if (auto* button = bar != nullptr ? bar->getStartStopButton() : nullptr)
        button->setEnabled (count > 0);
}

void AutoPlaylistContentEditor::activeChanged (AutoPlaylistController*, bool)
{
    // The bar hears the controller itself; here only the list's state matters.
    updateStartStop();
}

void AutoPlaylistContentEditor::rowsRemoved (stuff::Rows*, const lube::IdSelection&)
{
    updateStartStop();
    table->selectedRowsPort.setValue (lube::IndexSelection());
    table->cursorRowPort.setValue (lube::IndexSelection());
    sorter->invalidate();
}

void AutoPlaylistContentEditor::rowChanged (stuff::Rows*, stuff::Row* row, const lube::Id& property)
{
    if (row == nullptr || ! property.isValid())
        return;

    namespace ids = tracks::TrackPropertyIds;
    if (property != ids::status)
    {
        auto* registry = lube::IdRegistry::getInstance();
        const auto name = registry != nullptr ? registry->getName (property) : juce::String();
        const bool manualOrder = rows != nullptr && property == rows->getOrderColumn();
        if (sorter->enabledInput.getValue() && ! manualOrder && name.isNotEmpty() && sorter->columnInput.getValue() == name)
            sorter->invalidate();
        return;
    }

    // The track automatic playback moved to comes into view, wherever the sort put it.
    auto* track = dynamic_cast<tracks::Track*> (row);
    if (track == nullptr || ! track->getStatus().contains (autoPlayingKind))
        return;

    if (const auto shown = table->getRows())
        if (const auto index = shown->getIndex (row->getId()); index.isValid())
            table->scrollRowIntoView (index);
}

//==============================================================================
Bar::ControlBar (AutoPlaylistController& playback, AutoPlaylistContentEditor& owner, std::uint8_t controlFamily,
                 std::uint8_t controlInstance, const juce::String& name, const std::array<std::uint8_t, 8>& controlNumbers)
    : controller (playback), editor (owner), numbers (controlNumbers), family (controlFamily), instance (controlInstance)
{
    controlled.setOwnerInfo (family, instance, name);

    using control::TriggerMethodInputControl;
    const auto add = [this] (ControlIndex index, control::Control* made, bool trigger)
    {
        const auto& info = controlInfos[index];
        if (trigger)
            controlled.addControl (numbers[(size_t) index], info.name, info.displayName, core::Ref<control::Control> (made));
        else
            controlled.addControl (core::Ref<control::Control> (made), numbers[(size_t) index], info.name, info.displayName,
                                   both, false);
    };

    add (startStopControl, new control::LogicMethodValueControl<Bar> (*this, &Bar::setStartStop, &Bar::getStartStop), false);
    add (nextControl, new TriggerMethodInputControl<Bar> (*this, &Bar::triggerNext), true);
    add (previousControl, new TriggerMethodInputControl<Bar> (*this, &Bar::triggerPrevious), true);
    add (targetPlayerControl,
         new control::IntegerMethodValueControl<Bar> (*this, &Bar::setTargetPlayer, &Bar::getTargetPlayer), false);
    add (fadeTimeControl, new control::IntegerMethodValueControl<Bar> (*this, &Bar::setFadeTime, &Bar::getFadeTime), false);
    add (repeatControl, new control::LogicMethodValueControl<Bar> (*this, &Bar::setRepeat, &Bar::getRepeat), false);
    add (shuffleControl, new TriggerMethodInputControl<Bar> (*this, &Bar::triggerShuffle), true);
    add (syncControl, new control::LogicMethodValueControl<Bar> (*this, &Bar::setSync, &Bar::getSync), false);

    controller.addListener (this);
    controller.readyInput.addListener (this);
}

Bar::~ControlBar()
{
    controller.readyInput.removeListener (this);
    controller.removeListener (this);
}

void Bar::createButtons()
{
    if (hasButtons())
        return;

    const auto make = [this] (const juce::String& name, const juce::String& tooltip, bool toggles)
    {
        auto* lookAndFeel = dynamic_cast<tracks::RepositoryLookAndFeel*> (&getLookAndFeel());
        auto button = lookAndFeel != nullptr ? lookAndFeel->createAutoplayButton (name)
                                             : tracks::RepositoryLookAndFeel::createPlainAutoplayButton (name);
        button->setClickingTogglesState (toggles);
        button->setTooltip (juce::translate (tooltip));
        button->addListener (this);
        addAndMakeVisible (*button);
        return button;
    };

    startStopButton = make ("Autoplay-Play", "Start Autoplay", false);
    targetPlayerButton = make ("Autoplay-Target", "Target Player", true);
    previousButton = make ("Autoplay-Prev", "Previous Track", false);
    nextButton = make ("Autoplay-Next", "Next Track", false);
    repeatButton = make ("Autoplay-Repeat", "Repeat", true);
    shuffleButton = make ("Autoplay-Shuffle", "Shuffle", false);
    syncButton = make ("Autoplay-Sync",
                       "Enable/Disable for BPM-synchronized transitions.\nWarning: It's highly recommended to choose songs "
                       "with close BPMs for best mixing results.",
                       true);
    startStopButton->setEnabled (false);
    resized();

    startStopButton->setTooltip (juce::translate ("Start Autoplay"));
    updateEnabling();
}

void Bar::paint (juce::Graphics& g)
{
    if (auto* lookAndFeel = dynamic_cast<tracks::RepositoryLookAndFeel*> (&getLookAndFeel()))
        lookAndFeel->drawAutoplayBarBackground (g, getWidth(), getHeight());
    else
        g.fillAll (juce::Colour (0xff2a2a2a));
}

void Bar::resized()
{
    if (! hasButtons())
        return;

    const int x = juce::roundToInt ((getWidth() - 320) / 2.0);
    startStopButton->setBounds (x, 15, 64, 32);
    targetPlayerButton->setBounds (x + 64, 15, 24, 32);
    previousButton->setBounds (x + 108, 15, 64, 32);
    nextButton->setBounds (x + 172, 15, 64, 32);
    repeatButton->setBounds (x + 256, 20, 44, 22);
    shuffleButton->setBounds (x + 300, 20, 44, 22);
    syncButton->setBounds (x + 344, 20, 44, 22);
}

control::ControlAddress Bar::getAddress (ControlIndex index) const
{
    return control::ControlAddress (family, instance, numbers[(size_t) index]);
}

//==============================================================================
void Bar::setStartStop (bool start)
{
    editor.updateStartStop();
    if (startStopButton == nullptr || ! startStopButton->isEnabled())
        return;

    if (start)
    {
        const auto first = editor.getFirstSelectedRow();
        controller.play (dynamic_cast<tracks::Track*> (first.get()), targetPlayerButton->getToggleState() ? 2 : 1);
    }
    else
        controller.stop();
}

bool Bar::getStartStop() const
{
    return startStopButton != nullptr && startStopButton->getToggleState();
}

void Bar::triggerNext()
{
    if (nextButton != nullptr && nextButton->isEnabled())
        nextButton->triggerClick();
}

void Bar::triggerPrevious()
{
    if (previousButton != nullptr && previousButton->isEnabled())
        previousButton->triggerClick();
}

void Bar::setTargetPlayer (std::int32_t value)
{
    if (targetPlayerButton != nullptr)
        targetPlayerButton->setToggleState (value % 2 == 0, juce::sendNotificationSync);
}

std::int32_t Bar::getTargetPlayer() const
{
    if (targetPlayerButton == nullptr)
        return 0;
    return targetPlayerButton->getToggleState() ? 0 : 1;
}

void Bar::setFadeTime (std::int32_t seconds)
{
    if (hasButtons())
        controller.setFadeTime ((double) seconds);
}

std::int32_t Bar::getFadeTime() const
{
    return hasButtons() ? (std::int32_t) std::nearbyint (controller.getFadeTime()) : 0;
}

void Bar::setRepeat (bool repeat)
{
    if (repeatButton != nullptr)
        repeatButton->setToggleState (repeat, juce::sendNotificationSync);
}

bool Bar::getRepeat() const
{
    return repeatButton != nullptr && repeatButton->getToggleState();
}

void Bar::triggerShuffle()
{
    if (shuffleButton != nullptr)
        shuffleButton->triggerClick();
}

void Bar::setSync (bool sync)
{
    if (syncButton != nullptr)
        syncButton->setToggleState (sync, juce::sendNotificationSync);
}

bool Bar::getSync() const
{
    return syncButton != nullptr && syncButton->getToggleState();
}

//==============================================================================
void Bar::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == startStopButton.get())
        setStartStop (! startStopButton->getToggleState());
    else if (button == previousButton.get())
        controller.previous();
    else if (button == nextButton.get())
        controller.next();
    else if (button == repeatButton.get())
    {
        controller.setRepeat (repeatButton->getToggleState());
        publish (repeatControl);
    }
    else if (button == syncButton.get())
    {
        controller.setSyncTransitions (syncButton->getToggleState());
        publish (syncControl);
    }
    else if (button == targetPlayerButton.get())
        publish (targetPlayerControl);
    else if (button == shuffleButton.get())
        controller.shuffle();
}

void Bar::activeChanged (AutoPlaylistController*, bool nowRunning)
{
    const bool changed = nowRunning != running;
    running = nowRunning;

    if (startStopButton != nullptr)
    {
        startStopButton->setToggleState (running, juce::dontSendNotification);
        startStopButton->setTooltip (juce::translate (running ? "Stop Autoplay" : "Start Autoplay"));
    }
    updateEnabling();

    if (changed)
        publish (startStopControl);
}

void Bar::updateEnabling()
{
    if (! hasButtons())
        return;

    const bool ready = controller.readyInput.getValue();
    previousButton->setEnabled (running && ready);
    nextButton->setEnabled (running && ready);
    targetPlayerButton->setEnabled (! running && ready);
}

void Bar::publish (ControlIndex index)
{
    auto* centre = control::ControlCenter::getInstance();
    if (centre == nullptr)
        return;

    control::ControlValue value;
    if (controlled.getValue (getAddress (index), value))
        centre->publishState (control::ControlState (getAddress (index), value));
}

} // namespace tracks_db
