// The reader of older peak files: the bytes as one file. No allocation may be larger than the
// file allows (the counts in its header are checked against its size first), and a peak count
// of 0 is refused.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "legacy/Peak.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto file = zindo::fuzz::workFolder ("vlk_peak").getChildFile ("a.mp3.vlk");
    file.replaceWithData (data, size);

    legacy::PeakFileContents contents;

    if (contents.load (file))
    {
        // What a file may hold: its bytes, never more.
        if (contents.channel0.size() > size || contents.channel1.size() != contents.channel0.size()
            || contents.peakPairs.size() != contents.channel0.size() || contents.cues.size() > 4 + size / 8)
            std::abort();

        // A count of 0 is no peak file.
        if (size >= 16 && data[12] == 0 && data[13] == 0 && data[14] == 0 && data[15] == 0)
            std::abort();

        zindo::fuzz::keep (contents.grain + contents.tempo + contents.gain);
    }

    return 0;
}
