#pragma once

#include <juce_graphics/juce_graphics.h>

#include <mutex>
#include <vector>

namespace tracks
{

/** A source of pictures for media files whose tags carry none (the video plug-in host makes a
    frame of the video, say). Called from any thread that reads tags; it must be safe there. */
class ArtworkExtractor
{
public:
    virtual ~ArtworkExtractor() = default;

    /** A picture of the file at the position (the start of the segment a virtual track plays
        from it, in its own units; -1 for an ordinary file), or an invalid image. */
    virtual juce::Image extractArtwork (const juce::String& path, double position) = 0;
};

/** The program's ordered list of artwork extractors. Extractors add themselves when they
    become available and remove themselves before they go away; the list does not own them.
    The list is guarded: extractors come and go on the message thread while tag readers ask on
    worker threads. extract copies the list and calls the extractors outside the lock, so a
    remover must not delete its extractor while a request may still be running in it. */
class ArtworkExtractors : public juce::DeletedAtShutdown
{
public:
    /** The one list, made on first use; null once it was deleted at shutdown (it is never made
        again). Any thread. */
    static ArtworkExtractors* getInstance();

    ~ArtworkExtractors() override;

    /** Appends the extractor unless it is listed already. */
    void add (ArtworkExtractor* extractor);
    /** Removes the extractor; nothing when it is not listed. */
    void remove (ArtworkExtractor* extractor);

    /** The first valid picture the extractors give, asked in the order they were added; an
        invalid image when none does. */
    juce::Image extract (const juce::String& path, double position) const;

private:
    ArtworkExtractors() = default;

    mutable std::mutex lock;
    std::vector<ArtworkExtractor*> extractors;

    JUCE_DECLARE_NON_COPYABLE (ArtworkExtractors)
};

} // namespace tracks
