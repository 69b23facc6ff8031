#pragma once

// Video files made in the test with Debian's ffmpeg. The colour-coded clips carry their frame
// number in every pixel (red 7 N mod 256, green 13 N mod 256), so a decoded picture tells which
// frame it is, within one after lossy coding.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace video::test
{

/** A private folder, removed with everything in it. */
class TempFolder
{
public:
    TempFolder() : folder (juce::File::createTempFile ("zindo-video")) { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

/** Runs a program with an argument vector (no shell); true when it ends with status 0. */
inline bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;

    if (! process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    process.readAllProcessOutput();
    return process.waitForProcessToFinish (300000) && process.getExitCode() == 0;
}

inline juce::String colourCodedSource (int width, int height, double rate, double seconds)
{
    return "color=c=black:s=" + juce::String (width) + "x" + juce::String (height) + ":r=" + juce::String (rate)
           + ":d=" + juce::String (seconds) + ",geq=r='mod(N*7,256)':g='mod(N*13,256)':b=128";
}

/** A colour-coded clip encoded with the given ffmpeg output arguments. */
inline juce::File makeClip (const juce::File& target, int width, int height, double rate, double seconds,
                            const juce::StringArray& encoding)
{
    juce::StringArray args { "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", colourCodedSource (width, height, rate, seconds) };
    args.addArray (encoding);
    args.add (target.getFullPathName());
    return run (args) ? target : juce::File();
}

/** The frame number a BGRA pixel of a colour-coded clip stands for, among frames 0 to count - 1.
    The code repeats every 256 frames: compare longer clips with `sameFrame`. */
inline int frameNumberOf (const std::uint8_t* bgra, int count)
{
    int best = -1, bestError = 1 << 30;

    for (int n = 0; n < count; ++n)
    {
        const auto circular = [] (int a, int b) { const auto d = std::abs (a - b) % 256; return std::min (d, 256 - d); };
        const auto error = circular (bgra[2], (n * 7) % 256) + circular (bgra[1], (n * 13) % 256);

        if (error < bestError)
        {
            bestError = error;
            best = n;
        }
    }

    return best;
}

/** Whether two frame numbers are within `tolerance` of each other, modulo the code's period of
    256 frames. */
inline bool sameFrame (int a, int b, int tolerance = 1)
{
    const auto d = ((a - b) % 256 + 256) % 256;
    return std::min (d, 256 - d) <= tolerance;
}

} // namespace video::test
