#pragma once

#include "lube/types/StringTypes.h"

#include <juce_graphics/juce_graphics.h>

namespace tracks
{

// The link of an audio track to a video file that plays with it: a track property whose text is
// a small XML document, a "videoTrack" element with the attributes artist, title, path,
// syncMode (0 none, 1 beat, 2 bar, 3 cycle), beatDiffStartOffset and bpmRatio. A value may also
// hold a bare file path; every reader below takes that form. Link texts come from the
// collection and other programs' libraries, so they are read only through the checked XML
// reader, bounded in size. Any thread; no state.

/** The link document of the six fields: doubles in their shortest form of up to 9 significant
    digits, an XML declaration naming UTF-8, lines wrapped at 60 characters. */
juce::String writeVideoTrackMeta (const juce::String& title, const juce::String& artist, const juce::String& path,
                                  int syncMode, double startOffset, double tempoRatio);

/** The link's path attribute, or the whole text when it is not a document with one. */
juce::String extractPath (const juce::String& link);

/** The sync mode (-1 when absent), filling the start offset (0 when absent) and the tempo ratio
    (1 when absent); a text that is not a document answers -1 and leaves both untouched. */
int readVideoTrackMeta (const juce::String& link, double& startOffset, double& tempoRatio);

/** Every field of a link; those a text does not hold keep their defaults. */
struct VideoTrackFields
{
    juce::String title, artist, path;
    int syncMode = -1;
    double startOffset = 0.0;
    double tempoRatio = -1.0;
};

VideoTrackFields readVideoTrackFields (const juce::String& link);

/** The document with its sync mode replaced and every other attribute kept; a text that is not
    a document comes back unchanged. */
juce::String setVideoTrackSyncMode (const juce::String& link, int syncMode);

/** "artist - title", the title alone when the artist is empty; the whole text when it is not a
    document with a title. */
juce::String getVideoTrackDisplayText (const juce::String& link);

/** The value type of the link: a plain text that shows, sorts as text but paints and presents
    its display text, and in narrow cells (under 36 pixels) a link icon. Edited by
    tracks::VideoTrackEditor. */
class VideoTrackType : public lube::StringType
{
public:
    static const VideoTrackType& getInstance();

    /** Cells narrower than this show the icon instead of the text. */
    static constexpr int narrowCellWidth = 36;

    /** The 18 x 18 link icon and its highlighted form. */
    static juce::Image getLinkIcon();
    static juce::Image getHighlightedLinkIcon();

    juce::String toString (const lube::ValueData& data) const override;
    void paint (const lube::ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const lube::Style& style) const override;

    /** A new VideoTrackEditor. */
    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;

protected:
    VideoTrackType() = default;
};

} // namespace tracks
