#include "program/ui/ToolDock.h"

#include "control/Control.h"
#include "control/ControlDescription.h"
#include "stuff/Rows.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"
#include "velqa/engine/player/ui/AnalysisTool.h"
#include "velqa/engine/player/ui/PreviewComponent.h"
#include "velqa/krelix/Module.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "program/Accessors.h"

namespace brelvox
{

namespace
{
ActiveTrackKrelixNotifier* activeNotifier = nullptr;

velqa::PreviewPlayer& previewPlayerOf (velqa::PreviewPlayer* given)
{
    auto* player = given != nullptr ? given : velqa::getPreviewPlayer();
    jassert (player != nullptr);
    return *player;
}

constexpr int remoteTitleSlot = 2;
} // namespace

//==============================================================================
ActiveTrackKrelixNotifier::ActiveTrackKrelixNotifier()
{
    activeNotifier = this;
    addPort (rowsInput);
}

ActiveTrackKrelixNotifier::~ActiveTrackKrelixNotifier()
{
    stopTimer();
    rowsInput.disconnect();
    removePort (rowsInput);

    if (activeNotifier == this)
        activeNotifier = nullptr;
}

ActiveTrackKrelixNotifier* ActiveTrackKrelixNotifier::getInstance() noexcept
{
    return activeNotifier;
}

void ActiveTrackKrelixNotifier::portsChanged()
{
    // Quick changes of the selection restart the wait: only the settled one is sent.
    if (hasChanged (&rowsInput))
        startTimer (delayMs);
}

void ActiveTrackKrelixNotifier::timerCallback()
{
    stopTimer();

    juce::String artist, name, duration;
    const auto rows = rowsInput.getValue();

    if (rows != nullptr && rows->getSize() > 0)
    {
        if (const auto* track = dynamic_cast<const tracks::Track*> (rows->getRow (0)))
        {
            name = track->getValue (tracks::TrackPropertyIds::name).toString();
            artist = track->getValue (tracks::TrackPropertyIds::artist).toString();
            duration = track->getValue (tracks::TrackPropertyIds::duration).toString();
        }
    }

    if (auto* remote = krelix::Module::getInstance())
        remote->setTrackText (artist, name, duration, remoteTitleSlot);

    ++numSent;
}

//==============================================================================
ToolDock::ToolDock (velqa::PreviewPlayer* previewPlayer, settings::SettingsManager* settings)
    : vmod::ToolDock (settings), player (previewPlayerOf (previewPlayer))
{
    analysisTool = std::make_unique<velqa::AnalysisTool>();
    analysisTool->rowsInput.connectTo (selectedRowsInput, true);
    addTool (analysisTool.get(), true);

    paneLook = createInfoLookAndFeel();
    infoPane = std::make_unique<vmod::InfoPane> (settings);
    infoPane->delayedUriPort.connectTo (uriInput, true);
    infoPane->setLookAndFeel (paneLook.get());
    infoButton = std::make_unique<vmod::InfoToolButton> (*infoPane, infoContentWidth);
    addToolButton (infoButton.get());

    notifier = std::make_unique<ActiveTrackKrelixNotifier>();
    notifier->rowsInput.connectTo (selectedRowsInput, true);

    previewPanel = std::make_unique<velqa::PreviewComponent> (player);
    previewPanel->selectionInput.connectTo (selectedRowsInput, true);
    previewPanel->requestInput.connectTo (previewInput, true);
    addTool (previewPanel.get(), false);

    setOwnerInfo (vmod::CollectionComponent::trackerFamily, 1, "Tracks Rack");

    using Description = control::ControlDescription;
    addControl (infoDisplayControl, "InfoDisplay", "Display Info",
                new control::TriggerMethodInputControl<ToolDock> (*this, &ToolDock::triggerInfoDisplay));
    addControl (new control::LogicMethodValueControl<ToolDock> (*this, &ToolDock::setPreviewOn, &ToolDock::isPreviewOn),
                previewOnOffControl, "PreviewOnOff", "Preview ON/OFF", Description::input | Description::output, false);
    addControl (new control::NormalMethodValueControl<ToolDock> (*this, &ToolDock::setPreviewGain, &ToolDock::getPreviewGain),
                previewGainControl, "PreviewGain", "Preview Gain", Description::input | Description::output, false);
    addControl (new control::NormalMethodValueControl<ToolDock> (*this, &ToolDock::seekPreview, &ToolDock::getPreviewPosition),
                previewSeekControl, "PreviewSeek", "Preview Seek", Description::input | Description::output, false);
    addControl (new control::IntegerMethodOutputControl<ToolDock> (*this, &ToolDock::getPreviewState), previewStateControl,
                "PreviewState", "PreviewState", Description::output, false);
}

ToolDock::~ToolDock()
{
    infoPane->setLookAndFeel (nullptr);
    paneLook.reset();
    infoButton.reset();
    infoPane.reset();
    notifier.reset();
    previewPanel.reset();
    analysisTool.reset();
}

void ToolDock::triggerInfoDisplay()
{
    getInfoButton().triggerClick();
}

void ToolDock::setPreviewOn (bool on)
{
    if (on)
        player.switchOn();
    else
        player.switchOff();
}

bool ToolDock::isPreviewOn() const
{
    return player.isPlaying();
}

void ToolDock::setPreviewGain (double gain)
{
    player.setPreviewGain (static_cast<float> (gain));
}

double ToolDock::getPreviewGain() const
{
    return player.getPreviewGain();
}

int ToolDock::getPreviewState() const
{
    return previewPanel != nullptr ? previewPanel->getPublishedState() : 0;
}

void ToolDock::seekPreview (double position)
{
    player.setPosition (position, true);
}

double ToolDock::getPreviewPosition() const
{
    if (auto* processor = player.getProcessor())
        return processor->getPosition();

    return player.getStartPosition();
}

} // namespace brelvox
