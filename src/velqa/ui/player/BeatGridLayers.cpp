#include "velqa/ui/player/BeatGridLayers.h"

#include "velqa/engine/player/Player.h"

#include <algorithm>

namespace velqa
{

namespace
{
bool isDeckAOrC (Player* player)
{
    return player == nullptr || player->getDeckBit() == 1 || player->getDeckBit() == 4;
}

double deckPosition (Player* player)
{
    return player != nullptr ? player->getPosition() : 0.0;
}
} // namespace

//==============================================================================
BeatGridLayerBase::~BeatGridLayerBase()
{
    if (controller != nullptr)
        controller->removeListener (this);
}

void BeatGridLayerBase::setController (BeatGridController* newController)
{
    if (newController == controller)
        return;

    if (controller != nullptr)
        controller->removeListener (this);

    controller = newController;
    editing = controller != nullptr && controller->isEditorShown();

    if (controller != nullptr)
        controller->addListener (this);

    controllerChanged();
}

void BeatGridLayerBase::beatGridEditorShown (BeatGridController* source, bool visible)
{
    controller = source;
    editing = visible;
    controllerChanged();
}

//==============================================================================
BeatGridTimeLine::BeatGridTimeLine()
{
    startFollowingSettings();
}

int BeatGridTimeLine::detailLevelFor (double s) noexcept
{
    if (s < 2.0) return 7;
    if (s < 6.0) return 6;
    if (s < 8.0) return 5;
    if (s < 30.0) return 4;
    if (s < 45.0) return 3;
    if (s < 80.0) return 2;
    if (s < 90.0) return 1;
    return 0;
}

void BeatGridTimeLine::setSecondaryStrip (bool secondary)
{
    secondaryStrip = secondary;
    notifyRangeChanged ({});
}

void BeatGridTimeLine::setMatcherStyle (bool matcher)
{
    matcherStyle = matcher;
    notifyRangeChanged ({});
}

void BeatGridTimeLine::trackChanged (Player* player)
{
    leftDeck = isDeckAOrC (player);
    notifyRangeChanged ({});
}

void BeatGridTimeLine::settingChanged (settings::SettingsManager*, int key)
{
    if (key != waveformSettings::showBeatGridKey)
        return;

    showBeatGrid = readWaveformSetting (key, 1) != 0;
    notifyRangeChanged ({});
}

void BeatGridTimeLine::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (controller == nullptr || ! (showBeatGrid || editing) || length <= 0.0)
        return;

    auto& grid = const_cast<tracks::BeatGridBase&> (controller->getBeatGrid());
    grid.paintBeats (g, area, start, length, detailLevelFor (getTimeScale()), secondaryStrip, editing,
                     deckPosition (getListenedPlayer()), matcherStyle);
}

//==============================================================================
SubGridMarkers::SubGridMarkers()
{
    startFollowingSettings();
}

void SubGridMarkers::trackChanged (Player* player)
{
    deckA = player == nullptr || player->getDeckBit() == 1;
    notifyRangeChanged ({});
}

void SubGridMarkers::settingChanged (settings::SettingsManager*, int key)
{
    if (key != waveformSettings::showBeatGridKey)
        return;

    show = readWaveformSetting (key, 1) != 0;
    notifyRangeChanged ({});
}

void SubGridMarkers::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (controller == nullptr || ! show || ! editing || length <= 0.0)
        return;

    auto& grid = const_cast<tracks::BeatGridBase&> (controller->getBeatGrid());
    grid.paintFirstBeat (g, area, start, length, false, editing, deckPosition (getListenedPlayer()), false);
}

//==============================================================================
PeakViewMarkersTimeLine::PeakViewMarkersTimeLine()
{
    startFollowingSettings();
}

void PeakViewMarkersTimeLine::trackChanged (Player* player)
{
    deckA = player == nullptr || player->getDeckBit() == 1;
    notifyRangeChanged ({});
}

void PeakViewMarkersTimeLine::settingChanged (settings::SettingsManager*, int key)
{
    if (key != waveformSettings::peakViewMarkersKey)
        return;

    markerKind = readWaveformSetting (key, 1);
    notifyRangeChanged ({});
}

void PeakViewMarkersTimeLine::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (controller == nullptr || length <= 0.0)
        return;

    auto& grid = const_cast<tracks::BeatGridBase&> (controller->getBeatGrid());
    grid.paintBars (g, area, start, length, markerKind);
}

//==============================================================================
SubGridEmphasizer::SubGridEmphasizer (ColouredTimeLine& layerToWrap) : wrapped (layerToWrap)
{
    wrapped.addListener (this);
}

SubGridEmphasizer::~SubGridEmphasizer()
{
    wrapped.removeListener (this);
}

void SubGridEmphasizer::setHidden (bool shouldBeHidden)
{
    TimeLine::setHidden (shouldBeHidden);
    wrapped.setHidden (shouldBeHidden);
}

void SubGridEmphasizer::setTimeScale (double msPerPixel)
{
    TimeLine::setTimeScale (msPerPixel);
    wrapped.setTimeScale (msPerPixel);
}

void SubGridEmphasizer::timeLineChanged (TimeLine*, core::Segment range)
{
    notifyRangeChanged (range);
}

void SubGridEmphasizer::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    core::Segment range;

    if (controller != nullptr)
        range = { controller->getSection().start, controller->getSection().length };

    const core::Segment visible { start, length };
    const bool meets = std::min (range.getEnd(), visible.getEnd()) - std::max (range.start, visible.start) >= 0.0;

    if (range.length <= 0.0 || ! meets || length <= 0.0)
    {
        wrapped.paintIfVisible (g, area, start, length);
        return;
    }

    const auto kept = wrapped.getColour();
    const juce::Colour grey (137, 137, 137);
    const core::IntSegment span { area.getX(), area.getWidth() };

    const auto part = [&] (double from, double to, juce::Colour colour) {
        from = std::max (from, visible.start);
        to = std::min (to, visible.getEnd());

        if (to - from <= timeTolerance)
            return;

        const int x0 = visible.mapToInt (span, from);
        const int x1 = visible.mapToInt (span, to);

        if (x1 - x0 <= 0)
            return;

        wrapped.setColour (colour);
        wrapped.paintIfVisible (g, { x0, area.getY(), x1 - x0, area.getHeight() }, from, to - from);
    };

    part (visible.start, range.start, grey);
    part (range.start, range.getEnd(), kept);
    part (range.getEnd(), visible.getEnd(), grey);
    wrapped.setColour (kept);
}

} // namespace velqa
