#pragma once

#include "lube/types/IdSelection.h"
#include "stuff/Uri.h"
#include "tracks-db/Collection.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/TrackStatusItems.h"

#include <initializer_list>

namespace vmod_test
{

/** The program's collection input port as a test's fixture holds it: the track status items
    registered, and the port handed to the collection modules through the input hooks while it
    lives; it lets its collection go and takes the hooks back when it goes. One at a time. */
class HookedCollectionInput : public vmod::CollectionInputPort
{
public:
    HookedCollectionInput()
    {
        vmod::registerTrackStatusItems();
        current() = this;
        vmod::setCollectionInputHooks ({ [] { return current(); }, nullptr });
    }

    ~HookedCollectionInput()
    {
        setValue (nullptr);
        vmod::setCollectionInputHooks ({});
        current() = nullptr;
    }

private:
    static vmod::CollectionInputPort*& current()
    {
        static vmod::CollectionInputPort* port = nullptr;
        return port;
    }
};

/** A selection of the collection's music tracks by id, as the track menus hand it on. */
inline stuff::Uri musicSelection (tracks_db::Collection& collection, std::initializer_list<int> ids)
{
    lube::IdSelection selection;
    for (int id : ids)
        selection.add (lube::Id ((std::uint64_t) id));
    stuff::Uri uri;
    collection.getMusicRows()->selectIds (uri, selection);
    return uri;
}

} // namespace vmod_test
