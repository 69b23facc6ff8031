#pragma once

#include <juce_core/juce_core.h>

namespace rec
{

/** Where and under which name the recording thread puts the next file: the folder, a prefix,
    the user's pattern with date and time placeholders, a per-channel suffix and the format's
    extension. A plain value; owned by whoever names files with it. */
struct NamingDescriptor
{
    juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory) };
    juce::String prefix;
    juce::String pattern { "%Y %m %D - " };
    juce::String suffix;
    juce::String extension { ".tmp" };
};

/** The file a new recording goes to: prefix, then the pattern with its placeholders replaced
    ("%Y" or "%{year}", "%y", "%M", "%m", "%D", "%d", "%H", "%h", "%i", "%s"; "%{key}" from the
    metadata; "%%" for a percent sign), then suffix and extension (a missing dot is added).
    Characters that some file systems refuse are removed and the name is kept to 128
    characters; a name of dots alone (an empty pattern and extension) gets "Recording" before
    them, so that the file always lies in the folder. When the file exists, the first free " (2)", " (3)" ... sibling is answered.

    Touches nothing on disk; any thread. */
juce::File makeRecordingFile (const juce::File& folder, const juce::String& prefix, const juce::String& pattern,
                              const juce::Time& time, const juce::StringPairArray& metadata,
                              const juce::String& suffix, const juce::String& extension);

juce::File makeRecordingFileFromDescriptor (const NamingDescriptor& descriptor, const juce::Time& time,
                                            const juce::StringPairArray& metadata);

} // namespace rec
