// A remote track's cloud properties, as the show-location item reads the page's address.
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
    return 0;
}
