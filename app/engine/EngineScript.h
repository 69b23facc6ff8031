#pragma once

#include "control/ControlCommand.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace zindo::engine
{

/** One step of an engine script. */
struct ScriptStep
{
    enum class Kind
    {
        command, ///< hand the command to the control centre
        wait,    ///< let the engine play on for a while
        load,    ///< load a file into a deck
        pad,     ///< load a file into a pad of a sampler
        mode     ///< switch between dual and quad decks mode
    };

    Kind kind = Kind::command;
    int line = 0; ///< the step's line in the script, from 1
    control::ControlCommand command;
    double seconds = 0.0;
    int deck = 0; ///< 0 to 3, deck A to D
    int sampler = 0; ///< 0 or 1, sampler 1 or 2
    int pad = 0;     ///< 0 to 7, pad 1 to 8
    juce::File file;
    bool quad = false;  ///< quad decks mode
    bool deckC = false; ///< in quad mode, deck C (else sampler 1) on its line
    bool deckD = false; ///< in quad mode, deck D (else sampler 2) on its line
};

/** A script of the engine tool, one step a line:

        # a comment; empty lines are skipped
        load A tone.wav                              (a deck letter, then the file, relative to
                                                      the script's folder unless absolute)
        pad 2 5 kick.wav                             (sampler 1 or 2, pad 1 to 8, then the file)
        mode quad                                    (four decks: "mode dual" plays decks A
                                                      and B only; "mode quad C" shows deck C
                                                      and sampler 2, "mode quad D" sampler 1
                                                      and deck D, "mode quad none" both
                                                      samplers beside decks A and B)
        wait 2.5                                     (seconds of audio, more than 0)
        @ctl[0x1][0x1][][0x1] .= SetLogic(true)      (a control command in its text form)

    The script is outside input: it must be strict UTF-8, at most maxBytes long, with lines of
    at most maxLineLength characters, and its waits may add up to at most maxSeconds. */
class EngineScript
{
public:
    static constexpr std::size_t maxBytes = 1 << 20;
    static constexpr int maxLineLength = 4096;
    static constexpr double maxSeconds = 4.0 * 3600.0;

    /** Reads a whole script; file names are taken relative to the folder. On failure the error
        names the line and what is wrong with it, and no step is kept. */
    bool read (const juce::String& text, const juce::File& folder);
    /** Reads a script file (or the bytes of standard input, given as a block). */
    bool read (const juce::MemoryBlock& bytes, const juce::File& folder);

    const std::vector<ScriptStep>& getSteps() const noexcept { return steps; }
    const juce::String& getError() const noexcept { return error; }
    /** The sum of the waits. */
    double getTotalSeconds() const noexcept { return totalSeconds; }

private:
    std::optional<ScriptStep> readLine (const juce::String& line, int number, const juce::File& folder);

    std::vector<ScriptStep> steps;
    juce::String error;
    double totalSeconds = 0.0;
};

} // namespace zindo::engine
