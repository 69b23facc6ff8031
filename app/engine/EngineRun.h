#pragma once

#include "engine/EngineScript.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace zindo::engine
{

/** Runs an engine script on the program's real session (four decks with their controllers, the
    samplers, the DJ mixer, effects, the limiter and the recorder) over the Silent device, and
    records the master mix through the program's recorder into a file.

    Time is the script's: the device renders its blocks on this thread as fast as the machine
    allows, as many as each "wait" asks for (44.1 kHz, 512 samples a block), and the message
    loop runs between blocks. A control command reaches its control at the next block; a load
    takes no script time (the recording leaves out the blocks that play while a deck loads). */
class EngineRun
{
public:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;

    /** Where notes for the user go (the loads, the commands no control took). */
    using Reporter = std::function<void (const juce::String&)>;
    /** Asked while the script plays; true stops it where it is (a signal, say). */
    using StopQuery = std::function<bool()>;

    /** The output's extension chooses the format: .wav, .aif/.aiff, .ogg or .flac. Answers an
        empty text on success, otherwise what went wrong; whatever was recorded until then is
        kept in the output file, also when the stop query stops the script early. While the
        script runs the recording is written beside the output as NAME.partial.EXT, so that a
        run that is killed leaves it there; it takes the output's name at the end.

        A load gives the deck the track with its analysis (tempo and beat grid, key, gain), so
        that sync, quantize and beat loops work as in the program: the collection's track with
        its stored analysis when a collection file is given and holds the file, otherwise the
        file is analysed first by the program's analysis task (a collection's track then keeps
        what was found, as in the program). Message thread, with the message manager running. */
    juce::String run (const EngineScript& script, const juce::File& output, const Reporter& report,
                      const StopQuery& stopRequested = {}, const juce::File& collection = {});
};

} // namespace zindo::engine
