// A remote track's cloud properties, as the show-location item reads the page's address and
// the tag reload the service's id.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "tracks/commands/TrackTypeCommands.h"

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);
    if (! text)
        return 0;

    const auto permalink = tracks::readPermalink (*text);
    zindo::fuzz::keep (permalink.length() + tracks::ShowInBrowserCommand::toOpenableAddress (permalink).length());

    // The same text as the tag reload reads it: a property set with the service's id.
    juce::String internalId;
    zindo::fuzz::keep (tracks::readCloudInternalId (*text, internalId) ? internalId.length() + 1 : 0);
    return 0;
}
