// Bytes of an outside file opened the way a deck or a sampler slot opens it: by the media format
// manager, from a file named as a WAV, AIFF, FLAC or Ogg file (the first byte chooses the name;
// the bytes may announce another container) or from a stream. Of a reader that opens and that a
// player could use, reads at the start, in the middle, backwards and past the end must come
// back, within [-1, 1] from a format of whole numbers (floating-point samples may hold any value).
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "velqa/engine/media/MediaFormatManager.h"
#include "vsp/Vsp.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
[[maybe_unused]] const bool vectorLayerReady = [] { vsp::initialise(); return true; }();

const char* const names[] = { "a.wav", "a.aiff", "a.flac", "a.ogg", "a.aif", "a.bwf" };
} // namespace

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    auto* manager = velqa::MediaFormatManager::getInstance();
    std::unique_ptr<juce::AudioFormatReader> reader;
    const auto choice = data[0] % (std::size (names) + 1);
    juce::File file;

    if (choice == std::size (names))
    {
        reader.reset (manager->readerForStream (std::make_unique<juce::MemoryInputStream> (data + 1, size - 1, false)));
    }
    else
    {
        file = zindo::fuzz::workFolder ("decks").getChildFile (names[choice]);

        if (! file.replaceWithData (data + 1, size - 1))
            return 0;

        reader.reset (manager->readerForFile (file));
    }

    // What no player could use (a damaged header's figures) the decks drop unread, as here.
    if (reader != nullptr && velqa::MediaFormatManager::isUsable (*reader))
    {

        constexpr int block = 2048;
        juce::AudioBuffer<float> buffer (3, block);
        const auto length = reader->lengthInSamples;

        for (const auto start : { (juce::int64) -100, (juce::int64) 0, length / 2, (juce::int64) 0, length - 100, length + 10 })
        {
            buffer.clear();
            reader->read (&buffer, 0, block, start, true, true);

            for (int c = 0; c < buffer.getNumChannels() && ! reader->usesFloatingPointData; ++c)
            {
                const auto* samples = buffer.getReadPointer (c);

                for (int i = 0; i < block; ++i)
                    if (! std::isfinite (samples[i]) || std::abs (samples[i]) > 1.0f + 1e-6f)
                        std::abort();
            }
        }
    }

    manager->disposeReader (reader.release());

    if (file != juce::File())
        file.deleteFile();

    return 0;
}
