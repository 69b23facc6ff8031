// A stored login of each of the four services, as the settings hand it back: the bytes read as
// the token document, written again and read into a new token, which must then hold the same
// values. No host is configured, so nothing is ever sent.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "remote_media/AuthTokens.h"

#include <cmath>
#include <cstdlib>

namespace
{
std::int64_t fixedNow() { return 1'800'000'000'000; }

struct Values
{
    juce::String accessToken, tokenType, expiresIn, refreshToken;
    std::int64_t generationTime;
};

Values valuesOf (remote_media::OAuthToken& token)
{
    return { token.getAccessToken (false), token.getTokenType(), token.getExpiresIn(), token.getRefreshToken(), token.getGenerationTime() };
}

template <typename Token, typename Infos>
void roundTrip (const Infos& infos, const juce::String& text)
{
    Token first (infos, {});
    first.fromText (text);
    const auto read = valuesOf (first);

    Token second (infos, first.toText());
    const auto again = valuesOf (second);

    if (read.accessToken != again.accessToken || read.tokenType != again.tokenType || read.expiresIn != again.expiresIn
        || read.refreshToken != again.refreshToken)
        std::abort();

    // Nine significant digits: a few seconds' steps at present-day times, more far away.
    const auto allowed = std::max (1.0, std::abs ((double) read.generationTime) * 1.0e-8);

    if (std::abs ((double) read.generationTime - (double) again.generationTime) > allowed)
        std::abort();
}
} // namespace

ZINDO_FUZZ_TARGET
{
    static const remote_media::ServiceConfiguration nothing;
    static const remote_media::SoundcloudServiceInfos soundcloud (nothing);
    static const remote_media::MixcloudServiceInfos mixcloud (nothing);
    static const remote_media::YoutubeServiceInfos youtube (nothing);
    static const remote_media::DailymotionServiceInfos dailymotion (nothing);
    remote_media::OAuthToken::setClock (&fixedNow);

    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    roundTrip<remote_media::SoundcloudAuthToken> (soundcloud, *text);
    roundTrip<remote_media::MixcloudAuthToken> (mixcloud, *text);
    roundTrip<remote_media::GoogleAuthToken> (youtube, *text);
    roundTrip<remote_media::DailymotionAuthToken> (dailymotion, *text);
    return 0;
}
