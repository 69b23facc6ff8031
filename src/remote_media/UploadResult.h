#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace remote_media
{

/** How an upload ended, read from the service's answer by each service's parse. Copying copies
    every field. */
class UploadResult
{
public:
    virtual ~UploadResult() = default;

    /** Reads the service's answer into the fields; the base reads nothing. */
    virtual void parse (const juce::String& answer) { juce::ignoreUnused (answer); }

    /** 1: failed or not done (as constructed); 0: success. */
    std::int32_t error = 1;
    /** The failure text shown to the user. */
    juce::String message;
    /** The service's error code or error type. */
    juce::String code;
    /** The new item's id. */
    juce::String id;
    juce::String extra;
    /** Address of a picture of the new item. */
    juce::String thumbnailUrl;
    /** Label -> address of each page of the new item, in the order added. */
    juce::StringPairArray links { true };
};

/** The final answers of the four services, decoded as JSON read through the checked parser;
    an answer that is not JSON reads as a failure. An error object gives its message and code
    and nothing else. */
class SoundcloudUploadResult : public UploadResult
{
public:
    void parse (const juce::String& answer) override;

    /** SoundCloud's id of the new track: the comments are posted to it. */
    juce::String trackId;
};

class MixcloudUploadResult : public UploadResult
{
public:
    /** site: the Mixcloud web site's base address (a trailing "/" is dropped). */
    explicit MixcloudUploadResult (const juce::String& site = {}) : siteAddress (site) {}
    void parse (const juce::String& answer) override;

    juce::String siteAddress;
};

class YoutubeUploadResult : public UploadResult
{
public:
    /** site: the YouTube web site's base address, ending in "/". */
    explicit YoutubeUploadResult (const juce::String& site = {}) : siteAddress (site) {}
    void parse (const juce::String& answer) override;

    juce::String siteAddress;
};

class DailymotionUploadResult : public UploadResult
{
public:
    void parse (const juce::String& answer) override;
};

} // namespace remote_media
