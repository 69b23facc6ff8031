#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace remote_media
{

/** A web resource read like a local file: every seek closes the connection and asks the
    server again from the new byte with an open-ended "Range" request, so the reader sees
    absolute positions. It holds no buffer of its own.

    The reader's thread reads and seeks; other threads may ask the position and the length. A
    seek holds the lock while the new connection opens (up to the retries of its mode), so a
    position asked meanwhile waits for it: never ask it from the message thread during a seek.
    Not copyable. */
class SeekableWebInputStream : public juce::InputStream
{
public:
    /** Opens the resource once (with extraHeaders, lines joined by "\r\n") and keeps its first
        answer's headers in responseHeaders when given. A failed first open leaves the stream
        closed: length 0, position 0, exhausted. */
    SeekableWebInputStream (const juce::URL& url, const juce::String& extraHeaders,
                            juce::StringPairArray* responseHeaders, int retryMode);
    ~SeekableWebInputStream() override;

    /** Whether a connection is open (false after a failed open or re-open). */
    bool isOpen() const;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    /** Never asks the connection for bytes past the length of the first answer. */
    int read (void* destination, int maximumBytes) override;
    juce::int64 getPosition() override;
    /** Re-opens the resource from the position; the current position again sends nothing.
        False when the new connection could not be opened: the stream is then closed until a
        later seek succeeds. */
    bool setPosition (juce::int64 newPosition) override;

private:
    juce::int64 positionLocked() const;

    mutable juce::CriticalSection lock;
    std::unique_ptr<juce::InputStream> inner;
    const juce::URL url;
    const int retryMode;
    const juce::String extraHeaders;
    juce::int64 totalLength = 0;
    juce::int64 baseOffset = 0;

    JUCE_DECLARE_NON_COPYABLE (SeekableWebInputStream)
};

} // namespace remote_media
