#include "velqa/engine/player/ui/BeatGridController.h"

#include "maquillage/LayoutManager.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks/BeatGridConversions.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/StraightBeatGrid.h"
#include "tracks/TempoTypes.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"

#include <cmath>

namespace velqa
{

namespace
{
constexpr int tempoPropertyId = 10;

using EditorShown = core::UnaryNotification<BeatGridController, BeatGridControllerListener, bool,
                                            &BeatGridControllerListener::beatGridEditorShown>;
using SectionChanged = core::NullaryNotification<BeatGridController, BeatGridControllerListener,
                                                 &BeatGridControllerListener::beatGridSectionChanged>;
using GridChanged = core::NullaryNotification<BeatGridController, BeatGridControllerListener,
                                              &BeatGridControllerListener::beatGridChanged>;
} // namespace

//==============================================================================
BeatGridControls::BeatGridControls (BeatGridButtonFactory& factory, std::function<void (int)> onClick)
{
    for (int i = 0; i < numButtons; ++i)
    {
        buttons[(size_t) i] = factory.createBeatGridButton (i);

        if (auto* button = buttons[(size_t) i].get())
        {
            button->onClick = [onClick, i] { onClick (i); };

            // The tempo and nudge steps repeat while held, as a hardware button would.
            if (i == 1 || i == 2 || i == 5 || i == 6)
                button->setRepeatSpeed (100, 50, 10);
        }
    }
}

void BeatGridControls::applyToButtons (bool visible)
{
    for (int i = 0; i < numButtons - 1; ++i)
        if (auto* button = buttons[(size_t) i].get())
            button->setVisible (visible);
}

juce::Button* BeatGridControls::getButton (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numButtons) ? buttons[(size_t) index].get() : nullptr;
}

//==============================================================================
BeatGridController::BeatGridController (BeatGridDeck& deckToEdit, BeatGridButtonFactory& buttonFactory,
                                        std::uint8_t mask, maquillage::LayoutManager* layout)
    : deck (deckToEdit),
      layoutManager (layout),
      controls (buttonFactory, [this] (int index) { handleButton (index); }),
      grid (std::make_unique<tracks::EmptyBeatGrid>()),
      deckMask (mask)
{
    // The editor starts hidden: only its own button shows.
    controls.applyToButtons (false);

    refreshButtons();

    if (auto* editorButton = controls.getButton (showEditor))
        editorButton->setButtonText (TRANS ("Show Beatgrid Editor"));
}

BeatGridController::~BeatGridController()
{
    stopTimer();
    storeGrid();
    stopFollowingTrack();
}

juce::String BeatGridController::deckLetterFor (std::uint8_t mask)
{
    switch (mask)
    {
        case 1: return "A";
        case 2: return "B";
        case 4: return "C";
        case 8: return "D";
        default: return {};
    }
}

//==============================================================================
void BeatGridController::handleCommand (int index, int value)
{
    if (index == showEditor)
        setEditorShown (value != 0);
    else
        handleButton (index);
}

void BeatGridController::handleButton (int index)
{
    if (index == showEditor)
    {
        setEditorShown (! shown);
        return;
    }

    if (! shown || track == nullptr || ! juce::isPositiveAndBelow (index, (int) showEditor))
        return;

    if (grid->isEmpty() && index != addSection && index != clearOrAnalyse)
        return;

    const double position = deck.getPositionMs();
    const double trackLength = deck.getTrackLengthMs();

    switch (index)
    {
        case setDownbeat:
            grid->setMasterDownBeatOnNearestBeat (position);
            break;

        case tempoUp:
        case tempoDown:
        case doubleTempo:
        case halveTempo:
        {
            // A grid of varying tempo is made constant first, if the user agrees.
            if (! tracks::convertToConstantTempo (grid, false, TRANS ("Convert Beatgrid"), {}))
                return;

            const double tempo = grid->getBpm (position);
            double newTempo = tempo;

            if (index == tempoUp)
                newTempo = std::round ((tempo + 0.01) * 100.0) / 100.0;
            else if (index == tempoDown)
                newTempo = tempo - 0.01;
            else if (index == doubleTempo)
                newTempo = 2.0 * tempo;
            else
                newTempo = tempo / 2.0;

            if (! applyTempo (position, newTempo))
            {
                // The conversion alone may have changed the grid.
                gridChanged();
                return;
            }
            break;
        }

        case addSection:
        {
            if (! (trackLength > 0.0) || ! (position >= 0.0 && position <= trackLength))
                return;

            const double tempo = deck.getTempoAt (position);

            if (grid->isEmpty())
            {
                grid = std::make_unique<tracks::StraightBeatGrid> (tempo, position, trackLength, 0.0);
                grid->setMasterDownBeat (position);
            }
            else
            {
                tracks::makeComposed (grid, trackLength);
                grid->split (position, tempo);
            }
            break;
        }

        case removeSection:
            if (grid->isComposed())
            {
                grid->removeSubGrid (position);

                if (grid->isEmpty())
                    grid = std::make_unique<tracks::EmptyBeatGrid>();
            }
            else
            {
                grid = std::make_unique<tracks::EmptyBeatGrid>();
            }
            break;

        case nudgeEarlier:
            grid->shift (position, -1.0);
            break;

        case nudgeLater:
            grid->shift (position, 1.0);
            break;

        case clearOrAnalyse:
            if (grid->isEmpty())
            {
                if (analysisPossible())
                    startAnalysis();

                refreshButtons();
                return;
            }

            grid = std::make_unique<tracks::EmptyBeatGrid>();
            break;

        default:
            return;
    }

    gridChanged();
}

bool BeatGridController::applyTempo (double position, double newTempo)
{
    if (! tempoRange.contains (newTempo))
        return false;

    grid->setBpm (position, newTempo);
    return true;
}

void BeatGridController::gridChanged()
{
    refreshButtons();
    updateSection();
    notify (this, GridChanged());
    dirty = true;
    lastEditMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (storeDelayMs);
}

void BeatGridController::timerCallback()
{
    // A restarted timer can come early (the timer thread counts from its own last wake-up):
    // the store waits for the full delay after the last edit.
    const double remaining = storeDelayMs - (juce::Time::getMillisecondCounterHiRes() - lastEditMs);

    if (remaining >= 1.0)
    {
        startTimer ((int) std::ceil (remaining));
        return;
    }

    storeGrid();
    stopTimer();
}

//==============================================================================
void BeatGridController::setEditorShown (bool visible)
{
    shown = visible;

    if (auto* editorButton = controls.getButton (showEditor))
    {
        editorButton->setToggleState (visible, juce::dontSendNotification);
        editorButton->setButtonText (visible ? TRANS ("Hide Beatgrid Editor") : TRANS ("Show Beatgrid Editor"));
    }

    controls.applyToButtons (visible);

    updateSection();
    notify (this, EditorShown (visible));

    auto* layout = layoutManager != nullptr ? layoutManager : maquillage::LayoutManager::getInstance();

    if (layout != nullptr)
        layout->executeScript ("forceDisplayOfWaveformButtons" + deckLetterFor (deckMask) + "(" + (visible ? "1" : "0") + ")");

    if (! visible)
        storeGrid();
}

void BeatGridController::updateSection()
{
    tracks::BeatGridRange now;

    if (shown)
        now = grid->getRange (deck.getPositionMs());

    if (now.start != section.start || now.length != section.length)
    {
        section = now;
        notify (this, SectionChanged());
    }
}

void BeatGridController::storeGrid()
{
    if (! dirty)
        return;

    dirty = false;

    if (track == nullptr)
        return;

    if (collectionTrack != nullptr)
        collectionTrack->setBeatGrid (*grid, true);
    else if (auto result = track->getAnalysisResult (true))
        result->setBeatGrid (*grid);

    if (! grid->isEmpty())
    {
        const double tempo = grid->getBpm (0.0);

        if (tracks::BeatGridBase::isValidBpm (tempo))
            track->setValue (lube::Id (tempoPropertyId), lube::Value (std::in_place_type<tracks::TempoType>, tempo));
    }
}

bool BeatGridController::isAnalysing() const
{
    if (collectionTrack == nullptr)
        return false;

    if (collectionTrack->getAnalysisTask() != nullptr)
        return true;

    auto* owner = AnalysisTaskOwner::getInstance();
    return owner != nullptr && owner->isRunning (core::Ref<tracks_db::CollectionTrack> (collectionTrack));
}

bool BeatGridController::analysisPossible() const
{
    // Only collection tracks are analysed: their results go to the collection.
    return collectionTrack != nullptr && ! isAnalysing();
}

void BeatGridController::startAnalysis()
{
    // The analysis the user asked for runs first, at the owner's top priority.
    auto* owner = AnalysisTaskOwner::getInstance();

    if (owner == nullptr || collectionTrack == nullptr)
        return;

    core::Ref<tracks_db::CollectionTrack> analysed (collectionTrack);
    owner->analyse (analysed, new AnalysisTask (owner->getDatabase(), track, beatGridAnalysis), 1.0f);
}

void BeatGridController::refreshButtons()
{
    const bool possible = analysisPossible();
    const bool empty = grid->isEmpty();

    if (auto* analyse = controls.getButton (clearOrAnalyse))
    {
        const bool offerAnalysis = empty || ! possible;
        analyse->setButtonText (offerAnalysis ? TRANS ("Analyze Beatgrid") : TRANS ("Clear Beatgrid"));
        analyse->setToggleState (offerAnalysis, juce::dontSendNotification);
        analyse->setEnabled (possible);
    }

    for (int index : { setDownbeat, tempoUp, tempoDown, removeSection, nudgeEarlier, nudgeLater, doubleTempo, halveTempo })
        if (auto* button = controls.getButton (index))
            button->setEnabled (! empty);

    for (int index : { addSection, showEditor })
        if (auto* button = controls.getButton (index))
            button->setEnabled (true);
}

//==============================================================================
void BeatGridController::resetGrid()
{
    grid = std::make_unique<tracks::EmptyBeatGrid>();
    updateSection();
    notify (this, GridChanged());
    refreshButtons();
}

void BeatGridController::readGridFromTrack()
{
    std::unique_ptr<tracks::BeatGridBase> copy;

    if (collectionTrack != nullptr)
        copy = collectionTrack->getBeatGrid (true);
    else if (track != nullptr)
        if (auto result = track->getAnalysisResult (true))
            result->copyBeatGrid (copy);

    grid = copy != nullptr ? std::move (copy) : std::make_unique<tracks::EmptyBeatGrid>();
}

void BeatGridController::followTrack (const core::Ref<tracks::Track>& newTrack)
{
    stopFollowingTrack();
    track = newTrack;

    if (track == nullptr)
        return;

    collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track.get());

    if (collectionTrack != nullptr)
    {
        collectionTrack->addAnalysisResultListener (this);
        collectionTrack->addListener (this);
    }
    else if ((followedResult = track->getAnalysisResult (true)) != nullptr)
    {
        followedResult->addListener (this);
    }
}

void BeatGridController::stopFollowingTrack()
{
    if (collectionTrack != nullptr)
    {
        collectionTrack->removeAnalysisResultListener (this);
        collectionTrack->removeListener (this);
    }

    if (followedResult != nullptr)
        followedResult->removeListener (this);

    followedResult = nullptr;
    collectionTrack = nullptr;
    track = nullptr;
}

void BeatGridController::trackAboutToChange()
{
    stopTimer();
    storeGrid();
    resetGrid();

    if (track != nullptr)
    {
        stopFollowingTrack();
        notify (this, GridChanged());
    }
}

void BeatGridController::trackChanged()
{
    stopTimer();
    storeGrid();
    resetGrid();

    auto loaded = deck.getLoadedTrack();

    if (loaded != track)
        followTrack (loaded);

    if (track != nullptr)
    {
        readGridFromTrack();
        dirty = false;
        refreshButtons();
        updateSection();
        notify (this, GridChanged());
    }
}

void BeatGridController::positionChanged (double)
{
    updateSection();
}

void BeatGridController::analysisResultChanged (tracks_db::AnalysisResult*, int changes)
{
    if ((changes & tracks_db::AnalysisResult::beatGridChange) != 0)
    {
        readGridFromTrack();
        updateSection();
        notify (this, GridChanged());
        dirty = false;
    }

    refreshButtons();
}

} // namespace velqa
