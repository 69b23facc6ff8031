#pragma once

#include "tracks/BeatGridBase.h"

#include <functional>

namespace tracks
{

/** Replaces the grid in the slot by a composed one and answers true: a composed grid stays,
    an empty grid becomes a composed grid without sections, any other grid becomes the only
    section of a new composed grid with its tempo and track length. The old grid is deleted.
    Message thread. */
bool makeComposed (std::unique_ptr<BeatGridBase>& gridSlot, double trackLength);

/** Makes the grid in the slot one of constant tempo, after asking the user (OK/Cancel) when
    that changes it. True without asking for a constant-tempo grid, and for a composed grid
    when acceptComposed is set; false for an empty grid and when the user cancels, leaving
    the grid as it was. An empty title or message is replaced by the standard question.
    Message thread (the question is modal). */
bool convertToConstantTempo (std::unique_ptr<BeatGridBase>& gridSlot, bool acceptComposed,
                             const juce::String& title, const juce::String& message);

/** Asks an OK/Cancel question; true for OK. */
using BeatGridQuestion = std::function<bool (const juce::String& title, const juce::String& message)>;

/** Replaces the question convertToConstantTempo asks through, by default a modal alert
    window with the question icon; an empty function restores that. Tests answer from a
    script. Message thread. */
void setBeatGridQuestion (BeatGridQuestion question);

} // namespace tracks
