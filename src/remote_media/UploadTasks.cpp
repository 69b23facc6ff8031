#include "remote_media/UploadTasks.h"

#include "remote_media/DefaultArtwork.h"
#include "remote_media/WebRequests.h"

#include "core/PrivateFolder.h"
#include "transcode/Manager.h"

namespace remote_media
{

namespace
{
juce::String text (const juce::var& value)
{
    return value.isVoid() || value.isUndefined() || value.isObject() || value.isArray() ? juce::String() : value.toString();
}

void fail (UploadResult& result)
{
    result.error = 1;
    result.message = juce::translate ("Upload failled");
}

juce::String jsonString (const juce::String& value)
{
    juce::String out ("\"");

    for (auto p = value.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        switch (c)
        {
            case '"':  out << "\\\""; break;
            case '\\': out << "\\\\"; break;
            case '\n': out << "\\n"; break;
            case '\r': out << "\\r"; break;
            case '\t': out << "\\t"; break;
            case '\b': out << "\\b"; break;
            case '\f': out << "\\f"; break;
            default:
                if (c < 0x20)
                    out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                else
                    out += juce::String::charToString (c);
        }
    }

    return out + "\"";
}

} // namespace

UploadTask::~UploadTask() = default;

void UploadTask::setProgress (double fraction)
{
    if (task != nullptr)
        task->setProgress ((float) (fraction * 100.0), true);
}

void UploadTask::setStatus (const juce::String& statusText)
{
    if (task != nullptr)
        task->setStatusText (statusText, false);
}

bool UploadTask::isStopped() const
{
    return task == nullptr || ! task->shouldContinue();
}

bool UploadTask::uploadProgressCallback (void* context, int bytesSent, int totalBytes)
{
    auto& self = *static_cast<UploadTask*> (context);
    self.setProgress (totalBytes > 0 ? (double) bytesSent / (double) totalBytes : 0.0);
    self.setStatus ({});
    return ! self.isStopped();
}

bool UploadTask::transcodingProgressCallback (void* context, std::int64_t done, std::int64_t total)
{
    auto& self = *static_cast<UploadTask*> (context);
    self.setProgress (total > 0 ? (double) done / (double) total : 0.0);
    self.setStatus (juce::translate ("transcoding"));
    return ! self.isStopped();
}

bool UploadTask::prepareUploadFile (const UploadDetails& details, bool withSections, UploadResult& result)
{
    if (details.uploadPath == details.sourcePath)
        return true;

    juce::Array<transcode::Slide> slides;

    if (withSections)
        for (const auto& entry : details.makeSections())
            slides.add ({ entry.artist, entry.title, entry.startMs, entry.artwork });

    bool made = false;

    if (auto* manager = transcode::Manager::getInstance())
        if (auto job = manager->createJob (details.sourcePath, details.uploadPath, slides))
            made = job->run (transcodingProgressCallback, this);

    if (made && juce::File (details.uploadPath).existsAsFile())
        return true;

    // Whatever the converter left behind is not the upload: nothing is sent.
    if (isStopped())
    {
        isCancelledAnswer ({}, result);
    }
    else
    {
        failBecause (result, juce::translate ("the file could not be converted for the service"),
                     juce::translate ("Check that the file plays in the program and try again."));
    }

    return false;
}

void UploadTask::removeUploadFile (const UploadDetails& details)
{
    if (details.uploadPath != details.sourcePath && details.uploadPath.isNotEmpty())
        juce::File (details.uploadPath).deleteFile();
}

juce::File UploadTask::writeArtworkFile (const UploadDetails& details)
{
    if (! details.artwork.isValid() && details.useDefaultArtwork == 0)
        return {};

    const auto folder = core::getPrivateTemporaryFolder();

    if (folder == juce::File())
        return {};

    auto file = folder.getChildFile (juce::String::toHexString (juce::Random().nextInt64()) + "artwork.png");

    while (file.exists())
        file = folder.getChildFile (juce::String::toHexString (juce::Random().nextInt64()) + "artwork.png");

    const auto picture = details.useDefaultArtwork != 0 ? getDefaultArtwork (false) : details.artwork;
    bool written = false;
    {
        juce::FileOutputStream out (file, 32768);
        juce::PNGImageFormat png;
        written = out.openedOk() && png.writeImageToStream (picture, out);
        out.flush();
        written = written && ! out.getStatus().failed();
    }

    if (! written)
    {
        file.deleteFile();
        return {};
    }

    return file;
}

bool UploadTask::isCancelledAnswer (const juce::String& answer, UploadResult& result) const
{
    if (answer.isNotEmpty())
        return false;

    const auto outcome = getLastRequestOutcome();
    result.error = 1;

    // Only a stop asked for is a cancellation: a refused or hung answer says why.
    if (outcome.wasStopped() || (! outcome.failed() && isStopped()))
        result.message = juce::translate ("Upload has been cancelled.");
    else
        result.message = describeFailure (serviceName, juce::translate ("the upload"), outcome);

    return true;
}

void UploadTask::readAnswer (const juce::String& answer, UploadResult& result) const
{
    if (isCancelledAnswer (answer, result))
        return;

    result.parse (answer);
    auto outcome = getLastRequestOutcome();

    if (parseJsonAnswer (answer).isVoid())
        outcome.unreadable = true;

    if (result.error == 0)
        return;

    // The service's own words, whole, after its name, as the program's own messages are.
    if (result.message.isNotEmpty() && result.message != juce::translate ("Upload failled"))
    {
        result.message = serviceName + ": " + result.message;
        return;
    }

    if (outcome.failed())
        result.message = describeFailure (serviceName, juce::translate ("the upload"), outcome);
    else
        failBecause (result, juce::translate ("the service's answer did not name the uploaded file"), juce::translate ("Try again later."));
}

void UploadTask::failBecause (UploadResult& result, const juce::String& why, const juce::String& toDo) const
{
    fail (result);
    result.message = serviceName + ": " + result.message + ": " + why + ". " + toDo;
}

void UploadTask::failUnsafeAddress (UploadResult& result) const
{
    failBecause (result, juce::translate ("its address is not secure (https)"), juce::translate ("Check the service's settings and try again."));
}

//==============================================================================
SoundcloudUploadTask::SoundcloudUploadTask (const SoundcloudServiceInfos& descriptor, OAuthToken& t) : infos (descriptor), token (&t)
{
    serviceName = descriptor.name;
}

const SoundcloudUploadResult& SoundcloudUploadTask::upload (const SoundcloudUploadDetails& details, task::Task* runningTask)
{
    task = runningTask;

    if (! prepareUploadFile (details, false, result))
        return result;

    if (! isSafeLoginAddress (infos.apiHost))
    {
        failUnsafeAddress (result);
        removeUploadFile (details);
        return result;
    }

    const auto artwork = writeArtworkFile (details);
    const auto url = juce::URL (infos.apiHost + "tracks.json")
                         .withParameter ("oauth_token", token->getAccessToken (true))
                         .withParameter ("track[title]", details.title)
                         .withParameter ("track[description]", details.description)
                         .withParameter ("track[sharing]", details.sharing)
                         .withParameter ("track[tag_list]", details.userTags.joinIntoString (" ") + " " + details.fixedTags.joinIntoString (" "))
                         .withParameter ("track[genre]", "mix")
                         .withParameter ("track[track_type]", "recording");

    auto request = WebUrl (url).withFileToUpload ("track[asset_data]", juce::File (details.uploadPath), "audio/*");

    if (artwork != juce::File())
        request = request.withFileToUpload ("track[artwork_data]", artwork, "image/png");

    const auto answer = readUrlWithVerb (request, uploadProgressCallback, this, {}, {}, "POST", true, true, nullptr);

    readAnswer (answer, result);

    if (details.postTrackList && result.error == 0)
    {
        // The comments are extras: their answers do not change the result, and a stop does
        // not cut them short.
        for (const auto& entry : details.trackList)
        {
            const auto comment = juce::URL (infos.apiHost + "tracks/" + result.trackId + "/comments")
                                     .withParameter ("oauth_token", token->getAccessToken (true))
                                     .withParameter ("comment[body]", entry.artist + " - " + entry.title)
                                     .withParameter ("comment[timestamp]", juce::String (entry.startMs));
            readUrlWithVerb (WebUrl (comment), nullptr, nullptr, {}, {}, "POST", true, false, nullptr);
        }
    }

    removeUploadFile (details);

    if (artwork != juce::File())
        artwork.deleteFile();

    return result;
}

//==============================================================================
MixcloudUploadTask::MixcloudUploadTask (const MixcloudServiceInfos& descriptor, OAuthToken& t)
    : result (descriptor.webHost), infos (descriptor), token (&t) { serviceName = descriptor.name; }

const MixcloudUploadResult& MixcloudUploadTask::upload (const MixcloudUploadDetails& details, task::Task* runningTask)
{
    task = runningTask;

    if (! prepareUploadFile (details, false, result))
        return result;

    if (! isSafeLoginAddress (infos.apiHost))
    {
        failUnsafeAddress (result);
        removeUploadFile (details);
        return result;
    }

    const auto artwork = writeArtworkFile (details);

    // The token stays in the address as written; the fields go into the body.
    auto url = juce::URL::createWithoutParsing (infos.apiHost + "upload/?access_token=" + token->getAccessToken (true))
                   .withParameter ("name", details.title)
                   .withParameter ("description", details.description);

    juce::StringArray tags (details.tags);
    tags.addArray (details.fixedTags);

    for (int i = 0; i < tags.size(); ++i)
        url = url.withParameter ("tags-" + juce::String (i) + "-tag", tags[i]);

    for (int i = 0; i < details.trackList.size(); ++i)
    {
        const auto& entry = details.trackList.getReference (i);
        const auto prefix = "sections-" + juce::String (i) + "-";
        url = url.withParameter (prefix + "artist", entry.artist)
                  .withParameter (prefix + "song", entry.title)
                  .withParameter (prefix + "start_time", juce::String (entry.startMs / 1000));
    }

    auto request = WebUrl (url).withFileToUpload ("mp3", juce::File (details.uploadPath), "audio/mp3");

    if (artwork != juce::File())
        request = request.withFileToUpload ("picture", artwork, "image/*");

    const auto answer = readUrlWithVerb (request, uploadProgressCallback, this, {}, {}, "POST", true, true, nullptr);

    readAnswer (answer, result);

    removeUploadFile (details);

    if (artwork != juce::File())
        artwork.deleteFile();

    return result;
}

//==============================================================================
YoutubeUploadTask::YoutubeUploadTask (const YoutubeServiceInfos& descriptor, OAuthToken& t)
    : result (descriptor.webHost), infos (descriptor), token (&t) { serviceName = descriptor.name; }

juce::String YoutubeUploadTask::makeMetadata (const YoutubeUploadDetails& details)
{
    juce::StringArray tags;

    for (const auto& tag : details.tags)
        tags.add (jsonString (tag));

    for (const auto& tag : details.fixedTags)
        tags.add (jsonString (tag));

    return "{\"snippet\": {\"title\": " + jsonString (details.title)
           + ",\"description\": " + jsonString (details.description)
           + ",\"tags\": [" + tags.joinIntoString (",") + "]"
           + ",\"categoryId\": " + juce::String (details.categoryId)
           + "},\"status\": {\"privacyStatus\": " + jsonString (details.privacyStatus) + "}}";
}

const YoutubeUploadResult& YoutubeUploadTask::upload (const YoutubeUploadDetails& details, task::Task* runningTask)
{
    task = runningTask;

    if (! prepareUploadFile (details, true, result))
        return result;

    if (! isSafeLoginAddress (infos.apiHost))
    {
        failUnsafeAddress (result);
        removeUploadFile (details);
        return result;
    }

    const auto metadata = juce::URL (infos.apiHost + "upload/youtube/v3/videos")
                              .withParameter ("uploadType", "resumable")
                              .withParameter ("part", "snippet,status")
                              .withPOSTData (makeMetadata (details));

    juce::StringPairArray headers (true);
    readUrlWithVerb (WebUrl (metadata), uploadProgressCallback, this, "Authorization: Bearer " + token->getAccessToken (true),
                     "application/json", "POST", false, false, &headers);

    const auto location = headers["Location"];

    if (location.isEmpty() || ! isSafeLoginAddress (location))
    {
        const auto outcome = getLastRequestOutcome();
        result.error = 1;
        result.message = outcome.failed() ? describeFailure (serviceName, juce::translate ("the upload of the video's details"), outcome)
                                          : serviceName + ": " + juce::translate ("Informations upload failled.") + " "
                                                + juce::translate ("The service gave no secure address to send the video to. Try again later.");
    }
    else
    {
        const auto request = WebUrl (juce::URL (location)).withFileToUpload ("file", juce::File (details.uploadPath), "video/*");
        const auto answer = readUrlWithVerb (request, uploadProgressCallback, this, "Authorization: Bearer " + token->getAccessToken (true),
                                             "video/*", "PUT", false, false, nullptr);

        readAnswer (answer, result);
    }

    removeUploadFile (details);
    return result;
}

//==============================================================================
DailymotionUploadTask::DailymotionUploadTask (const DailymotionServiceInfos& descriptor, OAuthToken& t) : infos (descriptor), token (&t)
{
    serviceName = descriptor.name;
}

const DailymotionUploadResult& DailymotionUploadTask::upload (const DailymotionUploadDetails& details, task::Task* runningTask)
{
    task = runningTask;

    if (! prepareUploadFile (details, true, result))
        return result;

    const auto header = "Authorization: OAuth " + token->getAccessToken (true);

    // Each step needs the value the one before it answered: an empty one (or an address that
    // is not the service's kind) ends the chain there, and nothing more is sent.
    const auto step = [this, &header] (const WebUrl& url, const juce::String& verb, const juce::String& contentType,
                                       bool multipart, const char* value, juce::String& into)
    {
        if (! isSafeLoginAddress (url.url.toString (false)))
        {
            failUnsafeAddress (result);
            return false;
        }

        const auto answer = readUrlWithVerb (url, uploadProgressCallback, this, header, contentType, verb, false, multipart, nullptr);

        if (isCancelledAnswer (answer, result))
            return false;

        into = text (parseJsonAnswer (answer)[value]);

        if (into.isEmpty())
        {
            readAnswer (answer, result);
            result.error = 1;

            if (result.message.isEmpty())
                failBecause (result, juce::translate ("the service's answer did not name the uploaded file"), juce::translate ("Try again later."));

            return false;
        }

        return true;
    };

    juce::String uploadUrl, fileUrl, videoId;

    if (step (WebUrl (juce::URL (infos.apiHost + "file/upload")), "GET", {}, false, "upload_url", uploadUrl)
        && step (WebUrl (juce::URL (uploadUrl)).withFileToUpload ("file", juce::File (details.uploadPath), "video/*"), "POST", {}, true, "url", fileUrl)
        && step (WebUrl (juce::URL (infos.apiHost + "videos").withParameter ("url", fileUrl)), "POST", "application/octet-stream", false, "id", videoId))
    {
        const auto fields = juce::URL (infos.apiHost + "video/" + videoId)
                                .withParameter ("title", details.title)
                                .withParameter ("description", details.description)
                                .withParameter ("tags", details.tags.joinIntoString (",") + (details.tags.isEmpty() ? "" : ",")
                                                            + details.fixedTags.joinIntoString (","))
                                .withParameter ("private", details.privacy == "private" ? "true" : "false")
                                .withParameter ("channel", details.channel)
                                .withParameter ("published", "true")
                                .withParameter ("fields", "url,thumbnail_url");

        const auto answer = readUrlWithVerb (WebUrl (fields), uploadProgressCallback, this, header, "application/octet-stream", "POST",
                                             false, false, nullptr);

        readAnswer (answer, result);
    }

    removeUploadFile (details);
    return result;
}

} // namespace remote_media
