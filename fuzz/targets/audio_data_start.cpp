// Bytes of an outside file searched for where a WAV or AIFF file's sample data starts, and a
// FLAC stream's frames for how far they decode, the way the decks bound a file's length by the
// data it holds. The answers are -1 or a place inside the file, and no more samples than were
// claimed; both searches end however the sizes and frames lie.
#include "FuzzTarget.h"

#include "core/AudioFileChunks.h"
#include "velqa/engine/media/MediaFormatManager.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    juce::MemoryInputStream stream (data, size, false);
    const auto start = core::findAudioDataStart (stream);
    if (start < -1 || (start >= 0 && start < 12) || start > static_cast<juce::int64> (size) + 16)
        std::abort();
    zindo::fuzz::keep (start);

    // A claimed length from the first bytes, up to a few million samples.
    const juce::int64 claimed = size >= 3 ? ((juce::int64) data[0] << 14 | (juce::int64) data[1] << 6 | data[2] >> 2) : 1;
    const auto decodable = velqa::MediaFormatManager::findFlacDecodableLength (stream, claimed);
    if (decodable < 0 || decodable > claimed)
        std::abort();
    return 0;
}
