// The rules text of a smart list, as its stored bytes: what was read is written, and the
// written text reads back to the same text.
#include "FuzzTarget.h"

#include "lube/IdRegistry.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TracksRegistration.h"
#include "tracks/list/SmartPlaylistModel.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    static const bool registered = [] {
        tracks::registerTrackModel (nullptr);
        return true;
    }();
    zindo::fuzz::keep (registered);

    core::Ref<tracks::SmartPlaylistModel> model (new tracks::SmartPlaylistModel ("fuzz", lube::Id (1)));
    model->parseRules (data, size);

    if (model->rules.size() > tracks::SmartPlaylistModel::maximumRules)
        std::abort();

    const auto written = model->writeRules();
    core::Ref<tracks::SmartPlaylistModel> again (new tracks::SmartPlaylistModel ("fuzz", lube::Id (1)));

    if (! again->parseRules (written) || again->writeRules() != written)
        std::abort();

    zindo::fuzz::keep (written.length());
    return 0;
}
