#include "velqa/ui/player/MediaWaveform.h"

#include "velqa/engine/media/MediaSource.h"

#include <algorithm>

namespace velqa
{

MediaWaveform::MediaWaveform()
{
    reader.addListener (this);
    reader.setTimeScale (getTimeScale());
}

MediaWaveform::~MediaWaveform()
{
    reader.removeListener (this);
}

void MediaWaveform::setMediaSource (MediaSource* source)
{
    mediaLength = source != nullptr ? source->getLengthMs() : 0.0;
    reader.setSource (source, getVisibleLength());
    painter.setSampleRate (source != nullptr ? source->getSampleRate() : 0.0);
    notifyRangeChanged ({});
}

void MediaWaveform::setColourMap (const ColourMap& map, double offsetMs)
{
    painter.setColourMap (map, offsetMs);
    notifyRangeChanged ({});
}

void MediaWaveform::timeScaleChanged (double scale)
{
    reader.setTimeScale (scale);
    notifyRangeChanged ({});
}

void MediaWaveform::visibleRangeChanged (core::Segment range)
{
    const double s = std::clamp (range.start, 0.0, mediaLength);
    const double e = range.getEnd();

    if (e - s > timeTolerance)
    {
        reader.setStart (s);
        reader.setTimeLength (e - s);
    }
}

void MediaWaveform::waxelsChanged (WaxelReader*, core::Segment range)
{
    if (std::abs (range.length) > timeTolerance)
        notifyRangeChanged (range);
}

void MediaWaveform::paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length)
{
    if (start + length > mediaLength)
        length = mediaLength - start;

    if (length <= 0.0)
        return;

    const auto inner = area.withTrimmedTop (margin).withTrimmedBottom (margin);
    const double end = std::clamp (start + length, 0.0, reader.getLengthMs());
    painter.setColour (getColour());
    painter.paint (g, inner, reader.getWaxelBuffer(), start, end - start, getTimeScale());
}

} // namespace velqa
