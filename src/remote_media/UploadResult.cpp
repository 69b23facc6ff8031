#include "remote_media/UploadResult.h"

#include "remote_media/WebRequests.h"

#include "core/DesktopLauncher.h"

namespace remote_media
{

namespace
{
juce::String text (const juce::var& value)
{
    return value.isVoid() || value.isUndefined() || value.isObject() || value.isArray() ? juce::String() : value.toString();
}

// An "error" object ends the decoding: its message, and its code (or type) as the code.
bool readError (UploadResult& result, const juce::var& answer, const char* codeName)
{
    const auto& error = answer["error"];

    if (! error.isObject())
        return false;

    result.error = 1;
    result.message = text (error["message"]);
    result.code = text (error[codeName]);
    return true;
}

// Addresses from the answer reach the browser and the picture loader: only http and https ones.
juce::String webAddress (const juce::var& value)
{
    const auto address = text (value);
    return core::isWebAddress (address) ? address : juce::String();
}

void fail (UploadResult& result)
{
    result.error = 1;
    result.message = juce::translate ("Upload failled");
}

juce::String withoutTrailingSlash (const juce::String& address)
{
    return address.endsWithChar ('/') ? address.dropLastCharacters (1) : address;
}
} // namespace

void SoundcloudUploadResult::parse (const juce::String& answer)
{
    const auto json = parseJsonAnswer (answer);

    if (readError (*this, json, "code"))
        return;

    error = 0;
    links.set ("View", webAddress (json["permalink_url"]));
    thumbnailUrl = webAddress (json["artwork_url"]);
    trackId = text (json["id"]);

    if (links["View"].isEmpty())
        fail (*this);
}

void MixcloudUploadResult::parse (const juce::String& answer)
{
    const auto json = parseJsonAnswer (answer);

    if (readError (*this, json, "type"))
        return;

    const auto& outcome = json["result"];

    if (! outcome.isObject() || ! outcome["success"].isBool() || ! static_cast<bool> (outcome["success"]))
    {
        fail (*this);
        return;
    }

    const auto key = text (outcome["key"]);

    if (! core::isWebAddress (withoutTrailingSlash (siteAddress) + key))
    {
        fail (*this);
        return;
    }

    error = 0;
    links.set ("View", withoutTrailingSlash (siteAddress) + key);
    links.set ("Edit", withoutTrailingSlash (siteAddress) + key + "edit");
}

void YoutubeUploadResult::parse (const juce::String& answer)
{
    const auto json = parseJsonAnswer (answer);

    if (readError (*this, json, "code"))
        return;

    // An answer without an id (an error page, a proxy's text) did not make a video: reporting it
    // as finished would hand the user a link to nothing.
    id = text (json["id"]);

    if (id.isEmpty() || ! core::isWebAddress (siteAddress + "watch?v=" + id))
    {
        fail (*this);
        return;
    }

    error = 0;
    links.set ("Watch", siteAddress + "watch?v=" + id);
    thumbnailUrl = webAddress (json["snippet"]["thumbnails"]["default"]["url"]);
}

void DailymotionUploadResult::parse (const juce::String& answer)
{
    const auto json = parseJsonAnswer (answer);

    if (readError (*this, json, "code"))
        return;

    error = 0;

    if (text (json["id"]).isEmpty() || webAddress (json["url"]).isEmpty())
    {
        fail (*this);
        return;
    }

    links.set ("View", webAddress (json["url"]));
    thumbnailUrl = webAddress (json["thumbnail_url"]);
}

} // namespace remote_media
