#pragma once

#include "core/Notifier.h"

#include <juce_events/juce_events.h>

#include <set>
#include <vector>

namespace maquillage
{

class DataSourceBase;

/** Told of a data source's changes, always from a posted message on the message thread (except
    contentChanged for addListener's notify-now flag). A listener leaves its source when it is
    destroyed, so a source never calls a dead listener. */
class DataSourceListener
{
public:
    DataSourceListener() = default;
    virtual ~DataSourceListener();

    virtual void contentChanged (DataSourceBase*) {}
    virtual void selectionChanged (DataSourceBase*) {}
    virtual void availabilityChanged (DataSourceBase*) {}
    virtual void itemRemoved (DataSourceBase*, int /*index*/) {}

    /** The source is being destroyed; the listener is detached already. */
    virtual void dataSourceDeleted (DataSourceBase*) {}

    /** The source this listener is attached to; null when none. */
    DataSourceBase* getDataSource() const noexcept { return source; }

private:
    friend class DataSourceBase;
    DataSourceBase* source = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DataSourceListener)
};

/** One posted change of a data source. */
struct DataSourceChange
{
    enum Kind
    {
        contentChangedKind = 0,
        selectionChangedKind,
        availabilityChangedKind,
        itemRemovedKind
    };

    Kind kind;
    int index = -1;
};

/** A named, observable list that the program fills and the skin shows: items are sets of
    named text properties ("default" is an item's text), with a selection and an availability.
    Addressed by a "data://group/name" URI. Changes reach listeners as posted messages, at most
    one pending message of each kind but item removal, so that filling a list item by item
    costs listeners one rebuild, not one per item. The changes wait in the source, in the order
    they were posted, and the one message that delivers them is the framework's own: a source
    compiled into a plug-in library leaves nothing of that library's code in the message queue
    when it is destroyed, so the library can be unloaded at any moment after that. Posting may
    come from any thread but the audio thread; everything else runs on the message thread. */
class DataSourceBase : public core::Notifier<DataSourceBase, DataSourceListener>,
                       private juce::AsyncUpdater
{
public:
    explicit DataSourceBase (const juce::String& uri);

    /** Detaches every listener (clearing its source). */
    ~DataSourceBase() override;

    /** Adds the listener (once) and makes this its source; with notifyNow its contentChanged
        is called at once. During a notification the addition is queued. */
    void addListener (DataSourceListener* listener, bool notifyNow = false);

    /** Removes the listener (queued during a notification) and clears its source. */
    void removeListener (DataSourceListener* listener);

    void postContentChanged();
    void postSelectionChanged();
    void postAvailabilityChanged();
    void postItemRemoved (int index);

    virtual const juce::String& getUri() const noexcept { return uri; }
    virtual void setHeaderText (const juce::String& text) = 0;
    virtual juce::PropertySet& getProperties() = 0;
    virtual void clearItems() = 0;
    virtual int getNumItems() const = 0;

    /** A copy of the item's properties; an empty set for an index out of range. */
    virtual juce::PropertySet getItem (int index) const = 0;

    /** The item's stored properties. An index out of range gives an empty set of this source's
        own that is emptied again on every such call: writing to it changes nothing. */
    virtual juce::PropertySet& getItemProperties (int index) = 0;

    /** The item's value of the key ("default" when the key is empty); empty when none. */
    virtual juce::String getItemText (int index, const juce::String& key = {}) const = 0;

    virtual bool containsItem (const juce::String& text) const = 0;
    virtual int indexOfItem (const juce::String& text) const = 0;
    virtual bool isMultipleSelection() const = 0;
    virtual bool setSelected (int index, bool selected, bool notify = true) = 0;
    virtual bool isSelected (int index) const = 0;
    virtual int getFirstSelectedIndex() const = 0;
    virtual std::set<int> getSelection() const = 0;
    virtual void clearUnavailable() = 0;
    virtual void setAvailable (int index, bool available) = 0;
    virtual bool isAvailable (int index) const = 0;
    virtual void setPersistent (bool persistent) = 0;
    virtual bool isPersistent() const = 0;
    virtual void restoreState (const juce::String& state) = 0;
    virtual juce::String saveState() = 0;

private:
    void post (DataSourceChange::Kind kind, int index = -1);
    void handleAsyncUpdate() override;

    juce::String uri;
    juce::CriticalSection pendingLock;
    bool pending[3] {};
    std::vector<DataSourceChange> pendingChanges;

    using ContentChanged = core::NullaryNotification<DataSourceBase, DataSourceListener, &DataSourceListener::contentChanged>;
    using SelectionChanged = core::NullaryNotification<DataSourceBase, DataSourceListener, &DataSourceListener::selectionChanged>;
    using AvailabilityChanged =
        core::NullaryNotification<DataSourceBase, DataSourceListener, &DataSourceListener::availabilityChanged>;
    using ItemRemoved = core::UnaryNotification<DataSourceBase, DataSourceListener, int, &DataSourceListener::itemRemoved>;

    JUCE_DECLARE_NON_COPYABLE (DataSourceBase)
};

/** A data source holding its own items.

    Selection behaviours: 0 single, 1 multiple, 2 marks (indices are kept as in multiple
    selection, isSelected answers false and changes are announced as availability changes).
    Availability behaviours: 0 every item; 1 unless selected; 2 unless selected, index 0
    always; 3 unless marked unavailable. */
class DataSource : public DataSourceBase
{
public:
    DataSource (const juce::String& uri, int selectionBehaviour, int availabilityBehaviour);
    ~DataSource() override;

    void setHeaderText (const juce::String& text) override;
    juce::PropertySet& getProperties() override { return properties; }
    void clearItems() override;
    int getNumItems() const override { return items.size(); }
    juce::PropertySet getItem (int index) const override;
    juce::PropertySet& getItemProperties (int index) override;
    juce::String getItemText (int index, const juce::String& key = {}) const override;
    bool containsItem (const juce::String& text) const override;
    int indexOfItem (const juce::String& text) const override;
    bool isMultipleSelection() const override { return selectionBehaviour == 1; }
    bool setSelected (int index, bool selected, bool notify = true) override;
    bool isSelected (int index) const override;
    int getFirstSelectedIndex() const override;
    std::set<int> getSelection() const override;
    void clearUnavailable() override;
    void setAvailable (int index, bool available) override;
    bool isAvailable (int index) const override;
    void setPersistent (bool shouldBePersistent) override { persistent = shouldBePersistent; }
    bool isPersistent() const override { return persistent; }

    /** Restores the selection and then adds the saved user items, so a saved index beyond the
        items already held is dropped. Empty or malformed text changes nothing. */
    void restoreState (const juce::String& state) override;

    /** One line: the URI, the two behaviours, the selected items and the user-added items. */
    juce::String saveState() override;

    virtual int addItem (const juce::PropertySet& item, bool notify = true);
    virtual int insertItem (const juce::PropertySet& item, int index, bool notify = true);
    virtual void removeItem (int index, bool notify = true);
    virtual void clear (bool notify = true);

    int getSelectionBehaviour() const noexcept { return selectionBehaviour; }
    int getAvailabilityBehaviour() const noexcept { return availabilityBehaviour; }

    /** Item properties with a meaning to the engine. */
    static constexpr const char* defaultProperty = "default";
    static constexpr const char* selectableProperty = "selectableEntryType";
    static constexpr const char* userEditableProperty = "userEditableEntryType";

private:
    bool persistent = false;
    juce::OwnedArray<juce::PropertySet> items;
    int selectionBehaviour;
    std::set<int> selection;
    juce::CriticalSection selectionLock;
    int availabilityBehaviour;
    std::set<int> unavailable;
    juce::PropertySet properties;
    juce::PropertySet outOfRange;
    juce::String stateText;

    JUCE_DECLARE_NON_COPYABLE (DataSource)
};

/** The XML text of a property set, as data-source states hold it. */
juce::String propertySetToXmlText (const juce::PropertySet& set);

} // namespace maquillage
