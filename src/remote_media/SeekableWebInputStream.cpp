#include "remote_media/SeekableWebInputStream.h"

#include "remote_media/WebRequests.h"

namespace remote_media
{

SeekableWebInputStream::SeekableWebInputStream (const juce::URL& address, const juce::String& headers,
                                                juce::StringPairArray* responseHeaders, int mode)
    : url (address), retryMode (mode), extraHeaders (headers)
{
    inner = openWebStream (url, 0, retryMode, extraHeaders, nullptr, responseHeaders);

    if (inner != nullptr)
        totalLength = inner->getTotalLength();
}

SeekableWebInputStream::~SeekableWebInputStream() = default;

bool SeekableWebInputStream::isOpen() const
{
    const juce::ScopedLock guard (lock);
    return inner != nullptr;
}

juce::int64 SeekableWebInputStream::getTotalLength()
{
    return totalLength;
}

bool SeekableWebInputStream::isExhausted()
{
    const juce::ScopedLock guard (lock);
    return inner == nullptr || inner->isExhausted();
}

int SeekableWebInputStream::read (void* destination, int maximumBytes)
{
    const juce::ScopedLock guard (lock);

    if (inner == nullptr)
        return 0;

    auto wanted = (juce::int64) maximumBytes;

    // A first answer without a length leaves the count as asked.
    if (totalLength > 0)
        wanted = std::min (wanted, std::max ((juce::int64) 0, totalLength - positionLocked()));

    return inner->read (destination, (int) wanted);
}

juce::int64 SeekableWebInputStream::getPosition()
{
    const juce::ScopedLock guard (lock);
    return positionLocked();
}

juce::int64 SeekableWebInputStream::positionLocked() const
{
    return inner == nullptr ? 0 : inner->getPosition() + baseOffset;
}

bool SeekableWebInputStream::setPosition (juce::int64 newPosition)
{
    const juce::ScopedLock guard (lock);

    if (newPosition == positionLocked())
        return true;

    const auto range = "Range: bytes=" + juce::String (newPosition) + "-";
    const auto headers = extraHeaders.isEmpty() ? range : extraHeaders + "\r\n" + range;

    inner.reset();
    inner = openWebStream (url, 0, retryMode, headers, nullptr, nullptr);
    baseOffset = newPosition;

    return inner != nullptr;
}

} // namespace remote_media
