#include "tracks/BeatGridConversions.h"

#include "tracks/ComposedBeatGrid.h"
#include "tracks/GenericBeatGrid.h"
#include "tracks/StraightBeatGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks
{
namespace
{

bool askWithAlertWindow (const juce::String& title, const juce::String& message)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message,
                                               {}, {}, nullptr, nullptr);
}

BeatGridQuestion& currentQuestion()
{
    static BeatGridQuestion question;
    return question;
}

bool ask (const juce::String& title, const juce::String& message)
{
    const auto& question = currentQuestion();
    return question ? question (title, message) : askWithAlertWindow (title, message);
}

} // namespace

void setBeatGridQuestion (BeatGridQuestion question)
{
    currentQuestion() = std::move (question);
}

bool makeComposed (std::unique_ptr<BeatGridBase>& gridSlot, double trackLength)
{
    if (gridSlot != nullptr && gridSlot->isComposed())
        return true;

    if (gridSlot == nullptr || gridSlot->isEmpty())
    {
        gridSlot = std::make_unique<ComposedBeatGrid> (0.0, trackLength);
        return true;
    }

    auto composed = std::make_unique<ComposedBeatGrid> (gridSlot->bpm, gridSlot->trackLength, 0.0,
                                                        BeatGridBase::composedFlag);
    composed->subGrids.push_back (gridSlot->clone());
    gridSlot = std::move (composed);
    return true;
}

bool convertToConstantTempo (std::unique_ptr<BeatGridBase>& gridSlot, bool acceptComposed,
                             const juce::String& title, const juce::String& message)
{
    if (gridSlot == nullptr)
        return false;
    if (gridSlot->isConstantTempo() || (gridSlot->isComposed() && acceptComposed))
        return true;
    if (gridSlot->isEmpty())
        return false;

    const auto* composed = dynamic_cast<const ComposedBeatGrid*> (gridSlot.get());
    const auto* perBeat = dynamic_cast<const GenericBeatGrid*> (gridSlot.get());
    if (composed == nullptr && perBeat == nullptr)
    {
        // A constant-tempo grid whose flag was not set: nothing changes, so nothing to ask.
        if (dynamic_cast<const StraightBeatGrid*> (gridSlot.get()) == nullptr)
            return false;
        gridSlot->flags |= BeatGridBase::constantTempoFlag;
        return true;
    }

    const auto questionTitle = title.isNotEmpty() ? title : juce::translate ("Convert Beatgrid");
    const auto questionText = message.isNotEmpty()
                                  ? message
                                  : juce::translate ("The current Beatgrid's bpm needs to be made constant. "
                                                     "Are you sure you want to continue?");
    if (! ask (questionTitle, questionText))
        return false;

    if (composed != nullptr)
        gridSlot = composed->toConstantTempo();
    else
        gridSlot = perBeat->toConstantTempo();
    return true;
}

} // namespace tracks
