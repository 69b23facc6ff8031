#include "tracks-db/AutoPlaylistContentEditor.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "stuff/NodeRows.h"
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
AutoPlaylistContentEditor::AutoPlaylistContentEditor (AutoPlaylistController& playback, const core::Ref<stuff::Rows>& listRows,
                                                      std::uint8_t family, std::uint8_t instance, const juce::String& name,
                                                      const std::array<std::uint8_t, 8>& controlNumbers)
    : controller (playback), rows (listRows)
{
    bar = std::make_unique<ControlBar> (controller, *this, family, instance, name, controlNumbers);
    addAndMakeVisible (*bar);
    bar->createButtons();

    if (rows != nullptr)
        if (auto* root = rows->getRootRows())
            root->addListener (this);
    controller.addListener (this);
    updateStartStop();
}

AutoPlaylistContentEditor::~AutoPlaylistContentEditor()
{
    controller.removeListener (this);
    if (rows != nullptr)
        if (auto* root = rows->getRootRows())
            root->removeListener (this);
    bar = nullptr;
}

void AutoPlaylistContentEditor::updateStartStop()
{
    if (auto* button = bar != nullptr ? bar->getStartStopButton() : nullptr)
        button->setEnabled (rows != nullptr && rows->getSize() > 0);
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

    const auto make = [this] (const juce::String& name, bool toggles)
    {
        auto button = std::make_unique<juce::TextButton> (name);
        button->setClickingTogglesState (toggles);
        button->addListener (this);
        addAndMakeVisible (*button);
        return std::unique_ptr<juce::Button> (std::move (button));
    };

    startStopButton = make ("Start/Stop", false);
    targetPlayerButton = make ("Target Player", true);
    previousButton = make ("Previous", false);
    nextButton = make ("Next", false);
    repeatButton = make ("Repeat", true);
    shuffleButton = make ("Shuffle", false);
    syncButton = make ("Sync", true);

    startStopButton->setTooltip (juce::translate ("Start Autoplay"));
    updateEnabling();
}

control::ControlAddress Bar::getAddress (ControlIndex index) const
{
    return control::ControlAddress (family, instance, numbers[(size_t) index]);
}

//==============================================================================
void Bar::setStartStop (bool start)
{
    if (startStopButton == nullptr || ! startStopButton->isEnabled())
        return;

    if (start)
        controller.play (dynamic_cast<tracks::Track*> (editor.getFirstSelectedRow()), targetPlayerButton->getToggleState() ? 2 : 1);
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
