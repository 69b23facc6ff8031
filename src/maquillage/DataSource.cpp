#include "maquillage/DataSource.h"

#include "maquillage/SkinXml.h"

#include "core/OutsideXml.h"

namespace maquillage
{

//==============================================================================
DataSourceListener::~DataSourceListener()
{
    if (source != nullptr)
        source->removeListener (this);
}

//==============================================================================
DataSourceBase::DataSourceBase (const juce::String& sourceUri)
    : uri (sourceUri)
{
}

DataSourceBase::~DataSourceBase()
{
    const auto listeners = getListeners();
    removeAllListeners();

    for (auto* listener : listeners)
    {
        if (listener->source == this)
            listener->source = nullptr;

        listener->dataSourceDeleted (this);
    }
}

void DataSourceBase::addListener (DataSourceListener* listener, bool notifyNow)
{
    if (listener == nullptr)
        return;

    // A listener belongs to one source at a time.
    if (listener->source != nullptr && listener->source != this)
        listener->source->removeListener (listener);

    Notifier::addListener (listener);
    listener->source = this;

    if (notifyNow)
        listener->contentChanged (this);
}

void DataSourceBase::removeListener (DataSourceListener* listener)
{
    if (listener == nullptr)
        return;

    Notifier::removeListener (listener);

    if (listener->source == this)
        listener->source = nullptr;
}

void DataSourceBase::post (DataSourceChange::Kind kind, int index)
{
    {
        const juce::ScopedLock lock (pendingLock);

        if (kind != DataSourceChange::itemRemovedKind)
        {
            if (pending[kind])
                return;

            pending[kind] = true;
        }

        pendingChanges.push_back ({ kind, index });
    }

    // The framework drops the update of a source destroyed before it is delivered.
    triggerAsyncUpdate();
}

void DataSourceBase::postContentChanged() { post (DataSourceChange::contentChangedKind); }
void DataSourceBase::postSelectionChanged() { post (DataSourceChange::selectionChangedKind); }
void DataSourceBase::postAvailabilityChanged() { post (DataSourceChange::availabilityChangedKind); }
void DataSourceBase::postItemRemoved (int index) { post (DataSourceChange::itemRemovedKind, index); }

void DataSourceBase::handleAsyncUpdate()
{
    // Changes posted by the listeners meanwhile wait for the next delivery.
    std::vector<DataSourceChange> delivering;
    {
        const juce::ScopedLock lock (pendingLock);
        delivering.swap (pendingChanges);
    }

    for (const auto change : delivering)
    {
        if (change.kind != DataSourceChange::itemRemovedKind)
        {
            const juce::ScopedLock lock (pendingLock);
            pending[change.kind] = false;
        }

        switch (change.kind)
        {
            case DataSourceChange::contentChangedKind: notify (this, ContentChanged()); break;
            case DataSourceChange::selectionChangedKind: notify (this, SelectionChanged()); break;
            case DataSourceChange::availabilityChangedKind: notify (this, AvailabilityChanged()); break;
            case DataSourceChange::itemRemovedKind: notify (this, ItemRemoved (change.index)); break;
        }
    }
}

//==============================================================================
DataSource::DataSource (const juce::String& sourceUri, int selection_, int availability_)
    : DataSourceBase (sourceUri), selectionBehaviour (selection_), availabilityBehaviour (availability_)
{
    properties.setValue (defaultProperty, "---");
}

DataSource::~DataSource() = default;

void DataSource::setHeaderText (const juce::String& text)
{
    properties.setValue (defaultProperty, ">>>" + text);
}

void DataSource::clearItems()
{
    const juce::ScopedLock lock (selectionLock);
    items.clear();
    selection.clear();
}

juce::PropertySet DataSource::getItem (int index) const
{
    juce::PropertySet copy;

    if (const auto* item = items[index])
        copy.addAllPropertiesFrom (*item);

    return copy;
}

juce::PropertySet& DataSource::getItemProperties (int index)
{
    if (auto* item = items[index])
        return *item;

    outOfRange.clear();
    return outOfRange;
}

juce::String DataSource::getItemText (int index, const juce::String& key) const
{
    const auto* item = items[index];

    if (item == nullptr)
        return {};

    return item->getValue (key.isEmpty() ? juce::String (defaultProperty) : key);
}

bool DataSource::containsItem (const juce::String& text) const
{
    return indexOfItem (text) >= 0;
}

int DataSource::indexOfItem (const juce::String& text) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.getUnchecked (i)->getValue (defaultProperty) == text)
            return i;

    return -1;
}

bool DataSource::setSelected (int index, bool selected, bool notify)
{
    const juce::ScopedLock lock (selectionLock);

    if (selected)
    {
        if (selection.count (index) != 0 || index < 0 || index >= items.size())
        {
            if (index == -1)
            {
                selection.clear();

                if (notify)
                    postSelectionChanged();
            }

            return false;
        }

        if (selectionBehaviour == 0)
            selection.clear();

        selection.insert (index);
    }
    else
    {
        if (selection.count (index) == 0)
            return false;

        if (selectionBehaviour == 0)
            selection.clear();
        else
            selection.erase (index);
    }

    if (notify)
    {
        if (selectionBehaviour == 2)
            postAvailabilityChanged();
        else
            postSelectionChanged();
    }

    return true;
}

bool DataSource::isSelected (int index) const
{
    if (selectionBehaviour == 2)
        return false;

    const juce::ScopedLock lock (selectionLock);
    return selection.count (index) != 0;
}

int DataSource::getFirstSelectedIndex() const
{
    const juce::ScopedLock lock (selectionLock);
    return selection.empty() ? -1 : *selection.begin();
}

std::set<int> DataSource::getSelection() const
{
    const juce::ScopedLock lock (selectionLock);
    return selection;
}

void DataSource::clearUnavailable()
{
    unavailable.clear();
    postAvailabilityChanged();
}

void DataSource::setAvailable (int index, bool available)
{
    if (available)
        unavailable.erase (index);
    else
        unavailable.insert (index);

    postAvailabilityChanged();
}

bool DataSource::isAvailable (int index) const
{
    const auto selectedNow = [this, index] {
        const juce::ScopedLock lock (selectionLock);
        return selection.count (index) != 0;
    };

    switch (availabilityBehaviour)
    {
        case 1: return ! selectedNow();
        case 2: return index == 0 || ! selectedNow();
        case 3: return unavailable.count (index) == 0;
        default: return true;
    }
}

int DataSource::addItem (const juce::PropertySet& item, bool notify)
{
    auto* copy = items.add (new juce::PropertySet());
    copy->addAllPropertiesFrom (item);

    if (notify)
        postContentChanged();

    return items.size() - 1;
}

int DataSource::insertItem (const juce::PropertySet& item, int index, bool notify)
{
    auto copy = std::make_unique<juce::PropertySet>();
    copy->addAllPropertiesFrom (item);

    if (index < 0 || index >= items.size())
    {
        items.add (copy.release());
    }
    else
    {
        items.insert (index, copy.release());

        const juce::ScopedLock lock (selectionLock);
        std::set<int> shifted;

        for (auto selected : selection)
            shifted.insert (selected >= index ? selected + 1 : selected);

        selection.swap (shifted);
    }

    if (notify)
        postContentChanged();

    return items.size() - 1;
}

void DataSource::removeItem (int index, bool notify)
{
    if (index < 0 || index >= items.size())
        return;

    const bool wasLast = index == items.size() - 1;
    items.remove (index);

    bool wasSelected = false;

    {
        const juce::ScopedLock lock (selectionLock);
        wasSelected = selection.count (index) != 0;

        if (wasSelected)
        {
            if (selectionBehaviour != 0)
            {
                selection.erase (index);
            }
            else if (wasLast)
            {
                selection.erase (index);

                // The selection moves to the new last item, unless it may not hold one.
                if (! items.isEmpty())
                {
                    const auto* last = items.getLast();

                    if (! last->containsKey (selectableProperty) || last->getBoolValue (selectableProperty))
                        selection.insert (items.size() - 1);
                }
            }
        }
    }

    if (notify)
    {
        postContentChanged();

        if (wasSelected)
            postSelectionChanged();

        postItemRemoved (index);
    }
}

void DataSource::clear (bool notify)
{
    clearItems();

    if (notify)
        postContentChanged();
}

juce::String propertySetToXmlText (const juce::PropertySet& set)
{
    const auto xml = set.createXml ("propertySet");
    return xml->toString (juce::XmlElement::TextFormat().withoutHeader());
}

juce::String DataSource::saveState()
{
    const juce::ScopedLock lock (selectionLock);

    // A stream, not a growing string: a string grows by copying, which makes large lists slow.
    juce::MemoryOutputStream text;
    text << "<dataSource uri=\"" << getUri() << "\">"
         << "<availability availabilityBehaviour=\"" << availabilityBehaviour << "\"></availability>"
         << "<selection selectionBehaviour=\"" << selectionBehaviour << "\">";

    // CDATA may not hold its own end marker: it is split where it occurs.
    const auto cdata = [] (const juce::PropertySet& set) {
        return propertySetToXmlText (set).replace ("]]>", "]]]]><![CDATA[>");
    };

    for (auto index : selection)
        text << "<item index=\"" << index << "\"><![CDATA["
             << cdata (items[index] != nullptr ? *items[index] : juce::PropertySet()) << "]]></item>";

    text << "</selection><items>";

    for (const auto* item : items)
        if (item->containsKey (userEditableProperty) && item->getBoolValue (userEditableProperty))
            text << "<item><![CDATA[" << cdata (*item) << "]]></item>";

    text << "</items></dataSource>";

    stateText = text.toUTF8();
    return stateText;
}

void DataSource::restoreState (const juce::String& state)
{
    if (state.isEmpty())
        return;

    const auto root = parseSkinXml (state);

    if (root == nullptr)
        return;

    if (const auto* selectionElement = root->getChildByName ("selection"))
        selectionBehaviour = core::intAttribute (*selectionElement, "selectionBehaviour", 0);

    if (const auto* availabilityElement = root->getChildByName ("availability"))
        availabilityBehaviour = core::intAttribute (*availabilityElement, "availabilityBehaviour", 0);

    if (const auto* selectionElement = root->getChildByName ("selection"))
        for (const auto* item : selectionElement->getChildIterator())
            setSelected (core::intAttribute (*item, "index", -1), true, true);

    if (const auto* itemsElement = root->getChildByName ("items"))
    {
        for (const auto* item : itemsElement->getChildIterator())
        {
            const auto properties = parseSkinXml (item->getAllSubText());

            if (properties == nullptr)
                continue;

            juce::PropertySet set;
            set.restoreFromXml (*properties);
            addItem (set, true);
        }
    }
}

} // namespace maquillage
