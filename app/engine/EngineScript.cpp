#include "engine/EngineScript.h"

#include "core/OutsideText.h"

#include <cmath>

namespace zindo::engine
{

bool EngineScript::read (const juce::MemoryBlock& bytes, const juce::File& folder)
{
    if (bytes.getSize() > maxBytes)
    {
        steps.clear();
        error = "the script is longer than " + juce::String (static_cast<int> (maxBytes)) + " bytes";
        return false;
    }

    const auto text = core::strictUtf8Text (bytes.getData(), bytes.getSize());

    if (! text.has_value())
    {
        steps.clear();
        error = "the script is not valid UTF-8 text";
        return false;
    }

    return read (*text, folder);
}

bool EngineScript::read (const juce::String& text, const juce::File& folder)
{
    steps.clear();
    error.clear();
    totalSeconds = 0.0;

    juce::StringArray lines;
    lines.addLines (text);

    for (int i = 0; i < lines.size(); ++i)
    {
        auto step = readLine (lines[i], i + 1, folder);

        if (! error.isEmpty())
        {
            error = "line " + juce::String (i + 1) + ": " + error;
            steps.clear();
            totalSeconds = 0.0;
            return false;
        }

        if (step.has_value())
            steps.push_back (std::move (*step));
    }

    return true;
}

std::optional<ScriptStep> EngineScript::readLine (const juce::String& rawLine, int number, const juce::File& folder)
{
    if (rawLine.length() > maxLineLength)
    {
        error = "the line is longer than " + juce::String (maxLineLength) + " characters";
        return std::nullopt;
    }

    const auto line = rawLine.trim();

    if (line.isEmpty() || line.startsWithChar ('#'))
        return std::nullopt;

    ScriptStep step;
    step.line = number;
    const auto word = line.upToFirstOccurrenceOf (" ", false, false).trim();
    const auto rest = line.fromFirstOccurrenceOf (" ", false, false).trim();

    if (word == "wait")
    {
        const auto seconds = core::doubleFromText (rest);

        if (rest.isEmpty() || ! rest.containsOnly ("0123456789.") || rest.indexOfChar ('.') != rest.lastIndexOfChar ('.')
            || ! std::isfinite (seconds) || seconds <= 0.0)
        {
            error = "\"wait\" needs a number of seconds greater than 0, not \"" + rest + "\"";
            return std::nullopt;
        }

        if (totalSeconds + seconds > maxSeconds)
        {
            error = "the waits add up to more than " + juce::String (maxSeconds / 3600.0) + " hours";
            return std::nullopt;
        }

        totalSeconds += seconds;
        step.kind = ScriptStep::Kind::wait;
        step.seconds = seconds;
        return step;
    }

    if (word == "load")
    {
        const auto deck = rest.upToFirstOccurrenceOf (" ", false, false);
        const auto path = rest.fromFirstOccurrenceOf (" ", false, false).trim();

        if (deck.length() != 1 || deck[0] < 'A' || deck[0] > 'D' || path.isEmpty())
        {
            error = "\"load\" needs a deck letter A to D and a file, as in \"load A track.wav\"";
            return std::nullopt;
        }

        step.kind = ScriptStep::Kind::load;
        step.deck = static_cast<int> (deck[0] - 'A');
        step.file = juce::File::isAbsolutePath (path) ? juce::File (path) : folder.getChildFile (path);
        return step;
    }

    if (word == "pad")
    {
        const auto sampler = rest.upToFirstOccurrenceOf (" ", false, false);
        const auto afterSampler = rest.fromFirstOccurrenceOf (" ", false, false).trim();
        const auto pad = afterSampler.upToFirstOccurrenceOf (" ", false, false);
        const auto path = afterSampler.fromFirstOccurrenceOf (" ", false, false).trim();

        if (sampler.length() != 1 || sampler[0] < '1' || sampler[0] > '2' || pad.length() != 1 || pad[0] < '1' || pad[0] > '8'
            || path.isEmpty())
        {
            error = "\"pad\" needs a sampler 1 or 2, a pad 1 to 8 and a file, as in \"pad 1 3 kick.wav\"";
            return std::nullopt;
        }

        step.kind = ScriptStep::Kind::pad;
        step.sampler = static_cast<int> (sampler[0] - '1');
        step.pad = static_cast<int> (pad[0] - '1');
        step.file = juce::File::isAbsolutePath (path) ? juce::File (path) : folder.getChildFile (path);
        return step;
    }

    if (word == "mode")
    {
        step.kind = ScriptStep::Kind::mode;
        const auto mode = rest.upToFirstOccurrenceOf (" ", false, false);
        const auto lines = rest.fromFirstOccurrenceOf (" ", false, false).trim();

        if (mode == "dual" && lines.isEmpty())
            return step;

        if (mode == "quad" && (lines.isEmpty() || lines == "C" || lines == "D" || lines == "none"))
        {
            step.quad = true;
            step.deckC = lines.isEmpty() || lines == "C";
            step.deckD = lines.isEmpty() || lines == "D";
            return step;
        }

        error = "\"mode\" needs \"dual\", \"quad\", \"quad C\", \"quad D\" or \"quad none\", not \"" + rest + "\"";
        return std::nullopt;
    }

    if (line.startsWithChar ('@'))
    {
        if (! step.command.parse (line))
        {
            error = "not a control command: \"" + line + "\" (expected, for example, "
                    "\"@ctl[0x1][0x1][][0x1] .= SetLogic(true)\")";
            return std::nullopt;
        }

        step.kind = ScriptStep::Kind::command;
        return step;
    }

    error = "unknown step \"" + word + "\" (a line holds \"wait SECONDS\", \"load DECK FILE\", \"pad SAMPLER PAD FILE\", "
                                          "\"mode dual|quad [C|D|none]\" or a control command)";
    return std::nullopt;
}

} // namespace zindo::engine
