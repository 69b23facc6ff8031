#pragma once

// The track sources whose own readers come with later work (the iTunes library, the online
// services): while a HandedTracksScheme lives, the repositories its scheme makes list, at their
// root, the tracks the test hands them; the program's own scheme of that name is put back when
// it goes. Open the repositories under an authority of the test's own, so that none of them is
// ever found again for another address.

#include "stuff/Repository.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RepositoryScheme.h"
#include "tracks/list/Tracks.h"
#include "tracks/list/TracksNode.h"

#include <functional>

namespace zindo::test
{

/** Fills the root's rows when they are made. */
using TrackHander = std::function<void (tracks::Tracks&)>;

class HandedTracksRepository : public stuff::Repository
{
public:
    explicit HandedTracksRepository (TrackHander handerToUse) : hander (std::move (handerToUse)) {}

    using stuff::Repository::open;

    HandedTracksRepository* clone() const override { return new HandedTracksRepository (hander); }

protected:
    bool open (const juce::String&) override
    {
        setRootNode (core::Ref<stuff::Node> (new tracks::DefaultTracksNode (this, "root", lube::Id (1),
                                                                              [fill = hander] (stuff::Node& node) -> stuff::NodeRows*
                                                                              {
                                                                                  auto* rows = new tracks::Tracks (&node);
                                                                                  fill (*rows);
                                                                                  return rows;
                                                                              })));
        return true;
    }

    void doClose() override { setRootNode (nullptr); }

private:
    const TrackHander hander;
};

class HandedTracksScheme : public stuff::RepositoryScheme
{
public:
    HandedTracksScheme (const juce::String& schemeName, TrackHander handerToUse) : name (schemeName), hander (std::move (handerToUse))
    {
        auto* schemes = stuff::RepositorySchemeRegistry::getInstance();
        original = schemes->getByKey (name);

        if (original != nullptr)
            schemes->remove (original.get());

        schemes->addWithKey (name, nextId(), this);
    }

    ~HandedTracksScheme() override = default;

    /** Takes the scheme out of the registry and puts the program's own back. */
    static void release (core::Ref<HandedTracksScheme>& scheme)
    {
        if (scheme == nullptr)
            return;

        auto* schemes = stuff::RepositorySchemeRegistry::getInstance();
        auto original = scheme->original;
        const auto name = scheme->name;
        schemes->remove (scheme.get());
        scheme = nullptr;

        if (original != nullptr)
            schemes->addWithKey (name, nextId(), original.get());
    }

    juce::String getName() const override { return name; }
    stuff::Repository* createRepository() const override { return new HandedTracksRepository (hander); }

private:
    static std::uint32_t nextId()
    {
        static std::uint32_t id = 0x7f000000;
        return ++id;
    }

    const juce::String name;
    const TrackHander hander;
    core::Ref<stuff::RepositoryScheme> original;
};

} // namespace zindo::test
