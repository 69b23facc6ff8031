#pragma once

#include "remote_media/AuthInfo.h"
#include "remote_media/UploadDetails.h"
#include "remote_media/UploadResult.h"

#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace remote_media
{

class ServiceTask;
struct ListResult;

/** Told of a listing's progress (done of total); answering false stops it. */
using ListingProgressCallback = bool (*) (void* context, int done, int total);

/** One online service, as every adapter implements it: what it takes, its login, its uploads,
    its browsing and its remote-track streams.

    Instances are shared through core::Ref (the manager's live list, shares, tasks, the remote
    browse tree). Message thread, except performUpload (a pool thread of the manager) and
    getStreamUrl and createInputStream (whatever thread opens a remote track). */
class Service : public core::RefCounted
{
public:
    /** Media kinds: bit 1 the base, bit 2 the audio services, bit 4 the video services. */
    enum MediaKind
    {
        baseKind = 1,
        audioKind = 2,
        videoKind = 4
    };

    ~Service() override;

    virtual juce::String getName() const { return {}; }
    virtual juce::Image getLogo() const { return {}; }
    virtual juce::Image getIcon() const { return {}; }
    virtual juce::Image getSecondIcon() const { return {}; }
    virtual int getMediaKinds() const { return baseKind; }
    virtual bool canBrowse() const = 0;
    virtual bool canUpload() const = 0;

    /** The text after the last "." of the name (the whole name without one) is one of the
        accepted formats, ignoring case. */
    virtual bool acceptsFile (const juce::String& fileName) const;

    /** "*.<format>;" for every accepted format, in order. */
    virtual juce::String getWildcards() const;

    /** Sends the upload of the task's share; runs on a pool thread of the manager. */
    virtual void performUpload (ServiceTask* task);

    /** Whether the "Share on" command hands the service a recorded mix's track list. */
    virtual bool acceptsTrackList() const { return false; }

    virtual bool login (bool storeToken, bool connectAtOnce) = 0;
    virtual void logout() {}
    virtual bool authorizeBrowse (const juce::String& path);

    virtual ListResult browse (const juce::String& path, bool withFolders, bool withTracks, const juce::String& query,
                               int offset, int limit, ListingProgressCallback progressCallback, void* context);

    /** The address a remote track streams from, with the header lines it needs. */
    virtual juce::URL getStreamUrl (const juce::String& uri, juce::String& extraHeaders);

    /** The stream of getStreamUrl's address (seekable when asked, else plain with at most two
        attempts); statusCode receives the HTTP status when an answer came. */
    virtual std::unique_ptr<juce::InputStream> createInputStream (const juce::String& uri, bool seekable, int* statusCode);

    /** An incoming address (a login page's answer): true when the service took it. */
    virtual bool handleUrl (const juce::String& url);

    /** Shares the details (the adapter logs in, shows its form and starts the upload). */
    virtual UploadResult share (const UploadDetails& details);

    /** Keeps the details as the share in progress, then shares them. */
    UploadResult shareWith (const UploadDetails& details);

    /** The login; null for a service without one. */
    AuthInfo* getToken() const noexcept { return token.get(); }

    const juce::StringArray& getAcceptedFormats() const noexcept { return acceptedFormats; }
    const UploadDetails& getUploadDetails() const noexcept { return uploadDetails; }

protected:
    Service() = default;

    juce::StringArray acceptedFormats;
    UploadDetails uploadDetails;
    std::unique_ptr<AuthInfo> token;

private:
    JUCE_DECLARE_NON_COPYABLE (Service)
};

/** One item of a service listing. */
struct RemoteEntry
{
    core::Ref<Service> service;
    /** Stable location; for a SoundCloud track "remote-track://SoundCloud/id/" and its id. */
    juce::String internalId;
    juce::String fullpath;
    /** The address the service fetches the media from. */
    juce::String downloadId;
    juce::String name;
    /** A folder whose listing holds tracks. */
    bool isStorageFolder = false;
    /** A folder whose listing holds further folders. */
    bool isFolder = false;
    juce::var properties;
};

/** What a listing answered: its entries in order, an error text (empty when it worked), the
    total (-1 when the service does not say) and the offset of the first entry. */
struct ListResult
{
    juce::Array<RemoteEntry> entries;
    juce::String error;
    int total = -1;
    int offset = 0;
};

/** The factory of one service: it makes instances and answers for the service through one
    prototype instance it owns. */
class ServicePlugin
{
public:
    virtual ~ServicePlugin() = default;

    /** A new, independent instance (reference count 0). */
    virtual core::Ref<Service> createService() = 0;

    virtual juce::String getName() = 0;
    virtual juce::Image getLogo() = 0;
    virtual juce::Image getIcon() = 0;
    virtual juce::Image getSecondIcon() = 0;
    virtual juce::String getWildcards() = 0;
    virtual bool acceptsFile (const juce::String& fileName) = 0;
    virtual int getMediaKinds() = 0;
    virtual bool handleUrl (const juce::String& url) = 0;
};

/** The plug-in of the service class S (default-constructible), with its prototype made with
    the plug-in and deleted with it. */
template <class S>
class ServicePluginImplementation : public ServicePlugin
{
public:
    ServicePluginImplementation() : prototype (new S()) {}

    core::Ref<Service> createService() override { return core::Ref<Service> (new S()); }

    juce::String getName() override { return prototype->getName(); }
    juce::Image getLogo() override { return prototype->getLogo(); }
    juce::Image getIcon() override { return prototype->getIcon(); }
    juce::Image getSecondIcon() override { return prototype->getSecondIcon(); }
    juce::String getWildcards() override { return prototype->getWildcards(); }
    bool acceptsFile (const juce::String& fileName) override { return prototype->acceptsFile (fileName); }
    int getMediaKinds() override { return prototype->getMediaKinds(); }
    bool handleUrl (const juce::String& url) override { return prototype->handleUrl (url); }

    S& getPrototype() noexcept { return *prototype; }

private:
    core::Ref<S> prototype;
};

} // namespace remote_media
