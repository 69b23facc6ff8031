#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tracks
{

/** MP3 through libmpg123. In its information-only mode (the only one so far) a reader gives
    the stream's sample rate, its length in samples (after a scan of every frame) and four
    metadata values: "mode" ("Stereo", "Joint Stereo", "Dual Channel" or "Single Channel"),
    "version" ("1.0", "2.0" or "2.5"), "is_cbr" ("true" or "false") and "bitrate" (kbit/s as
    text); it decodes no samples. Any thread, one reader per thread; each thread keeps one mpg123
    handle for the readers it makes. */
class MP3AudioFormatMPG123 : public juce::AudioFormat
{
public:
    explicit MP3AudioFormatMPG123 (bool informationOnly = true);
    ~MP3AudioFormatMPG123() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    /** A reader when mpg123 opens the stream and finds a sample rate above 0, otherwise null
        (the stream deleted when asked). The reader owns the stream. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override;

    /** MP3 is not written. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    /** How every mpg123 call is judged: 0 and the informational negative codes (need more
        input, new format, done, ...) are success; -1, the library's catch-all error, and every
        positive error code are failure. */
    static bool succeeded (int resultCode) noexcept { return resultCode == 0 || (resultCode < 0 && resultCode != -1); }

private:
    bool informationOnly;
};

} // namespace tracks
