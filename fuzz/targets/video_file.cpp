// Bytes of a video file a deck loads: opened by the file server through the one open function
// for outside media, positioned and decoded for a few frames into a small frame list. Whatever
// the bytes, an open that succeeds states a picture the program can hold, and positioning and
// decoding come back. The same bytes as a file give the plug-in's still picture: null, or an
// RGB picture at most 1080 lines high.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "ImageExtractor.h"

#include "video/BlockCache.h"
#include "video/SourceVideoClientImageCache.h"
#include "video/SourceVideoServerBxVideo.h"

extern "C"
{
#include <libavutil/pixfmt.h>
}

#include <cmath>
#include <cstdlib>

namespace
{
void extractStill (const std::uint8_t* data, size_t size)
{
    const auto file = zindo::fuzz::workFolder ("video_file").getChildFile ("still.mp4");

    if (! file.replaceWithData (data, size))
        return;

    lumapanecore::ImageExtractor extractor;
    const auto image = extractor.extract (file.getFullPathName(), -1);

    if (image.isValid() && (image.getHeight() > lumapanecore::ImageExtractor::maximumOutputHeight
                            || image.getWidth() > lumapanecore::ImageExtractor::maximumDimension
                            || image.getFormat() != juce::Image::RGB))
        std::abort();
}
} // namespace

ZINDO_FUZZ_TARGET
{
    extractStill (data, size);

    video::SourceVideoServerBxVideo server (AV_PIX_FMT_BGRA, 0);

    if (! server.openStream (std::make_unique<juce::MemoryInputStream> (data, size, false), "fuzz.mp4"))
        return 0;

    const auto bytes = server.getFrameBytes();

    if (bytes == 0)
        return 0;

    if (server.getWidth() <= 0 || server.getWidth() > video::SourceVideoServerBxVideo::maxWidth || server.getHeight() <= 0
        || server.getHeight() > 1200 || bytes != server.getWidth() * server.getHeight() * 4
        || ! std::isfinite (server.getFrameRate()) || server.getFrameRate() <= 0.0)
        std::abort();

    video::BlockCache blocks ((std::int64_t) bytes * 4, bytes, video::BlockCache::memory);
    video::SourceVideoClientImageCache cache (&blocks, nullptr, true);
    cache.configure (0, (std::uint32_t) bytes * 4u, bytes);
    cache.clear (0);

    for (int i = 0; i < 3; ++i)
        zindo::fuzz::keep (server.decodeFrames (&cache, 0, 2, false, 0));

    server.seekAndDecodeTo (server.getDuration() / 2.0, 0, nullptr);
    zindo::fuzz::keep (server.decodeFrames (&cache, 0, 1, false, 0));
    zindo::fuzz::keep (cache.countFrames (0, true));
    return 0;
}
