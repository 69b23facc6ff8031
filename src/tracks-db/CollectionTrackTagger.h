#pragma once

#include "lube/Id.h"
#include "lube/Value.h"

#include <juce_core/juce_core.h>

namespace tracks_db
{

/** Writing collection changes into the files' tags. For now writing is off: the setting and
    the taggers come with tag writing, and until then no file is touched. */
class CollectionTrackTagger
{
public:
    /** Whether the "Write in files tags" setting is on: off for now. */
    static bool isWriteTagsEnabled() noexcept { return false; }

    /** Writes every property of a track into the file's tags: nothing is written for now, and
        the answer says so. */
    static bool writeAllTags (const juce::File&) noexcept { return false; }
};

} // namespace tracks_db
