// The uploads of the four services against the loopback stub: what each request carries, the
// order of the chains, the decoding of the final answers, stops, failed conversions and the
// files an upload leaves behind.

#include "remote_media/DefaultArtwork.h"
#include "remote_media/OnlineServices.h"
#include "remote_media/UploadTasks.h"

#include "core/PrivateFolder.h"
#include "support/LoopbackHttpStub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using zindo::test::LoopbackHttpStub;
namespace rm = remote_media;

namespace
{
struct RunningTask : task::Task
{
    RunningTask() : task::Task ("Upload") {}
    bool launch() override { return true; }
};

// Runs a command, answering its output (exit status in status).
juce::String run (const juce::StringArray& command, int* status = nullptr)
{
    juce::ChildProcess child;
    if (! child.start (command, juce::ChildProcess::wantStdOut))
        return {};
    const auto out = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    if (status != nullptr)
        *status = (int) child.getExitCode();
    return out;
}

struct Uploads : ::testing::Test
{
    Uploads()
    {
        folder.createDirectory();
        runtime.createDirectory();
        previousRuntime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

        const auto root = stub.getAddress();
        rm::ServiceConfiguration config;
        config.soundcloudWebHost = root + "/scweb/";
        config.soundcloudApiHost = root + "/sc/";
        config.mixcloudWebHost = root + "/mcweb/";
        config.mixcloudApiHost = root + "/mc/";
        config.googleApiHost = root + "/g/";
        config.youtubeWebHost = root + "/yt/";
        config.dailymotionApiHost = root + "/dm/";
        sc = std::make_unique<rm::SoundcloudServiceInfos> (config);
        mc = std::make_unique<rm::MixcloudServiceInfos> (config);
        yt = std::make_unique<rm::YoutubeServiceInfos> (config);
        dm = std::make_unique<rm::DailymotionServiceInfos> (config);
        scToken = std::make_unique<rm::SoundcloudAuthToken> (*sc, juce::String(), nullptr);
        mcToken = std::make_unique<rm::MixcloudAuthToken> (*mc, juce::String(), nullptr);
        ytToken = std::make_unique<rm::GoogleAuthToken> (*yt, juce::String(), nullptr);
        dmToken = std::make_unique<rm::DailymotionAuthToken> (*dm, juce::String(), nullptr);
        scToken->setAccessToken ("sc-token", false);
        mcToken->setAccessToken ("mc-token", false);
        ytToken->setAccessToken ("yt-token", false);
        dmToken->setAccessToken ("dm-token", false);
    }

    ~Uploads() override
    {
        ::setenv ("XDG_RUNTIME_DIR", previousRuntime.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    void route (const std::string& path, const std::string& body, std::vector<std::string> headers = {})
    {
        LoopbackHttpStub::Route r;
        r.body = body;
        r.contentType = "application/json";
        r.headers = std::move (headers);
        stub.setRoute (path, r);
    }

    juce::File file (const juce::String& name, const juce::String& content) const
    {
        auto f = folder.getChildFile (name);
        f.replaceWithText (content);
        return f;
    }

    // A 2 s stereo sine as the recording a mix leaves.
    juce::File recording (const juce::String& name) const
    {
        const auto f = folder.getChildFile (name);
        run ({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", f.getFullPathName(), "synth", "2", "sine", "440" });
        return f;
    }

    // A path in the private temporary folder (made on first use), where converted files go.
    static juce::File privateFile (const juce::String& name) { return core::getPrivateTemporaryFolder().getChildFile (name); }

    // What is left in the private temporary folder besides the upload folders.
    juce::StringArray privateLeftovers() const
    {
        juce::StringArray names;
        for (const auto& f : runtime.getChildFile ("zindo").findChildFiles (juce::File::findFiles, true))
            names.add (f.getFileName());
        return names;
    }

    // The parts of a recorded multipart request as python3's email package reads them:
    // "name|filename|type|size" per part, in order.
    juce::StringArray emailParts (const LoopbackHttpStub::Request& request) const
    {
        const auto message = folder.getChildFile ("message.eml");
        message.deleteFile();
        juce::FileOutputStream out (message);
        out << "Content-Type: " << juce::String (request.header ("Content-Type")) << "\r\nMIME-Version: 1.0\r\n\r\n";
        out.write (request.body.data(), request.body.size());
        out.flush();
        const auto script = "import email,sys\n"
                            "m=email.message_from_binary_file(open(sys.argv[1],'rb'))\n"
                            "for p in m.get_payload():\n"
                            "  d=p.get_payload(decode=True)\n"
                            "  print('%s|%s|%s|%d'%(p.get_param('name',header='content-disposition'),p.get_filename() or '',p.get_content_type() if p.get('Content-Type') else '',len(d)))\n";
        return juce::StringArray::fromLines (run ({ "python3", "-c", script, message.getFullPathName() }).trimEnd());
    }

    static std::string field (const LoopbackHttpStub::Request& request, const std::string& name)
    {
        for (const auto& part : request.parts)
            if (part.name == name)
                return part.data;
        return "<absent>";
    }

    static juce::String query (const LoopbackHttpStub::Request& request, const juce::String& name)
    {
        const juce::URL url ("http://x" + juce::String (request.path));
        const auto at = url.getParameterNames().indexOf (name);
        return at < 0 ? "<absent>" : url.getParameterValues()[at];
    }

    juce::File folder { juce::File::createTempFile ("zindo-uploads") };
    juce::File runtime { folder.getChildFile ("runtime") };
    juce::String previousRuntime;
    LoopbackHttpStub stub;
    std::unique_ptr<rm::SoundcloudServiceInfos> sc;
    std::unique_ptr<rm::MixcloudServiceInfos> mc;
    std::unique_ptr<rm::YoutubeServiceInfos> yt;
    std::unique_ptr<rm::DailymotionServiceInfos> dm;
    std::unique_ptr<rm::OAuthToken> scToken, mcToken, ytToken, dmToken;
    RunningTask running;
};

TEST_F (Uploads, SoundcloudSendsItsFieldsInOrderThenTheFileAndTheDefaultArtworkThenOneCommentPerTrack)
{
    route ("/sc/tracks.json", R"({"id": 99, "permalink_url": "https://sc.example/dj/mix", "artwork_url": "https://sc.example/a.png"})");
    route ("/sc/tracks/99/comments", "{}");

    const auto mix = file ("mix.mp3", "mp3 bytes of the mix");
    rm::SoundcloudUploadDetails details;
    details.sourcePath = details.uploadPath = mix.getFullPathName();
    details.title = "Friday mix";
    details.description = "Line one\nLine two";
    details.sharing = "public";
    details.userTags = { "a", "b" };
    details.fixedTags = { "Brelvox", "soundcloud:source=brelvox" };
    details.artwork = juce::Image (juce::Image::ARGB, 8, 8, true);   // the default wins over it
    details.useDefaultArtwork = 1;
    details.trackList.add ({ "Artist One", "Title One", 0, {} });
    details.trackList.add ({ "Artist Two", "Title Two", 61999, {} });

    rm::SoundcloudUploadTask upload (*sc, *scToken);
    const auto& result = upload.upload (details, &running);

    EXPECT_EQ (result.error, 0);
    EXPECT_EQ (result.links["View"], "https://sc.example/dj/mix");
    EXPECT_EQ (result.thumbnailUrl, "https://sc.example/a.png");
    EXPECT_EQ (result.trackId, "99");

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].path, "/sc/tracks.json");

    const auto parts = emailParts (requests[0]);
    ASSERT_EQ (parts.size(), 9) << parts.joinIntoString ("\n");
    const juce::StringArray names { "oauth_token", "track[title]", "track[description]", "track[sharing]", "track[tag_list]",
                                    "track[genre]", "track[track_type]", "track[asset_data]", "track[artwork_data]" };
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (parts[i].upToFirstOccurrenceOf ("|", false, false), names[i]);

    EXPECT_EQ (field (requests[0], "oauth_token"), "sc-token");
    EXPECT_EQ (field (requests[0], "track[description]"), "Line one\nLine two");
    EXPECT_EQ (field (requests[0], "track[tag_list]"), "a b Brelvox soundcloud:source=brelvox");
    EXPECT_EQ (field (requests[0], "track[genre]"), "mix");
    EXPECT_EQ (field (requests[0], "track[track_type]"), "recording");
    EXPECT_EQ (requests[0].parts[7].contentType, "audio/*");
    EXPECT_EQ (requests[0].parts[7].fileName, "mix.mp3");
    EXPECT_EQ (requests[0].parts[7].data, "mp3 bytes of the mix");
    EXPECT_EQ (requests[0].parts[8].contentType, "image/png");
    EXPECT_TRUE (juce::String (requests[0].parts[8].fileName).endsWith ("artwork.png"));

    const auto& png = requests[0].parts[8].data;
    const auto picture = juce::ImageFileFormat::loadFrom (png.data(), png.size());
    EXPECT_EQ (picture.getWidth(), 500);
    EXPECT_EQ (picture.getHeight(), 500);

    // The comments, in track-list order, form-encoded.
    for (int i = 0; i < 2; ++i)
    {
        const auto& comment = requests[(size_t) i + 1];
        EXPECT_EQ (comment.path, "/sc/tracks/99/comments");
        const juce::URL body ("http://x/?" + juce::String (comment.body));
        EXPECT_EQ (body.getParameterValues()[0], "sc-token");
        EXPECT_EQ (body.getParameterValues()[1], i == 0 ? "Artist One - Title One" : "Artist Two - Title Two");
        EXPECT_EQ (body.getParameterValues()[2], i == 0 ? "0" : "61999");
    }

    // The source was sent as it is: it stays; the artwork file went.
    EXPECT_TRUE (mix.existsAsFile());
    EXPECT_TRUE (privateLeftovers().isEmpty()) << privateLeftovers().joinIntoString (" ");
}

TEST_F (Uploads, SoundcloudWithoutPictureOrWithAnErrorSendsNeitherArtworkNorComments)
{
    route ("/sc/tracks.json", R"({"error": {"message": "Quota", "code": "413"}})");
    const auto mix = file ("mix.mp3", "x");
    rm::SoundcloudUploadDetails details;
    details.sourcePath = details.uploadPath = mix.getFullPathName();
    details.title = "T";
    details.userTags = { "a", "b" };
    details.trackList.add ({ "A", "T", 0, {} });

    rm::SoundcloudUploadTask upload (*sc, *scToken);
    const auto& result = upload.upload (details, &running);
    EXPECT_EQ (result.error, 1);
    EXPECT_EQ (result.message, "SoundCloud: Quota");
    EXPECT_EQ (result.code, "413");

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (field (requests[0], "track[artwork_data]"), "<absent>");
    EXPECT_EQ (field (requests[0], "track[tag_list]"), "a b ");
}

TEST_F (Uploads, MixcloudNumbersTagsAndSectionsAndSendsTheMp3AndThePicture)
{
    route ("/mc/upload/", R"({"result": {"success": true, "key": "/dj/friday-mix/"}})");
    const auto mix = file ("mix.mp3", "mp3 bytes");
    rm::MixcloudUploadDetails details;
    details.sourcePath = details.uploadPath = mix.getFullPathName();
    details.title = "Friday";
    details.description = "D";
    details.tags = { "x", "y" };
    details.fixedTags = { "z" };
    details.artwork = juce::Image (juce::Image::ARGB, 20, 20, true);
    details.trackList.add ({ "A0", "S0", 0, {} });
    details.trackList.add ({ "A1", "S1", 61999, {} });

    rm::MixcloudUploadTask upload (*mc, *mcToken);
    const auto& result = upload.upload (details, &running);
    EXPECT_EQ (result.error, 0);
    EXPECT_EQ (result.links.getAllKeys(), juce::StringArray ({ "View", "Edit" }));
    EXPECT_EQ (result.links["View"], stub.getAddress() + "/mcweb/dj/friday-mix/");
    EXPECT_EQ (result.links["Edit"], stub.getAddress() + "/mcweb/dj/friday-mix/edit");

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].path, "/mc/upload/?access_token=mc-token");
    const auto parts = emailParts (requests[0]);
    juce::StringArray names;
    for (const auto& p : parts)
        names.add (p.upToFirstOccurrenceOf ("|", false, false));
    EXPECT_EQ (names.joinIntoString (","), "name,description,tags-0-tag,tags-1-tag,tags-2-tag,sections-0-artist,sections-0-song,"
                                           "sections-0-start_time,sections-1-artist,sections-1-song,sections-1-start_time,mp3,picture");
    EXPECT_EQ (field (requests[0], "tags-0-tag") + field (requests[0], "tags-1-tag") + field (requests[0], "tags-2-tag"), "xyz");
    EXPECT_EQ (field (requests[0], "sections-1-start_time"), "61");
    EXPECT_EQ (requests[0].parts[11].contentType, "audio/mp3");
    EXPECT_EQ (requests[0].parts[12].contentType, "image/*");
    const auto& png = requests[0].parts[12].data;
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (png.data(), png.size()).getWidth(), 20);
}

TEST_F (Uploads, FinalAnswersDecodeToASuccessWithLinksOrToAnErrorWithoutAny)
{
    struct Case
    {
        const char* service;
        const char* answer;
        int error;
        const char* message;
        const char* link;
    };

    const Case cases[] = {
        { "sc", R"({"permalink_url": "", "id": 1})", 1, "Upload failled", "View" },
        { "sc", "<html>Bad gateway</html>", 1, "Upload failled", "View" },
        { "mc", R"({"result": {"success": false, "key": "/k/"}})", 1, "Upload failled", "" },
        { "mc", R"({"error": {"message": "Nope", "type": "OAuthException"}})", 1, "Nope", "" },
        { "mc", "not json", 1, "Upload failled", "" },
        { "yt", R"({"id": "vid1", "snippet": {"thumbnails": {"default": {"url": "https://i.example/1.jpg"}}}})", 0, "", "Watch" },
        { "yt", "<html>proxy error</html>", 1, "Upload failled", "" },
        { "yt", R"({"kind": "youtube#video"})", 1, "Upload failled", "" },
        { "yt", R"({"error": {"message": "Quota", "code": 403}})", 1, "Quota", "" },
        { "dm", R"({"id": "x7", "url": "https://dm.example/x7", "thumbnail_url": "https://dm.example/x7.jpg"})", 0, "", "View" },
        { "dm", R"({"url": "https://dm.example/x7"})", 1, "Upload failled", "" },
        { "dm", "[1,2", 1, "Upload failled", "" },
        // Addresses that are not web pages never become links.
        { "sc", R"x({"id": 1, "permalink_url": "javascript:alert(1)"})x", 1, "Upload failled", "View" },
        { "dm", R"({"id": "x7", "url": "file:///etc/passwd"})", 1, "Upload failled", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.service) + " " + c.answer);
        std::unique_ptr<rm::UploadResult> result;
        const juce::String service (c.service);
        if (service == "sc") result = std::make_unique<rm::SoundcloudUploadResult>();
        if (service == "mc") result = std::make_unique<rm::MixcloudUploadResult> ("https://mc.example/");
        if (service == "yt") result = std::make_unique<rm::YoutubeUploadResult> ("https://yt.example/");
        if (service == "dm") result = std::make_unique<rm::DailymotionUploadResult>();
        result->parse (c.answer);
        EXPECT_EQ (result->error, c.error);
        EXPECT_EQ (result->message, c.message);
        EXPECT_EQ (result->links.getAllKeys().joinIntoString (","), c.link);
        if (c.error == 0)
        {
            for (const auto& address : result->links.getAllValues())
                EXPECT_TRUE (address.startsWith ("https://")) << address;
        }
    }

    rm::YoutubeUploadResult watched ("https://yt.example/");
    watched.parse (R"({"id": "vid1"})");
    EXPECT_EQ (watched.links["Watch"], "https://yt.example/watch?v=vid1");
    EXPECT_EQ (watched.id, "vid1");

    rm::SoundcloudUploadResult coded;
    coded.parse (R"({"error": {"message": "M", "code": ""}})");
    EXPECT_EQ (coded.code, "");
    EXPECT_TRUE (coded.links.getAllKeys().isEmpty());
}

TEST_F (Uploads, YoutubePostsItsMetadataThenPutsTheVideoMadeFromTheRecordingAtTheLocation)
{
    route ("/g/upload/youtube/v3/videos", "", { "location: " + stub.getAddress().toStdString() + "/g/session?upload_id=u1" });
    route ("/g/session", R"({"id": "vid1", "snippet": {"thumbnails": {"default": {"url": "https://i.example/1.jpg"}}}})");

    const auto wav = recording ("mix.wav");
    rm::YoutubeUploadDetails details;
    details.sourcePath = wav.getFullPathName();
    details.uploadPath = privateFile ("mix.webm").getFullPathName();
    details.title = "T";
    details.description = "D";
    details.categoryId = 10;
    details.privacyStatus = "public";

    rm::YoutubeUploadTask upload (*yt, *ytToken);
    const auto& result = upload.upload (details, &running);
    EXPECT_EQ (result.error, 0) << result.message;
    EXPECT_EQ (result.links["Watch"], stub.getAddress() + "/yt/watch?v=vid1");
    EXPECT_EQ (result.thumbnailUrl, "https://i.example/1.jpg");

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (juce::String (requests[0].path).upToFirstOccurrenceOf ("?", false, false), "/g/upload/youtube/v3/videos");
    EXPECT_EQ (query (requests[0], "uploadType"), "resumable");
    EXPECT_EQ (query (requests[0], "part"), "snippet,status");
    EXPECT_EQ (requests[0].header ("Authorization"), "Bearer yt-token");
    EXPECT_EQ (requests[0].header ("Content-Type"), "application/json");
    EXPECT_EQ (requests[0].body, R"({"snippet": {"title": "T","description": "D","tags": [],"categoryId": 10},"status": {"privacyStatus": "public"}})");

    EXPECT_EQ (requests[1].method, "PUT");
    EXPECT_EQ (requests[1].path, "/g/session?upload_id=u1");
    EXPECT_EQ (requests[1].header ("Authorization"), "Bearer yt-token");
    EXPECT_EQ (requests[1].header ("Content-Type"), "video/*");
    EXPECT_TRUE (requests[1].parts.empty());

    // What was sent is the WebM the converter made (read back by ffprobe), and it is gone now.
    const auto sent = folder.getChildFile ("sent.webm");
    sent.replaceWithData (requests[1].body.data(), requests[1].body.size());
    EXPECT_TRUE (run ({ "ffprobe", "-v", "error", "-show_entries", "format=format_name", "-of", "csv=p=0", sent.getFullPathName() })
                     .contains ("webm"));
    EXPECT_FALSE (juce::File (details.uploadPath).exists());
    EXPECT_TRUE (wav.existsAsFile());
    EXPECT_TRUE (privateLeftovers().isEmpty()) << privateLeftovers().joinIntoString (" ");
}

TEST_F (Uploads, YoutubeMetadataStaysJsonAndAFileSentAsItIsArrivesByteForByte)
{
    rm::YoutubeUploadDetails tricky;
    tricky.title = "The \"best\" mix\\";
    tricky.description = "one\ntwo\ttab";
    tricky.tags = { "a" };
    tricky.fixedTags = { "Brelvox" };
    tricky.categoryId = 10;
    tricky.privacyStatus = "unlisted";
    const auto metadata = rm::YoutubeUploadTask::makeMetadata (tricky);
    EXPECT_TRUE (metadata.contains ("\"tags\": [\"a\",\"Brelvox\"]"));
    EXPECT_TRUE (metadata.contains ("one\\ntwo"));
    EXPECT_TRUE (metadata.contains (R"("title": "The \"best\" mix\\")")) << metadata;
    const auto parsed = run ({ "python3", "-c", "import json,sys; d=json.loads(sys.argv[1]); print(d['snippet']['title']+'|'+d['snippet']['description'])", metadata });
    EXPECT_EQ (parsed.trimEnd(), "The \"best\" mix\\|one\ntwo\ttab");

    route ("/g/upload/youtube/v3/videos", "", { "Location: " + stub.getAddress().toStdString() + "/g/session" });
    route ("/g/session", R"({"id": "vid2"})");
    juce::MemoryBlock bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append (&i, 1);
    const auto video = folder.getChildFile ("clip.webm");
    video.replaceWithData (bytes.getData(), bytes.getSize());

    rm::YoutubeUploadDetails details (tricky);
    details.sourcePath = details.uploadPath = video.getFullPathName();
    rm::YoutubeUploadTask upload (*yt, *ytToken);
    EXPECT_EQ (upload.upload (details, &running).error, 0);
    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[1].body.size(), bytes.getSize());
    EXPECT_TRUE (requests[1].body == bytes.toString().toStdString() || std::memcmp (requests[1].body.data(), bytes.getData(), bytes.getSize()) == 0);
    EXPECT_TRUE (video.existsAsFile());

    // Without a Location header nothing more is sent.
    stub.clearRequests();
    route ("/g/upload/youtube/v3/videos", "{}");
    rm::YoutubeUploadTask second (*yt, *ytToken);
    const auto& failed = second.upload (details, &running);
    EXPECT_EQ (failed.error, 1);
    EXPECT_EQ (failed.message, "Youtube: Informations upload failled. The service gave no secure address to send the video to. Try again later.");
    EXPECT_EQ (stub.getRequestCount(), 1u);
}

TEST_F (Uploads, DailymotionChainsItsFourRequestsAndStopsAtTheFirstEmptyValue)
{
    const auto root = stub.getAddress().toStdString();
    route ("/dm/file/upload", R"({"upload_url": ")" + root + R"(/up/load?key=k1"})");
    route ("/up/load", R"({"url": "https://files.example/f1"})");
    route ("/dm/videos", R"({"id": "x7"})");
    route ("/dm/video/x7", R"({"id": "x7", "url": "https://dm.example/x7", "thumbnail_url": "https://dm.example/x7.jpg"})");

    const auto video = file ("clip.mp4", "video bytes");
    rm::DailymotionUploadDetails details;
    details.sourcePath = details.uploadPath = video.getFullPathName();
    details.title = "T";
    details.description = "D";
    details.tags = { "a", "b" };
    details.privacy = "public";
    details.channel = "music";

    rm::DailymotionUploadTask upload (*dm, *dmToken);
    const auto& result = upload.upload (details, &running);
    EXPECT_EQ (result.error, 0) << result.message;
    EXPECT_EQ (result.links["View"], "https://dm.example/x7");
    EXPECT_EQ (result.thumbnailUrl, "https://dm.example/x7.jpg");

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 4u);
    EXPECT_EQ (requests[0].method + " " + requests[0].path, "GET /dm/file/upload");
    EXPECT_EQ (requests[1].method + " " + requests[1].path, "POST /up/load?key=k1");
    ASSERT_EQ (requests[1].parts.size(), 1u);
    EXPECT_EQ (requests[1].parts[0].name, "file");
    EXPECT_EQ (requests[1].parts[0].contentType, "video/*");
    EXPECT_EQ (requests[1].parts[0].data, "video bytes");
    EXPECT_EQ (requests[2].method, "POST");
    EXPECT_EQ (juce::String (requests[2].path).upToFirstOccurrenceOf ("?", false, false), "/dm/videos");
    EXPECT_EQ (query (requests[2], "url"), "https://files.example/f1");
    EXPECT_EQ (requests[2].body, "");
    EXPECT_EQ (requests[3].method, "POST");
    EXPECT_EQ (juce::String (requests[3].path).upToFirstOccurrenceOf ("?", false, false), "/dm/video/x7");
    EXPECT_EQ (requests[3].header ("Content-Type"), "application/octet-stream");

    const juce::URL last ("http://x" + juce::String (requests[3].path));
    EXPECT_EQ (last.getParameterNames().joinIntoString (","), "title,description,tags,private,channel,published,fields");
    EXPECT_EQ (last.getParameterValues().joinIntoString ("|"), "T|D|a,b,|false|music|true|url,thumbnail_url");

    for (const auto& request : requests)
        EXPECT_EQ (request.header ("Authorization"), "OAuth dm-token");

    // An empty value at any step ends the chain there.
    struct Case
    {
        const char* path;
        const char* answer;
        size_t sent;
    };
    for (const auto& c : { Case { "/dm/file/upload", R"({"upload_url": ""})", 1 }, Case { "/up/load", R"({"url": ""})", 2 },
                           Case { "/dm/videos", R"({"id": ""})", 3 } })
    {
        SCOPED_TRACE (c.path);
        const auto keep = stub.getRequests();
        route ("/dm/file/upload", R"({"upload_url": ")" + root + R"(/up/load?key=k1"})");
        route ("/up/load", R"({"url": "https://files.example/f1"})");
        route ("/dm/videos", R"({"id": "x7"})");
        route (c.path, c.answer);
        stub.clearRequests();
        rm::DailymotionUploadTask broken (*dm, *dmToken);
        const auto& failed = broken.upload (details, &running);
        EXPECT_EQ (failed.error, 1);
        EXPECT_EQ (failed.message, "Dailymotion: Upload failled: the service's answer did not name the uploaded file. Try again later.");
        EXPECT_EQ (stub.getRequestCount(), c.sent);
    }
}

TEST_F (Uploads, TheTokenGoesOnlyToHttpsOrLoopbackAddressesAndAConvertedFileGoesInEveryCase)
{
    // A service host that is plain http to another machine: nothing is sent.
    rm::ServiceConfiguration plain;
    plain.soundcloudApiHost = plain.mixcloudApiHost = "http://example.invalid/";
    rm::SoundcloudServiceInfos plainSc (plain);
    rm::MixcloudServiceInfos plainMc (plain);
    const auto mix = file ("mix.mp3", "x");
    {
        rm::SoundcloudUploadDetails details;
        details.sourcePath = recording ("mix.wav").getFullPathName();
        details.uploadPath = privateFile ("mix.ogg").getFullPathName();
        rm::SoundcloudUploadTask upload (plainSc, *scToken);
        EXPECT_EQ (upload.upload (details, &running).message, "SoundCloud: Upload failled: its address is not secure (https). Check the service's settings and try again.");
        EXPECT_FALSE (juce::File (details.uploadPath).exists());
    }
    {
        rm::MixcloudUploadDetails details;
        details.sourcePath = details.uploadPath = mix.getFullPathName();
        rm::MixcloudUploadTask upload (plainMc, *mcToken);
        EXPECT_EQ (upload.upload (details, &running).message, "Mixcloud: Upload failled: its address is not secure (https). Check the service's settings and try again.");
    }

    // Addresses from the answers: a YouTube session and a Dailymotion upload address elsewhere.
    route ("/g/upload/youtube/v3/videos", "", { "Location: http://example.invalid/session" });
    {
        rm::YoutubeUploadDetails details;
        details.sourcePath = details.uploadPath = mix.getFullPathName();
        rm::YoutubeUploadTask upload (*yt, *ytToken);
        EXPECT_EQ (upload.upload (details, &running).message, "Youtube: Informations upload failled. The service gave no secure address to send the video to. Try again later.");
    }
    route ("/dm/file/upload", R"({"upload_url": "http://example.invalid/up"})");
    {
        rm::DailymotionUploadDetails details;
        details.sourcePath = recording ("clip.wav").getFullPathName();
        details.uploadPath = privateFile ("clip.webm").getFullPathName();
        rm::DailymotionUploadTask upload (*dm, *dmToken);
        EXPECT_EQ (upload.upload (details, &running).message, "Dailymotion: Upload failled: its address is not secure (https). Check the service's settings and try again.");
        EXPECT_FALSE (juce::File (details.uploadPath).exists()) << "the converted video stays";
    }

    const auto requests = stub.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].path, "/g/upload/youtube/v3/videos?uploadType=resumable&part=snippet%2Cstatus");
    EXPECT_EQ (requests[1].path, "/dm/file/upload");
    EXPECT_TRUE (privateLeftovers().isEmpty()) << privateLeftovers().joinIntoString (" ");
}

TEST_F (Uploads, AStopAbandonsAStalledRequestAndAnUnreachableServiceSaysSo)
{
    LoopbackHttpStub::Route held;
    held.behaviour = LoopbackHttpStub::Behaviour::hold;
    stub.setRoute ("/sc/tracks.json", held);

    const auto wav = recording ("mix.wav");
    rm::SoundcloudUploadDetails details;
    details.sourcePath = wav.getFullPathName();
    details.uploadPath = privateFile ("mix.ogg").getFullPathName();
    details.title = "T";

    rm::SoundcloudUploadTask upload (*sc, *scToken);
    std::atomic<bool> returned { false };
    std::thread stopper ([this, &returned]
    {
        while (stub.getRequestCount() == 0 && ! returned)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        running.requestCancel();
    });
    const auto started = juce::Time::getMillisecondCounter();
    const auto& result = upload.upload (details, &running);
    returned = true;
    stopper.join();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 15000u);
    EXPECT_EQ (result.error, 1);
    EXPECT_EQ (result.message, "Upload has been cancelled.");
    EXPECT_FALSE (juce::File (details.uploadPath).exists());
    EXPECT_TRUE (privateLeftovers().isEmpty()) << privateLeftovers().joinIntoString (" ");

    // Nothing listens on the service's port.
    rm::ServiceConfiguration config;
    config.mixcloudApiHost = "http://127.0.0.1:" + juce::String (LoopbackHttpStub::getRefusingPort()) + "/";
    rm::MixcloudServiceInfos nowhere (config);
    RunningTask fresh;
    const auto mix = file ("mix.mp3", "x");
    rm::MixcloudUploadDetails mixDetails;
    mixDetails.sourcePath = mixDetails.uploadPath = mix.getFullPathName();
    rm::MixcloudUploadTask unreachable (nowhere, *mcToken);
    const auto& lost = unreachable.upload (mixDetails, &fresh);
    EXPECT_EQ (lost.error, 1);
    EXPECT_EQ (lost.message, "Mixcloud: the upload failed: the service could not be reached. Check the network connection and try again.");
    EXPECT_TRUE (mix.existsAsFile());
}

// Whatever goes wrong with the service's answer, the message names the service, what failed,
// why and what to do; only a stop the user asked for reads as a cancellation.
TEST_F (Uploads, AFailedAnswerSaysWhichServiceWhatFailedWhyAndWhatToDo)
{
    using Behaviour = LoopbackHttpStub::Behaviour;
    struct Case
    {
        int status;
        std::string body;
        Behaviour behaviour;
        juce::String message;
        bool mixcloud = false;
    };
    const std::string tenMegabytes (10 << 20, 'x');
    const Case cases[] = {
        { 500, "<html>Internal error</html>", Behaviour::answer,
          "SoundCloud: the upload failed: the service answered with error 500. Try again later." },
        { 200, "{\"id\": 1, \"permalink_url\": ", Behaviour::answer,
          "SoundCloud: the upload failed: the service's answer could not be read. Try again later." },
        { 200, tenMegabytes, Behaviour::answer,
          "SoundCloud: the upload failed: the service's answer was too large (over 8 megabytes). Try again later." },
        { 200, "", Behaviour::hangUp,
          "SoundCloud: the upload failed: the service could not be reached. Check the network connection and try again." },
        // The service's own words stay whole, after its name, with or without an error status.
        { 200, R"({"error": {"message": "Nope: no such user.", "code": "E1"}})", Behaviour::answer, "SoundCloud: Nope: no such user." },
        { 422, R"({"error": {"message": "Title too long", "code": "422"}})", Behaviour::answer, "SoundCloud: Title too long" },
        { 400, R"({"error": {"message": "", "code": "E2"}})", Behaviour::answer,
          "SoundCloud: the upload failed: the service answered with error 400. Try again later." },
        { 200, R"({"error": {"message": "Nope", "type": "OAuthException"}})", Behaviour::answer, "Mixcloud: Nope", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        LoopbackHttpStub::Route r;
        r.status = c.status;
        r.body = c.body;
        r.behaviour = c.behaviour;
        stub.setRoute (c.mixcloud ? "/mc/upload/" : "/sc/tracks.json", r);

        const auto mix = file ("mix.mp3", "x");
        rm::SoundcloudUploadDetails details;
        details.sourcePath = details.uploadPath = mix.getFullPathName();
        details.title = "T";
        rm::MixcloudUploadDetails mixDetails;
        mixDetails.sourcePath = mixDetails.uploadPath = mix.getFullPathName();
        mixDetails.title = "T";
        rm::SoundcloudUploadTask upload (*sc, *scToken);
        rm::MixcloudUploadTask mixUpload (*mc, *mcToken);
        RunningTask fresh;
        const rm::UploadResult& result = c.mixcloud ? static_cast<const rm::UploadResult&> (mixUpload.upload (mixDetails, &fresh))
                                                    : upload.upload (details, &fresh);
        EXPECT_EQ (result.error, 1);
        EXPECT_EQ (result.message, c.message);
        EXPECT_TRUE (mix.existsAsFile()) << "the user's file stays";
    }
}

TEST_F (Uploads, AConversionThatFailsSendsNothingAndSaysWhichServiceFailedAndWhatToDo)
{
    route ("/sc/tracks.json", R"({"id": 1, "permalink_url": "https://sc.example/x"})");
    route ("/dm/file/upload", R"({"upload_url": "https://nowhere.example/"})");
    const auto broken = file ("broken.wav", "RIFF but not a wave at all");

    {
        rm::SoundcloudUploadDetails details;
        details.sourcePath = broken.getFullPathName();
        details.uploadPath = privateFile ("broken.ogg").getFullPathName();
        details.title = "T";
        rm::SoundcloudUploadTask upload (*sc, *scToken);
        const auto& result = upload.upload (details, &running);
        EXPECT_EQ (result.error, 1);
        EXPECT_EQ (result.message, "SoundCloud: Upload failled: the file could not be converted for the service. "
                                   "Check that the file plays in the program and try again.");
    }
    {
        // No converter takes this kind of target: no job at all.
        rm::DailymotionUploadDetails details;
        details.sourcePath = recording ("mix.wav").getFullPathName();
        details.uploadPath = privateFile ("mix.unknown").getFullPathName();
        rm::DailymotionUploadTask upload (*dm, *dmToken);
        const auto& result = upload.upload (details, &running);
        EXPECT_EQ (result.error, 1);
        EXPECT_EQ (result.message, "Dailymotion: Upload failled: the file could not be converted for the service. "
                                   "Check that the file plays in the program and try again.");
    }

    EXPECT_EQ (stub.getRequestCount(), 0u);
    EXPECT_TRUE (broken.existsAsFile());
    EXPECT_TRUE (privateLeftovers().isEmpty()) << privateLeftovers().joinIntoString (" ");
}

TEST_F (Uploads, ProgressGoesToTheRunningTaskAndTheConversionSaysSo)
{
    route ("/sc/tracks.json", R"({"id": 1, "permalink_url": "https://sc.example/x"})");

    struct Watch : task::TaskListener
    {
        void taskAborted (task::Task*) override {}
        void taskFinished (task::Task*) override {}
        void taskProgressChanged (task::Task* t, float percent) override
        {
            const std::lock_guard guard (lock);
            seen.add (juce::String (percent, 1) + ":" + t->copyStatusText());
        }
        std::mutex lock;
        juce::StringArray seen;
    } watch;
    running.addListener (&watch);

    rm::SoundcloudUploadDetails details;
    details.sourcePath = recording ("mix.wav").getFullPathName();
    details.uploadPath = privateFile ("mix.ogg").getFullPathName();
    details.title = "T";
    rm::SoundcloudUploadTask upload (*sc, *scToken);
    EXPECT_EQ (upload.upload (details, &running).error, 0);
    running.removeListener (&watch);

    const std::lock_guard guard (watch.lock);
    EXPECT_TRUE (watch.seen.joinIntoString (" ").contains (":transcoding")) << watch.seen.joinIntoString (" ");
    EXPECT_TRUE (watch.seen[watch.seen.size() - 1].startsWith ("100.0:")) << watch.seen.joinIntoString (" ");
    EXPECT_EQ (stub.getRequests()[0].parts[7].contentType, "audio/*");
    EXPECT_EQ (stub.getRequests()[0].parts[7].data.substr (0, 4), "OggS");
}

TEST (DefaultArtwork, IsOurOwnRecordInTwoSizes)
{
    const auto large = rm::getDefaultArtwork (false), small = rm::getDefaultArtwork (true);
    EXPECT_EQ (large.getBounds(), juce::Rectangle<int> (0, 0, 500, 500));
    EXPECT_EQ (small.getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    // Drawn, not blank: the label's colour at the centre differs from the corner.
    EXPECT_NE (large.getPixelAt (250, 200).getARGB(), large.getPixelAt (2, 2).getARGB());
    EXPECT_EQ (rm::getDefaultArtwork (false).getPixelData(), large.getPixelData());
}
} // namespace
