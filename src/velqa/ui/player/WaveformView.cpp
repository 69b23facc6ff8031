#include "velqa/ui/player/WaveformView.h"

#include "tracks-db/CollectionTrack.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/widgets/Coloured.h"

#include <cmath>

namespace velqa
{

WaveformView::WaveformView (juce::Colour waveformColour, Player* playerDeck)
    : colour (waveformColour), deck (playerDeck), player (true, makeZoomModel()), timeLine (std::make_unique<PlayerTimeLine>())
{
    timeLine->setWaveformColour (colour);
    // The strip draws on the program's background: its tiles are opaque, and a frame copies
    // them instead of blending.
    timeLine->setTileBackground (getPaletteColour0());
    player.getView().setOpaque (true);
    // The opaque view covers the player, and the player this component: told so, the skin's
    // block that holds the strip takes it as opaque too (what lies under it is never drawn).
    player.setOpaque (true);
    setOpaque (true);
    player.getView().countPaints (true);
    timeLine->setDeck (deck);
    player.setTimeLine (timeLine.get());
    player.setScrollMode (MultiScrollFunction::slidingMode, 0.5, 0.5);

    // The play head in the middle takes the deck's colour, lighter, so that the eye ties the
    // strip to its deck even where the waveform is quiet.
    if (auto* head = dynamic_cast<PlayHead*> (player.getPlayHead()))
        head->setColour (colour.interpolatedWith (juce::Colours::white, 0.35f));

    addAndMakeVisible (player);
    scrubScale.store (player.getTimeScale(), std::memory_order_relaxed);
}

WaveformView::~WaveformView()
{
    if (deck != nullptr && deck->getScrubSource() == this)
        deck->setScrubSource (nullptr);

    if (analysis != nullptr)
    {
        analysis->removeListener (this);

        if (auto* server = WaveformColoursServer::getInstanceWithoutCreating())
            server->releaseColourMap (analysis.get(), getWaveformDeck());
    }

    timeLine->setDeck (nullptr);
    player.setTimeLine (nullptr);
    timeLine.reset();
    removeAllChildren();
}

//==============================================================================
void WaveformView::setZoom (double msPerPixel)
{
    if (! timeDiffers (msPerPixel, player.getZoom()))
        return;

    player.setZoom (msPerPixel);
    scrubScale.store (player.getTimeScale(), std::memory_order_relaxed);
    sendChangeMessage();
}

void WaveformView::zoomIn (double steps)
{
    player.zoomIn (steps);
    scrubScale.store (player.getTimeScale(), std::memory_order_relaxed);

    if (steps != 0.0)
        sendChangeMessage();
}

void WaveformView::zoomOut (double steps)
{
    player.zoomOut (steps);
    scrubScale.store (player.getTimeScale(), std::memory_order_relaxed);

    if (steps != 0.0)
        sendChangeMessage();
}

void WaveformView::resetZoom()
{
    player.resetZoom();
    scrubScale.store (player.getTimeScale(), std::memory_order_relaxed);
    sendChangeMessage();
}

void WaveformView::setZoomFromPosition (double position)
{
    player.setZoomFromPosition (position);
    scrubScale.store (player.getTimeScale(), std::memory_order_relaxed);
}

double WaveformView::getZoomPosition() const
{
    const auto& zoom = player.getZoomModel();
    const double v = zoom.getValue(), d = zoom.getDefault(), f = zoom.getFactor(), m = zoom.getMinimum();
    const double range = zoom.getMaximum() - m, low = zoom.getLow(), high = zoom.getHigh();
    const double u = low + (double) ((float) (v - m) / (float) range) * (high - low);

    const double inward = std::log (d / u) / std::log (f);
    if (inward >= 0.0 && inward <= 14.0)
        return inward / 14.0;

    const double outward = std::log (u / d) / std::log (f);
    if (outward >= 0.0 && outward <= 14.0)
        return -outward / 14.0;

    return 1.0 - 2.0 * (v - m) / range;
}

void WaveformView::setScrollMode (int mode)
{
    if (mode != scrollMode)
    {
        scrollMode = mode;
        sendChangeMessage();
    }

    if (! loopAdjusting)
    {
        player.setScrollMode (mode);
        scrubNegated.store (mode == MultiScrollFunction::slidingMode, std::memory_order_relaxed);
    }
}

std::array<BeatGridLayerBase*, 2> WaveformView::getBeatGridListeners() noexcept
{
    return { &timeLine->getEmphasizer(), &timeLine->getBeatGrid() };
}

//==============================================================================
tracks_db::AnalysisResult* WaveformView::getAnalysis() const
{
    return analysis.get();
}

void WaveformView::followTrack (Player* playerDeck)
{
    auto* server = WaveformColoursServer::getInstance();

    if (analysis != nullptr)
    {
        analysis->removeListener (this);

        if (server != nullptr)
            server->releaseColourMap (analysis.get(), getWaveformDeck());

        analysis = nullptr;
    }

    track = playerDeck != nullptr ? playerDeck->getLoadedTrack() : core::Ref<tracks::Track>();

    if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track.get()))
    {
        analysis = collectionTrack->getAnalysisResult (true);

        if (analysis != nullptr)
        {
            analysis->addListener (this);

            if (server != nullptr)
                server->acquireColourMap (analysis.get(), getWaveformDeck());

            applyColours();
        }
    }
}

void WaveformView::applyColours()
{
    auto* server = WaveformColoursServer::getInstanceWithoutCreating();

    if (server == nullptr || analysis == nullptr)
        return;

    double offset = 0.0;

    if (deck != nullptr)
        if (auto* media = deck->getMediaSource())
        {
            double start = 0.0, length = 0.0, rate = 0.0;
            if (media->getSegmentInfo (start, length, rate))
                offset = start;
        }

    bool found = false;
    const auto& map = server->findColourMap (analysis.get(), getWaveformDeck(), found);

    if (found)
        timeLine->getWaveform().setColourMap (map, offset);
}

void WaveformView::trackChanged (Player* playerDeck)
{
    player.setCurrentTime (0.0);
    followTrack (playerDeck);
}

void WaveformView::positionChanged (Player* playerDeck, double positionMs)
{
    if (loopAdjusting && playerDeck != nullptr)
        player.setCurrentTime (playerDeck->getLoopAdjustPosition());
    else
        player.setCurrentTime (positionMs);
}

void WaveformView::directionChanged (Player*, bool forward)
{
    player.setReversed (! forward);
}

void WaveformView::loopAdjustModeChanged (Player*, int mode)
{
    const bool adjusting = mode != 0;

    if (adjusting == loopAdjusting)
        return;

    loopAdjusting = adjusting;
    const int effective = adjusting ? (int) MultiScrollFunction::slidingMode : scrollMode;
    player.setScrollMode (effective);
    scrubNegated.store (effective == MultiScrollFunction::slidingMode, std::memory_order_relaxed);
    timeLine->getActiveLoop().setLoopColour (adjusting ? juce::Colour (0xfff08730) : juce::Colours::white);
}

void WaveformView::analysisResultChanged (tracks_db::AnalysisResult*, int changes)
{
    if ((changes & tracks_db::AnalysisResult::peaksChange) != 0)
        applyColours();
}

void WaveformView::waveformColoursChanged (const BandColours&)
{
    if (analysis != nullptr)
        applyColours();
}

int WaveformView::getWaveformDeck() const
{
    return deck != nullptr ? deck->getDeckBit() : 255;
}

//==============================================================================
double WaveformView::movementFor (int pixels) const noexcept
{
    const double ms = pixels * scrubScale.load (std::memory_order_relaxed);
    return scrubNegated.load (std::memory_order_relaxed) ? -ms : ms;
}

double WaveformView::getScrubMovementMs() noexcept
{
    if (! scrubbing.load (std::memory_order_acquire) && ! loopScrubbing.load (std::memory_order_acquire))
        return 0.0;

    const int x = mouseX.load (std::memory_order_acquire);
    const int moved = x - scrubX.exchange (x, std::memory_order_acq_rel);
    return movementFor (moved);
}

void WaveformView::resized()
{
    player.setBounds (getLocalBounds());
}

void WaveformView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.eventComponent != this || ! wheelZoom)
        return;

    double amount = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;

    if (e.mods.isShiftDown())
        amount /= 10.0;
    else if (e.mods.isCtrlDown())
        amount *= 10.0;

    if (amount < 0.0)
        player.zoomIn (-amount);
    else if (amount > 0.0)
        player.zoomOut (amount);

    scrubScale.store (player.getTimeScale(), std::memory_order_relaxed);

    if (amount != 0.0)
        sendChangeMessage();
}

void WaveformView::mouseDown (const juce::MouseEvent& e)
{
    if (nudging || isScrubbing() || isLoopScrubbing() || deck == nullptr)
        return;

    savedCursor = getMouseCursor();
    const int x = e.x;
    mouseX.store (x, std::memory_order_release);

    if (loopAdjusting)
    {
        if (deck->getScrubSource() != nullptr)
            return;

        scrubX.store (x, std::memory_order_release);
        loopScrubbing.store (true, std::memory_order_release);
        deck->setScrubSource (this);
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }
    else if (deck->canScrub())
    {
        if (deck->getScrubSource() != nullptr)
            return;

        scrubX.store (x, std::memory_order_release);
        scrubbing.store (true, std::memory_order_release);
        deck->setScrubSource (this);
        deck->endSearchIfScrubbing();
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }
    else if (deck->startSearch())
    {
        nudgeX = x;
        nudging = true;
        setMouseCursor (juce::MouseCursor::IBeamCursor);
        beginDragAutoRepeat (50);
    }
}

void WaveformView::mouseDrag (const juce::MouseEvent& e)
{
    mouseX.store (e.x, std::memory_order_release);

    if (! nudging || deck == nullptr)
        return;

    if (! deck->isSearchActive())
    {
        endInteraction();
        return;
    }

    if (! deck->isMediaRunning())
        deck->startSearch();

    const double ms = (e.x - nudgeX) * player.getTimeScale();
    deck->moveBy (player.getScrollMode() == MultiScrollFunction::slidingMode ? -ms : ms);
    nudgeX = e.x;
}

void WaveformView::endInteraction()
{
    if (nudging)
    {
        if (deck != nullptr)
            deck->endSearch();

        nudging = false;
        nudgeX = 0;
        beginDragAutoRepeat (0);
        setMouseCursor (savedCursor);
        return;
    }

    if ((isScrubbing() || isLoopScrubbing()) && deck != nullptr && deck->getScrubSource() == this)
    {
        deck->setScrubSource (nullptr);
        scrubbing.store (false, std::memory_order_release);
        loopScrubbing.store (false, std::memory_order_release);
        scrubX.store (0, std::memory_order_release);
        beginDragAutoRepeat (0);
        setMouseCursor (savedCursor);
    }
}

void WaveformView::mouseUp (const juce::MouseEvent&)
{
    endInteraction();
}

} // namespace velqa
