#pragma once

#include <juce_graphics/juce_graphics.h>

#include <condition_variable>
#include <map>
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
    worker threads. extract calls the extractors outside the lock; remove waits until the
    requests running in the removed extractor have ended, so that it may be deleted then. */
class ArtworkExtractors : public juce::DeletedAtShutdown
{
public:
    /** The one list, made on first use; null once it was deleted at shutdown (it is never made
        again). Any thread. */
    static ArtworkExtractors* getInstance();

    ~ArtworkExtractors() override;

    /** Appends the extractor unless it is listed already. */
    void add (ArtworkExtractor* extractor);
    /** Removes the extractor and waits for the requests still running in it; nothing when it
        is not listed. Never from inside an extractor's own request. */
    void remove (ArtworkExtractor* extractor);

    /** The first valid picture the extractors give, asked in the order they were added; an
        invalid image when none does. */
    juce::Image extract (const juce::String& path, double position) const;

private:
    ArtworkExtractors() = default;

    mutable std::mutex lock;
    mutable std::condition_variable requestEnded;
    std::vector<ArtworkExtractor*> extractors;
    /** Requests running in each extractor (extractors with none are not listed). */
    mutable std::map<ArtworkExtractor*, int> running;

    JUCE_DECLARE_NON_COPYABLE (ArtworkExtractors)
};

} // namespace tracks
