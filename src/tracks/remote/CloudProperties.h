#pragma once

#include "remote_media/Service.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** What a remote track keeps of its service's entry (its "cloudProperties" value, stored with the
    track in the collection): where its media is fetched from, which service, where it was
    listed, its stable location and its web page. */
struct CloudProperties
{
    juce::String downloadId, serviceId, fullpath, internalId, permalink;
    /** The text was a document (an element), whatever keys it held. */
    bool isDocument = false;
};

/** The document of an entry: a property set named "cloudproperties" written as XML, with one
    VALUE per key in the order downloadID, serviceID, fullpath, internalID, permalink. */
juce::String writeCloudProperties (const remote_media::RemoteEntry& entry);

/** The same document as a string value keeps it (lube's StringType turns each line break into
    a blank): every line end written as two blanks, so that no second pass is needed. */
juce::String writeCloudPropertiesValueText (const remote_media::RemoteEntry& entry);

/** The one reader of that document. The text comes back from the collection, which a restored or
    shared backup may have filled, so it goes through the checked XML reader (at most 256 KiB,
    depth 8); unknown keys are ignored, a missing key reads as empty, and a text that is no
    document gives all values empty. Names are case-sensitive. Any thread. */
CloudProperties readCloudProperties (const juce::String& document);

} // namespace tracks
