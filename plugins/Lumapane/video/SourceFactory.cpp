#include "SourceFactory.h"

#include "SourceCamera.h"
#include "SourceEmpty.h"
#include "SourceNoise.h"
#include "SourceVideoClientThreaded.h"

namespace video
{

namespace
{
const char* const videoExtensions[] = { "avi", "mpg", "mpeg", "vob", "mp2", "mp4", "m2v", "m4v", "mkv", "flv",
                                        "divx", "mov", "webm", "wmv", "cdg", "jpg", "jpeg", "png", "bmp", "gif" };
const char* const audioExtensions[] = { "mp3", "m4a", "aac", "wav", "aif", "aiff", "ogg", "flac", "wma" };

template <size_t count>
bool endsWithAny (const juce::String& lowerCase, const char* const (&endings)[count])
{
    for (const auto* ending : endings)
        if (lowerCase.endsWith (ending))
            return true;

    return false;
}

bool isExistingFile (const juce::String& path)
{
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                        : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    return file.existsAsFile();
}

std::unique_ptr<Source> makeSource (const juce::String& uri, BlockCache* blockCacheA, BlockCache* blockCacheB)
{
    const auto lower = uri.toLowerCase();

    if (uri.isEmpty())
        return std::make_unique<SourceEmpty>();

    if (lower.startsWith ("device://"))
        return std::make_unique<SourceCamera>();

    if (endsWithAny (lower, videoExtensions))
    {
        if (! isExistingFile (uri))
            return nullptr;

        auto client = std::make_unique<SourceVideoClientThreaded>();

        if (blockCacheA != nullptr)
            client->setBlockCaches (blockCacheA, blockCacheB);

        return client;
    }

    if (endsWithAny (lower, audioExtensions) || lower.startsWith ("remote-track://"))
        return nullptr;

    if (lower.startsWith ("noise:"))
        return std::make_unique<SourceNoise>();

    return nullptr;
}
} // namespace

std::unique_ptr<Source> createSource (const juce::String& uri, int parameter, bool open, bool activate,
                                      BlockCache* blockCacheA, BlockCache* blockCacheB)
{
    auto source = makeSource (uri, blockCacheA, blockCacheB);

    if (source == nullptr)
        return nullptr;

    if (open)
        source->open (uri, parameter);

    if (activate)
        source->activate (uri);

    return source;
}

} // namespace video
