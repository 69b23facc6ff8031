#pragma once

#include "tracks/MediaTagger.h"

#include <functional>

namespace tracks
{

/** Video and picture files, read through MediaInfoLib: container tags, the first audio and
    video streams' properties and the embedded cover; without a cover the program's artwork
    extractors are asked. Nothing is written. Base of the Windows Media tagger. */
class MediaInfoTagger : public MediaTagger
{
public:
    using MediaTagger::MediaTagger;

    /** True whether or not MediaInfoLib could open the file. */
    bool read (bool readArtwork) override;
    juce::Image readArtwork (const juce::String& description) override;

    enum class Stream { general, audio, video };
    using ValueSource = std::function<juce::String (Stream, const char* parameter)>;

    /** Fills the fields from the values (an empty value leaves its field as it was). */
    static void readValues (MediaFileInfo& info, const ValueSource& value);

    /** The display aspect ratio as "w:h": MediaInfoLib's text with ":1" added when it is a
        single number ("1.85" gives "1.85:1"). */
    static juce::String aspectRatioText (const juce::String& displayAspectRatio);

    /** The picture from MediaInfoLib's "Cover" and "Cover_Data" (Base64) values; a null image
        when the cover is not "yes" or its data do not decode. */
    static juce::Image decodeCover (const juce::String& cover, const juce::String& coverData);
};

} // namespace tracks
