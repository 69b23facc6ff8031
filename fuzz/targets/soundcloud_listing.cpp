// The bytes as the answer of each SoundCloud listing (a search, one track, an address resolved,
// explore categories and a category, the stream, playlists and one playlist's tracks), read into
// entries whose download addresses then become stream addresses for a logged-in user. No
// request is sent. A stream address may carry the user's token only to the configured API host.
#include "FuzzTarget.h"

#include "core/OutsideJson.h"
#include "core/OutsideText.h"
#include "remote_media/OnlineServices.h"
#include "remote_media/SoundcloudBrowsing.h"

#include <cstdlib>

namespace
{
remote_media::SoundcloudService& service()
{
    static auto* made = []
    {
        remote_media::ServiceConfiguration config;
        config.soundcloud = { "fuzz-id", "" };
        config.soundcloudApiHost = "https://api.soundcloud.test/";
        config.soundcloudExploreHost = "https://api-v2.soundcloud.test/";
        remote_media::setServiceConfiguration (config);
        // Held for the whole run.
        static core::Ref<remote_media::SoundcloudService> kept (new remote_media::SoundcloudService());
        auto* soundcloud = kept.get();
        // Without a user answer to read, the token is held without fetching one.
        soundcloud->getOAuthToken().setAccessToken ("fuzz-secret-token", false);
        return soundcloud;
    }();
    return *made;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);
    if (! text)
        return 0;

    using remote_media::soundcloud::Answer;
    const auto document = core::JsonDocument::parse (*text);
    const auto answer = document.getRoot();
    auto& soundcloud = service();
    const remote_media::soundcloud::AnswerContext context { &soundcloud, "remote-track://SoundCloud/sets/5", "7", "5" };
    juce::Array<remote_media::RemoteEntry> entries;

    for (auto kind : { Answer::trackArray, Answer::oneTrack, Answer::resolved, Answer::categories, Answer::categoryTracks,
                       Answer::stream, Answer::playlists, Answer::playlistTracks })
        remote_media::soundcloud::addAnswerEntries (kind, answer, context, entries);

    for (const auto& entry : entries)
    {
        juce::String headers;
        const auto stream = soundcloud.getStreamUrl (entry.downloadId, headers).toString (true);

        if (stream.contains ("fuzz-secret-token")
            && remote_media::soundcloud::originOf (stream) != "https://api.soundcloud.test:443")
            std::abort();

        zindo::fuzz::keep (entry.name.length() + entry.fullpath.length() + entry.properties.size());
    }

    return 0;
}
