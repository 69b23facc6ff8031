// A video-track link text as the collection or another program's library hands it over.
#include "FuzzTarget.h"

#include "tracks/VideoTrackLink.h"

#include "core/OutsideText.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    double offset = 0.0, ratio = 1.0;
    const auto mode = tracks::readVideoTrackMeta (*text, offset, ratio);
    const auto fields = tracks::readVideoTrackFields (*text);

    // Both readers agree on the mode.
    if (mode != fields.syncMode)
        std::abort();

    const auto path = tracks::extractPath (*text);
    const auto rewritten = tracks::setVideoTrackSyncMode (*text, 2);

    // A rewritten document reads back with the new mode and every other field kept.
    if (rewritten != *text)
    {
        const auto again = tracks::readVideoTrackFields (rewritten);

        if (again.syncMode != 2 || again.path != fields.path || again.title != fields.title || again.artist != fields.artist)
            std::abort();
    }

    zindo::fuzz::keep (tracks::getVideoTrackDisplayText (*text).length() + path.length() + offset + ratio);
    return 0;
}
