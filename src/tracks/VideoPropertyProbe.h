#pragma once

#include <juce_core/juce_core.h>

namespace tracks
{

class Track;

/** The video properties of a media file, as a track shows them: resolution ("1920x1080"),
    codec name, aspect ratio in lowest terms ("16:9"), colour depth, frames per second and video
    bit rate in kbit/s. Empty texts and zeros for what could not be read. */
struct VideoProperties
{
    juce::String resolution, codec, aspectRatio, colorBitDepth;
    double frameRate = 0.0;
    int bitrate = 0;

    /** True when the file had a video stream whose values were read. */
    bool found = false;
};

/** Reads the video properties of a file: an MPEG-4 or QuickTime container's first video
    stream through the program's checked media opener (only admitted demuxers, no other file or
    address opened), then MediaInfoLib for any other file (or an MPEG-4 one without a video
    stream of a known size). A file that neither reads keeps every value empty. Any thread; it
    reads the file on the calling one. */
VideoProperties probeVideoProperties (const juce::File& file);

/** The codec name of an MPEG-4 video stream: by its sample entry ("avc1" H.264, "s263" H.263;
    "mp4v" and "encv" by the elementary stream's object type: 32 MPEG-4, 96 to 101 MPEG-2,
    106 MPEG-1, 108 JPEG, 240 YUV12, 242 H.263, 243 H.261, any other empty; an "encv" whose
    protected format is "264b" is H.264; any other entry name stands as it is). No entry name,
    or an "encv" whose protected format is unknown, is "Unknown - no media data name". */
juce::String mpeg4VideoCodecName (const juce::String& mediaDataName, int objectType, const juce::String& protectedFormat = {});

/** Fills the track's video values (36 resolution, 38 codec, 39 aspect ratio, 40 colour depth,
    41 frame rate, 42 video bit rate) from its file; the values a file does not give are left
    as they are. True when the file had video. The track's own setValue decides what it takes.
    On the thread that owns the track's values (the message thread, or a worker that fills rows
    no one else sees yet). */
bool updateVideoPropertiesFromFile (Track& track);

} // namespace tracks
