#pragma once

#include "core/Notifier.h"
#include "lube/types/IndexSelection.h"

namespace lube
{

class IndexSelector;

/** Hears that the rows a selector selects changed. Not owned. */
class IndexSelectorListener
{
public:
    virtual ~IndexSelectorListener() = default;
    virtual void selectionChanged (IndexSelector* selector, const IndexSelection& selection) = 0;
};

/** Something that selects rows of a table (a table editor, a list) and tells who listens.
    Message thread. */
class IndexSelector
{
public:
    virtual ~IndexSelector() = default;

    virtual IndexSelection getSelection() const = 0;
    virtual void setSelection (const IndexSelection& selection) = 0;

    void addIndexSelectorListener (IndexSelectorListener* listener) { selectorListeners.addListener (listener); }
    void removeIndexSelectorListener (IndexSelectorListener* listener) { selectorListeners.removeListener (listener); }

protected:
    void notifySelectionChanged (const IndexSelection& selection)
    {
        selectorListeners.notify (this, core::UnaryNotification<IndexSelector, IndexSelectorListener, const IndexSelection&,
                                                                &IndexSelectorListener::selectionChanged> (selection));
    }

private:
    core::Notifier<IndexSelector, IndexSelectorListener> selectorListeners;
};

} // namespace lube
