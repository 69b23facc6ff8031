#include "tracks/ArtworkExtractors.h"

#include <algorithm>

namespace tracks
{

namespace
{
std::mutex instanceLock;
ArtworkExtractors* instance = nullptr;
bool instanceDeleted = false;
} // namespace

ArtworkExtractors* ArtworkExtractors::getInstance()
{
    const std::lock_guard<std::mutex> guard (instanceLock);

    if (instance == nullptr && ! instanceDeleted)
        instance = new ArtworkExtractors();

    return instance;
}

ArtworkExtractors::~ArtworkExtractors()
{
    const std::lock_guard<std::mutex> guard (instanceLock);

    if (instance == this)
    {
        instance = nullptr;
        instanceDeleted = true;
    }
}

void ArtworkExtractors::add (ArtworkExtractor* extractor)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (extractor != nullptr && std::find (extractors.begin(), extractors.end(), extractor) == extractors.end())
        extractors.push_back (extractor);
}

void ArtworkExtractors::remove (ArtworkExtractor* extractor)
{
    std::unique_lock<std::mutex> guard (lock);
    const auto found = std::find (extractors.begin(), extractors.end(), extractor);

    if (found != extractors.end())
        extractors.erase (found);

    requestEnded.wait (guard, [&] { return running.count (extractor) == 0; });
}

juce::Image ArtworkExtractors::extract (const juce::String& path, double position) const
{
    std::vector<ArtworkExtractor*> asked;

    {
        const std::lock_guard<std::mutex> guard (lock);
        asked = extractors;
    }

    for (auto* extractor : asked)
    {
        {
            // An extractor removed since the copy is not asked: it may be going away.
            const std::lock_guard<std::mutex> guard (lock);

            if (std::find (extractors.begin(), extractors.end(), extractor) == extractors.end())
                continue;

            ++running[extractor];
        }

        auto image = extractor->extractArtwork (path, position);

        {
            const std::lock_guard<std::mutex> guard (lock);

            if (--running[extractor] == 0)
                running.erase (extractor);
        }

        requestEnded.notify_all();

        if (image.isValid())
            return image;
    }

    return {};
}

} // namespace tracks
