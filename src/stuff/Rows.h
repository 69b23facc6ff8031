#pragma once

#include "stuff/RowsListener.h"

#include "core/Notifier.h"
#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

namespace stuff
{

/** An ordered, shared set of rows: the tracks of the collection, of a playlist, the albums.

    For now only its notifications: listeners register here and hear what the set's editors
    announce through the notify operations. Listener changes made during a notification take
    effect when it ends. Message thread only. Not copyable. */
class Rows : public virtual core::RefCounted
{
public:
    Rows() = default;

    /** Listeners are not told. */
    ~Rows() override;

    /** Adds the listener once; deferred while a notification runs. */
    void addListener (RowsListener* listener);

    /** Deferred while a notification runs; the listener hears nothing more from it. */
    void removeListener (RowsListener* listener);

    bool hasListener (const RowsListener* listener) const noexcept { return notifier.hasListener (listener); }

    /** Sends rowsChanged to every listener. */
    void notifyRowsChanged();

    /** Sends rowsAdded with the ids of the added rows. */
    void notifyRowsAdded (const lube::IdSelection& added);

    /** Sends rowsRemoved with the ids of the removed rows. An editor that removed rows sends
        notifyRowsChanged first. */
    void notifyRowsRemoved (const lube::IdSelection& removed);

    /** Sends rowChanged for one property of one row. */
    void notifyRowChanged (Row* row, const lube::Id& property);

private:
    core::Notifier<Rows, RowsListener> notifier;

    JUCE_DECLARE_NON_COPYABLE (Rows)
};

} // namespace stuff
