#include "velqa/engine/media/CodecFormats.h"

#include "media/FfmpegAudioFormat.h"
#include "media/SeekableUMCAudioFormat.h"
#include "velqa/engine/media/MP3AudioFormatMPG123.h"
#include "velqa/engine/media/MediaFormatManager.h"

namespace velqa
{

void installCodecFormats()
{
    MediaFormatManager::FormatPlugIns formats;
    formats.createVideoFormat = [] { return std::make_unique<ffmpegutils::FfmpegAudioFormat>(); };
    formats.openRemoteStream = [] (juce::AudioFormat& format, juce::InputStream* stream, bool deleteIfFailed) {
        return static_cast<ffmpegutils::FfmpegAudioFormat&> (format).createReaderForRemoteStream (stream, deleteIfFailed);
    };
    formats.createCodecKitFormat = [] { return std::make_unique<media::SeekableUMCAudioFormat>(); };
    formats.createMp3Format = [] { return std::make_unique<MP3AudioFormatMPG123>(); };
    MediaFormatManager::setFormatPlugIns (std::move (formats));
}

} // namespace velqa
