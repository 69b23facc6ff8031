#pragma once

#include "machine/Volume.h"

namespace machine
{

class LocalStorage;

/** Hears what changes among the volumes of the computer. Calls arrive on the message thread,
    except the ones made from within LocalStorage::addListener and LocalStorage::refreshNow
    (true), which run on their caller's thread. The volumes are copies owned by the caller for
    the duration of the call. */
class LocalStorageListener
{
public:
    virtual ~LocalStorageListener() = default;

    /** Volumes that appeared. */
    virtual void volumesAdded (LocalStorage* storage, const Volumes& volumes) = 0;

    /** Volumes that went away. */
    virtual void volumesRemoved (LocalStorage* storage, const Volumes& volumes) = 0;

    /** The set of volumes changed; volumes holds all present ones. */
    virtual void volumesChanged (LocalStorage* storage, const Volumes& volumes) = 0;

    /** The free space of the volumes changed; volumes holds all present ones. */
    virtual void freeSpaceChanged (LocalStorage* storage, const Volumes& volumes) = 0;
};

} // namespace machine
