#include "velqa/ui/desk/CollectionTrackLookup.h"

#include "velqa/engine/player/CallLog.h"

namespace velqa
{

void collectionTrackLookup (stuff::Uri& address)
{
    getStandInCallLog().add ("collectionTrackLookup " + address.toString());
}

} // namespace velqa
