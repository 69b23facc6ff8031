#include "transcode/Manager.h"

#include "core/PrivateFolder.h"
#include "core/ProcessSingleton.h"
#include "media/FfmpegAudioFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace transcode
{

namespace
{
core::ProcessSingleton<Manager> manager;

juce::String extensionOf (const juce::String& path)
{
    return path.containsChar ('.') ? path.fromLastOccurrenceOf (".", true, false) : juce::String();
}

bool listsExtension (const juce::StringArray& extensions, const juce::String& extension)
{
    return extension.isNotEmpty() && extensions.contains (extension, true);
}

/** "temp_<n>.brelvox" in the user's private folder, made here so that nobody else can make or
    replace it first; empty when none could be made. */
juce::String makeTemporaryAudioFile()
{
    const auto folder = core::getPrivateTemporaryFolder();

    if (folder == juce::File())
        return {};

    auto& random = juce::Random::getSystemRandom();

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto file = folder.getChildFile ("temp_" + juce::String (random.nextInt()) + ".brelvox");
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);

        if (fd >= 0)
        {
            ::close (fd);
            return file.getFullPathName();
        }

        if (errno != EEXIST)
            break;
    }

    return {};
}
} // namespace

Manager* Manager::getInstance()
{
    return manager.get();
}

void Manager::deleteInstance()
{
    manager.destroy();
}

Manager::Manager()
{
    sourceFormats.push_back (std::make_unique<juce::WavAudioFormat>());
    sourceFormats.push_back (std::make_unique<juce::AiffAudioFormat>());
    sourceFormats.push_back (std::make_unique<juce::FlacAudioFormat>());
    sourceFormats.push_back (std::make_unique<juce::OggVorbisAudioFormat>());
    sourceFormats.push_back (std::make_unique<ffmpegutils::FfmpegAudioFormat>());

    audioTargetFormats.push_back (std::make_unique<juce::WavAudioFormat>());
    audioTargetFormats.push_back (std::make_unique<juce::AiffAudioFormat>());
    audioTargetFormats.push_back (std::make_unique<juce::FlacAudioFormat>());
    audioTargetFormats.push_back (std::make_unique<juce::OggVorbisAudioFormat>());

    videoTargetFormats.push_back (std::make_unique<WebmFormat>());
}

Manager::~Manager() = default;

bool Manager::canTranscode (const juce::String& sourcePath, const juce::String& targetPath) const
{
    const auto from = extensionOf (sourcePath);
    const auto to = extensionOf (targetPath);

    const auto readable = std::any_of (sourceFormats.begin(), sourceFormats.end(),
                                       [&] (const auto& f) { return listsExtension (f->getFileExtensions(), from); });

    if (! readable)
        return false;

    return std::any_of (audioTargetFormats.begin(), audioTargetFormats.end(),
                        [&] (const auto& f) { return listsExtension (f->getFileExtensions(), to); })
           || std::any_of (videoTargetFormats.begin(), videoTargetFormats.end(),
                           [&] (const auto& f) { return listsExtension (f->getFileExtensions(), to); });
}

std::unique_ptr<Job> Manager::createJob (const juce::String& sourcePath, const juce::String& targetPath,
                                         const juce::Array<Slide>& slides)
{
    const juce::File source (sourcePath), target (targetPath);

    juce::AudioFormat* sourceFormat = nullptr;
    for (const auto& f : sourceFormats)
        if (f->canHandleFile (source))
        {
            sourceFormat = f.get();
            break;
        }

    if (sourceFormat == nullptr)
        return nullptr;

    juce::AudioFormat* audioFormat = nullptr;
    for (const auto& f : audioTargetFormats)
        if (f->canHandleFile (target))
        {
            audioFormat = f.get();
            break;
        }

    if (audioFormat != nullptr)
        return std::make_unique<Job> (sourcePath, *sourceFormat, targetPath, targetPath, *audioFormat, nullptr);

    VideoFormat* videoFormat = nullptr;
    for (const auto& f : videoTargetFormats)
        if (f->canHandleFile (target))
        {
            videoFormat = f.get();
            break;
        }

    if (videoFormat == nullptr)
        return nullptr;

    videoFormat->setSlides (slides);
    audioFormat = videoFormat->getIntermediateAudioFormat (*this);

    if (audioFormat == nullptr)
        return nullptr;

    const auto temporary = makeTemporaryAudioFile();

    if (temporary.isEmpty())
        return nullptr;

    return std::make_unique<Job> (sourcePath, *sourceFormat, temporary, targetPath, *audioFormat, videoFormat);
}

void Manager::addAudioTargetFormat (std::unique_ptr<juce::AudioFormat> format)
{
    if (format != nullptr)
        audioTargetFormats.push_back (std::move (format));
}

juce::Array<juce::AudioFormat*> Manager::getSourceFormats() const
{
    juce::Array<juce::AudioFormat*> list;
    for (const auto& f : sourceFormats)
        list.add (f.get());
    return list;
}

juce::Array<juce::AudioFormat*> Manager::getAudioTargetFormats() const
{
    juce::Array<juce::AudioFormat*> list;
    for (const auto& f : audioTargetFormats)
        list.add (f.get());
    return list;
}

juce::Array<VideoFormat*> Manager::getVideoTargetFormats() const
{
    juce::Array<VideoFormat*> list;
    for (const auto& f : videoTargetFormats)
        list.add (f.get());
    return list;
}

} // namespace transcode
