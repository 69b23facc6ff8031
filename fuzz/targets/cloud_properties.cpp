// A remote track's cloud properties as the collection hands them back (a restored or shared
// backup may hold any text): the one reader gives the page that "Open in browser" opens, the
// service's id and the download address; unknown keys are ignored.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "tracks/commands/TrackTypeCommands.h"
#include "tracks/remote/CloudProperties.h"

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);
    if (! text)
        return 0;

    const auto read = tracks::readCloudProperties (*text);
    zindo::fuzz::keep (read.permalink.length() + tracks::ShowInBrowserCommand::toOpenableAddress (read.permalink).length());
    zindo::fuzz::keep (read.internalId.length() + read.downloadId.length() + read.serviceId.length() + read.fullpath.length()
                       + (read.isDocument ? 1 : 0));
    return 0;
}
