#pragma once

#include "velqa/ui/player/TimeLineLayers.h"
#include "velqa/ui/player/WaxelPainters.h"
#include "velqa/ui/player/WaxelReader.h"

namespace velqa
{

/** A track's waveform computed from its audio: a waxel reader follows the view's window (the
    visible range clipped to the track) and scale, and the shading painter draws its waxels,
    coloured by the track's colour map, between 12-pixel margins at the top and the bottom. The
    layer passes on every range the reader filled, so a view re-renders piece by piece while the
    track is read. Message thread. Not copyable. */
class MediaWaveform : public ColouredTimeLine,
                      public WaxelReaderListener
{
public:
    static constexpr int margin = 12;

    MediaWaveform();
    ~MediaWaveform() override;

    virtual void setMediaSource (MediaSource* source);
    /** The painter takes the map (its keyframes shared), colours looked up offsetMs later. */
    void setColourMap (const ColourMap& map, double offsetMs);

    void waxelsChanged (WaxelReader*, core::Segment range) override;

    WaxelReader& getReader() noexcept { return reader; }
    ShadingWaxelPainter& getPainter() noexcept { return painter; }
    double getMediaLength() const noexcept { return mediaLength; }

protected:
    void timeScaleChanged (double scale) override;
    void visibleRangeChanged (core::Segment range) override;
    void paint (juce::Graphics& g, juce::Rectangle<int> area, double start, double length) override;

private:
    WaxelReader reader;
    ShadingWaxelPainter painter;
    double mediaLength = 0.0;

    JUCE_DECLARE_NON_COPYABLE (MediaWaveform)
};

/** The waveform of whatever a deck has loaded, reading backwards while the deck plays in
    reverse. */
class ActiveMediaWaveform : public MediaWaveform,
                            public ActiveMediaListener
{
public:
    void setMediaSource (MediaSource* source) override { MediaWaveform::setMediaSource (source); }
    /** Stores the colour; the owner repaints. */
    void setColour (juce::Colour newColour) override { ColouredTimeLine::setColour (newColour); }
    void directionChanged (Player*, bool forward) override { getReader().setReversed (! forward); }
};

} // namespace velqa
