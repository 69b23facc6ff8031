#include "transcode/VideoFormat.h"

#include "transcode/Manager.h"
#include "transcode/VideoEncoderBxVideo.h"
#include "transcode/VideoMuxerBxVideo.h"

namespace transcode
{
// The end card's PNG bytes, compiled in by the module's CMakeLists.txt.
extern const unsigned char endCardPng[];
extern const int endCardPngSize;
} // namespace transcode

namespace transcode
{

VideoFormat::VideoFormat (const juce::String& d, const juce::StringArray& e) : description (d), extensions (e) {}

VideoFormat::~VideoFormat() = default;

bool VideoFormat::canHandleFile (const juce::File& file) const
{
    return getFileExtensions().contains (file.getFileExtension(), false);
}

bool VideoFormat::makeVideo (const juce::String&, const juce::String&)
{
    return false;
}

//==============================================================================
WebmFormat::WebmFormat() : VideoFormat ("Webm video format", { ".webm" }) {}

WebmFormat::~WebmFormat() = default;

juce::AudioFormat* WebmFormat::getIntermediateAudioFormat (const Manager& manager) const
{
    for (auto* format : manager.getAudioTargetFormats())
        if (format->getFileExtensions().contains (".ogg", false))
            return format;

    return nullptr;
}

juce::String WebmFormat::getSlideText (const Slide& slide)
{
    auto text = slide.artist;

    if (slide.title.isNotEmpty())
    {
        if (text.isNotEmpty())
            text << "\n";

        text << slide.title;
    }

    return text;
}

juce::Rectangle<int> WebmFormat::getArtworkArea (int w, int h)
{
    const auto x0 = juce::roundToInt (w / 3.0);
    const auto m = juce::roundToInt (w / 25.0);
    return { m, 0, x0 - 2 * m, h };
}

void WebmFormat::drawSlide (juce::Image& picture, const Slide& slide)
{
    const auto w = picture.getWidth(), h = picture.getHeight();
    const auto f = juce::roundToInt (h / 8.0);
    const auto x0 = juce::roundToInt (w / 3.0);

    juce::Graphics g (picture);
    g.fillAll (juce::Colours::black);

    if (slide.artwork.isValid())
        g.drawImage (slide.artwork, getArtworkArea (w, h).toFloat(), juce::RectanglePlacement::centred);

    const auto text = getSlideText (slide);

    if (text.isEmpty())
        return;

    // JUCE splits a line that does not fit into lines of even length and centres each.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (juce::Font ((float) f), text, 0.0f, 0.0f, (float) (w - x0), (float) h,
                          juce::Justification::centredTop, 16, 1.0f);
    const auto block = glyphs.getBoundingBox (0, -1, true);
    glyphs.moveRangeOfGlyphs (0, -1, (float) juce::roundToInt (x0 + (w - x0 - block.getWidth()) / 2.0) - block.getX(),
                              (float) juce::roundToInt ((h - block.getHeight()) / 2.0) - block.getY());
    g.setColour (juce::Colours::white);
    glyphs.draw (g);
}

juce::Image WebmFormat::getEndCard()
{
    return juce::ImageFileFormat::loadFrom (endCardPng, (size_t) endCardPngSize);
}

bool WebmFormat::makeVideo (const juce::String& audioPath, const juce::String& videoPath)
{
    const auto lengthMs = VideoMuxerBxVideo::readAudioLengthMs (audioPath);

    juce::Image picture (juce::Image::ARGB, width, height, true);
    VideoEncoderBxVideo encoder;

    if (! encoder.open (videoPath, width, height, codecOptions))
        return false;

    const auto encode = [&] (std::int64_t timeMs, int index)
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        return encoder.encodeFrame (pixels.data, width, height, timeMs, index);
    };

    const auto black = [&]
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::black);
    };

    // A slide that starts once the sound has ended (a track list longer than its recording)
    // has no time to be shown: the pictures' times must keep rising up to the end card.
    juce::Array<Slide> shown;

    for (const auto& slide : slides)
        if (lengthMs <= 0 || (std::int64_t) slide.startMs < lengthMs)
            shown.add (slide);

    black();
    bool ok = encode (0, 0) && encode (40, 1);
    const auto n = shown.size();

    for (int i = 0; i < n && ok; ++i)
    {
        drawSlide (picture, shown.getReference (i));
        const std::int64_t shownUntil = i + 1 < n ? (std::int64_t) shown.getReference (i + 1).startMs : lengthMs;
        ok = encode (shownUntil + 40, i + 2);
    }

    if (ok)
    {
        black();
        ok = encode (lengthMs + 80, n + 2);
    }

    if (ok)
    {
        {
            juce::Graphics g (picture);
            g.drawImage (getEndCard(), picture.getBounds().toFloat(), juce::RectanglePlacement::centred);
        }
        ok = encode (lengthMs + 5080, n + 2);
    }

    // The encoder deletes a file it could not complete.
    if (! encoder.close() || ! ok)
    {
        juce::File (videoPath).deleteFile();
        return false;
    }

    VideoMuxerBxVideo muxer (audioPath, videoPath);

    if (! muxer.mux())
    {
        juce::File (videoPath).deleteFile();
        return false;
    }

    return true;
}

} // namespace transcode
