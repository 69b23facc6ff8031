#include "remote_media/Service.h"

#include "remote_media/WebRequests.h"

namespace remote_media
{

Service::~Service() = default;

bool Service::acceptsFile (const juce::String& fileName) const
{
    const auto format = fileName.containsChar ('.') ? fileName.fromLastOccurrenceOf (".", false, false) : fileName;

    for (const auto& accepted : acceptedFormats)
        if (accepted.equalsIgnoreCase (format))
            return true;

    return false;
}

juce::String Service::getWildcards() const
{
    juce::String wildcards;

    for (const auto& format : acceptedFormats)
        wildcards << "*." << format << ";";

    return wildcards;
}

void Service::performUpload (ServiceTask*) {}

bool Service::authorizeBrowse (const juce::String&) { return true; }

ListResult Service::browse (const juce::String&, bool, bool, const juce::String&, int, int, ListingProgressCallback, void*)
{
    ListResult empty;
    empty.total = 0;
    return empty;
}

juce::URL Service::getStreamUrl (const juce::String&, juce::String&) { return {}; }

std::unique_ptr<juce::InputStream> Service::createInputStream (const juce::String& uri, bool seekable, int* statusCode)
{
    juce::String extraHeaders;
    const auto url = getStreamUrl (uri, extraHeaders);
    return openWebStream (url, seekable ? 1 : 0, retryOnce, extraHeaders, statusCode, nullptr);
}

bool Service::handleUrl (const juce::String&) { return false; }

UploadResult Service::share (const UploadDetails&) { return {}; }

UploadResult Service::shareWith (const UploadDetails& details)
{
    uploadDetails = details;
    return share (details);
}

} // namespace remote_media
