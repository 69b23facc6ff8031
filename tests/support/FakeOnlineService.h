#pragma once

// Online services for the tests: plug-ins of fake services with a name, accepted formats and
// media kinds, that record the addresses offered to them, open remote tracks through a function
// of the test's, and run an upload that reports the progress and status the test sets, step by
// step, until the test lets it end (or the upload is stopped). Header-only: the tests that use
// it link remote_media through their modules.

#include "remote_media/ServiceManager.h"
#include "remote_media/ServiceTask.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zindo::test
{

/** What one fake service does, shared by its plug-in, its prototype and every instance. */
struct FakeServiceScript
{
    juce::String name;
    juce::StringArray formats;
    int mediaKinds = 2;
    bool takesTrackList = true;

    /** Which addresses the service takes (none by default). */
    std::function<bool (const juce::String&)> takesUrl;
    /** The remote tracks' streams (none by default). */
    std::function<std::unique_ptr<juce::InputStream> (const juce::String& uri, bool seekable, int* statusCode)> opener;
    /** The listings (none by default). */
    std::function<remote_media::ListResult (const juce::String& path, bool withFolders, bool withTracks, const juce::String& query)> lister;

    // The upload: it reports progress and status as set, and ends once `release` is set.
    std::atomic<float> progress { 0.0f };
    std::atomic<bool> release { false };
    std::atomic<bool> running { false };
    std::mutex statusLock;
    juce::String status;

    /** Whether a share starts the upload (through the program's manager). */
    bool uploadOnShare = false;

    std::mutex logLock;
    juce::StringArray offered;   // "<instance>: <address>", the prototype's instance named "prototype"
    std::vector<remote_media::UploadDetails> shared;   // the details of every share, in order

    void setStatus (float percent, const juce::String& text)
    {
        {
            const std::lock_guard<std::mutex> guard (statusLock);
            status = text;
        }
        progress = percent;
    }
};

class FakeService : public remote_media::Service
{
public:
    FakeService (std::shared_ptr<FakeServiceScript> s, const juce::String& instanceName)
        : script (std::move (s)), instance (instanceName)
    {
        acceptedFormats = script->formats;
    }

    juce::String getName() const override { return script->name; }
    int getMediaKinds() const override { return script->mediaKinds; }
    bool canBrowse() const override { return false; }
    bool canUpload() const override { return true; }
    bool acceptsTrackList() const override { return script->takesTrackList; }
    bool login (bool, bool) override { return true; }

    remote_media::ListResult browse (const juce::String& path, bool withFolders, bool withTracks, const juce::String& query,
                                     int offset, int limit, remote_media::ListingProgressCallback callback, void* context) override
    {
        return script->lister ? script->lister (path, withFolders, withTracks, query)
                              : remote_media::Service::browse (path, withFolders, withTracks, query, offset, limit, callback, context);
    }

    bool handleUrl (const juce::String& url) override
    {
        {
            const std::lock_guard<std::mutex> guard (script->logLock);
            script->offered.add (instance + ": " + url);
        }
        return script->takesUrl && script->takesUrl (url);
    }

    std::unique_ptr<juce::InputStream> createInputStream (const juce::String& uri, bool seekable, int* statusCode) override
    {
        return script->opener ? script->opener (uri, seekable, statusCode) : nullptr;
    }

    remote_media::UploadResult share (const remote_media::UploadDetails&) override
    {
        {
            const std::lock_guard<std::mutex> guard (script->logLock);
            script->shared.push_back (getUploadDetails());
        }
        if (script->uploadOnShare)
            remote_media::startUpload (this);
        return {};
    }

    void performUpload (remote_media::ServiceTask* task) override
    {
        script->running = true;
        float reported = -1.0f;
        juce::String reportedStatus;

        while (task->shouldContinue() && ! script->release)
        {
            juce::String status;
            {
                const std::lock_guard<std::mutex> guard (script->statusLock);
                status = script->status;
            }

            if (status != reportedStatus)
            {
                task->setStatusText (status, true);
                reportedStatus = status;
            }

            if (script->progress != reported)
            {
                reported = script->progress;
                task->setProgress (reported, true);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        script->running = false;
    }

    const juce::String& getInstanceName() const noexcept { return instance; }

private:
    std::shared_ptr<FakeServiceScript> script;
    juce::String instance;
};

class FakeServicePlugin : public remote_media::ServicePlugin
{
public:
    explicit FakeServicePlugin (std::shared_ptr<FakeServiceScript> s)
        : script (std::move (s)), prototype (new FakeService (script, "prototype"))
    {
    }

    core::Ref<remote_media::Service> createService() override
    {
        return core::Ref<remote_media::Service> (new FakeService (script, "instance " + juce::String (++made)));
    }

    juce::String getName() override { return prototype->getName(); }
    juce::Image getLogo() override { return prototype->getLogo(); }
    juce::Image getIcon() override { return prototype->getIcon(); }
    juce::Image getSecondIcon() override { return prototype->getSecondIcon(); }
    juce::String getWildcards() override { return prototype->getWildcards(); }
    bool acceptsFile (const juce::String& fileName) override { return prototype->acceptsFile (fileName); }
    int getMediaKinds() override { return prototype->getMediaKinds(); }
    bool handleUrl (const juce::String& url) override { return prototype->handleUrl (url); }

private:
    std::shared_ptr<FakeServiceScript> script;
    core::Ref<FakeService> prototype;
    int made = 0;
};

/** The plug-ins of the program-wide manager in tests: a fixed row of slots (the manager's
    plug-in list never changes once it is made) that tests fill with fake services and empty
    again at any time. An empty slot has no name, so no one finds it. Install them before the
    manager is first made, from a namespace-scope initialiser of the test source:
        [[maybe_unused]] const bool installed = zindo::test::FakeServiceSlots::install(); */
class FakeServiceSlots
{
public:
    static constexpr int slotCount = 8;

    static bool install()
    {
        remote_media::ServiceManager::setPluginFactory ([]
        {
            remote_media::ServiceManager::PluginList plugins;
            for (int i = 0; i < slotCount; ++i)
                plugins.push_back (std::make_unique<SlotPlugin> (i));
            return plugins;
        });
        return true;
    }

    /** A fresh script in the slot of that name, or in the first empty one. */
    static std::shared_ptr<FakeServiceScript> use (const juce::String& name, const juce::StringArray& formats, int kinds)
    {
        auto script = std::make_shared<FakeServiceScript>();
        script->name = name;
        script->formats = formats;
        script->mediaKinds = kinds;

        auto& all = slots();
        for (auto& slot : all)
            if (slot != nullptr && slot->name == name)
                return slot = script;
        for (auto& slot : all)
            if (slot == nullptr)
                return slot = script;
        return {};
    }

    /** Empties every slot, letting running fake uploads end. */
    static void clear()
    {
        for (auto& slot : slots())
        {
            if (slot != nullptr)
                slot->release = true;
            slot.reset();
        }
    }

    static std::shared_ptr<FakeServiceScript> find (const juce::String& name)
    {
        for (auto& slot : slots())
            if (slot != nullptr && slot->name == name)
                return slot;
        return {};
    }

private:
    static std::array<std::shared_ptr<FakeServiceScript>, slotCount>& slots()
    {
        static std::array<std::shared_ptr<FakeServiceScript>, slotCount> all;
        return all;
    }

    class SlotPlugin : public remote_media::ServicePlugin
    {
    public:
        explicit SlotPlugin (int slotIndex) : index (slotIndex) {}

        core::Ref<remote_media::Service> createService() override
        {
            auto script = slots()[(std::size_t) index];
            if (script == nullptr)
                return {};
            return core::Ref<remote_media::Service> (new FakeService (script, "instance " + juce::String (++made)));
        }

        juce::String getName() override { return script() != nullptr ? script()->name : juce::String(); }
        juce::Image getLogo() override { return {}; }
        juce::Image getIcon() override { return {}; }
        juce::Image getSecondIcon() override { return {}; }
        juce::String getWildcards() override { return prototype() != nullptr ? prototype()->getWildcards() : juce::String(); }
        bool acceptsFile (const juce::String& fileName) override { return prototype() != nullptr && prototype()->acceptsFile (fileName); }
        int getMediaKinds() override { return script() != nullptr ? script()->mediaKinds : 0; }
        bool handleUrl (const juce::String& url) override { return prototype() != nullptr && prototype()->handleUrl (url); }

    private:
        std::shared_ptr<FakeServiceScript> script() const { return slots()[(std::size_t) index]; }

        // The prototype answers for the slot's current script.
        FakeService* prototype()
        {
            auto current = script();
            if (current != prototypeScript)
            {
                prototypeScript = current;
                prototypeService = current != nullptr ? core::Ref<FakeService> (new FakeService (current, "prototype")) : nullptr;
            }
            return prototypeService.get();
        }

        int index;
        int made = 0;
        std::shared_ptr<FakeServiceScript> prototypeScript;
        core::Ref<FakeService> prototypeService;
    };
};

/** Puts a fake service of that name in a slot whose remote tracks open through open (location,
    seekable, status); the status is written to a scratch variable when the caller passed none. */
template <class Open>
std::shared_ptr<FakeServiceScript> openRemoteTracksOf (const juce::String& name, Open open)
{
    auto script = FakeServiceSlots::use (name, {}, 2);
    script->opener = [open] (const juce::String& uri, bool seekable, int* status) -> std::unique_ptr<juce::InputStream>
    {
        int scratch = 0;
        return open (uri, seekable, status != nullptr ? *status : scratch);
    };
    return script;
}

/** A script of the given name, formats and kinds. */
inline std::shared_ptr<FakeServiceScript> makeFakeService (const juce::String& name, const juce::StringArray& formats, int kinds)
{
    auto script = std::make_shared<FakeServiceScript>();
    script->name = name;
    script->formats = formats;
    script->mediaKinds = kinds;
    return script;
}

/** The plug-in list of the scripts, in their order. */
inline remote_media::ServiceManager::PluginList makeFakePlugins (const std::vector<std::shared_ptr<FakeServiceScript>>& scripts)
{
    remote_media::ServiceManager::PluginList plugins;
    for (const auto& script : scripts)
        plugins.push_back (std::make_unique<FakeServicePlugin> (script));
    return plugins;
}

} // namespace zindo::test
