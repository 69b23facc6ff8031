#include "maquillage/VirtualDataSource.h"

namespace maquillage
{

VirtualDataSource::VirtualDataSource (const juce::String& uri)
    : DataSourceBase (uri)
{
    properties.setValue (DataSource::defaultProperty, "---");
    properties.setValue (DataSource::selectableProperty, false);
}

VirtualDataSource::~VirtualDataSource()
{
    detachSources();
}

void VirtualDataSource::addSource (DataSourceBase* source, bool notify)
{
    if (source == nullptr)
        return;

    sources.push_back (source);

    // This listener follows several sources at once, so it is not any one source's listener in
    // the single-source sense: each child only lists it.
    source->Notifier::addListener (this);
    contentChanged (source);

    if (notify)
    {
        postContentChanged();
        postSelectionChanged();
    }
}

void VirtualDataSource::detachSources()
{
    for (auto* source : sources)
        source->Notifier::removeListener (this);

    sources.clear();
}

VirtualDataSource::Entry VirtualDataSource::locate (int index) const
{
    int local = index - 1;
    std::size_t child = 0;

    while (child < sources.size() && local >= sources[child]->getNumItems())
    {
        local -= sources[child]->getNumItems() + 1;
        ++child;
    }

    if (child < sources.size())
        return { sources[child], local };

    return {};
}

void VirtualDataSource::clearItems()
{
    for (auto* source : sources)
        source->clearItems();
}

int VirtualDataSource::getNumItems() const
{
    int count = 0;

    for (const auto* source : sources)
        count += source->getNumItems() + 1;

    return count;
}

juce::PropertySet VirtualDataSource::getItem (int index) const
{
    juce::PropertySet copy;
    copy.addAllPropertiesFrom (properties);

    if (index < 0)
        return copy;

    const auto entry = locate (index);

    if (entry.source == nullptr)
        return copy;

    if (entry.localIndex >= 0)
        copy.addAllPropertiesFrom (entry.source->getItem (entry.localIndex));
    else
        copy.addAllPropertiesFrom (entry.source->getProperties());

    return copy;
}

juce::PropertySet& VirtualDataSource::getItemProperties (int index)
{
    if (index < 0)
    {
        outOfRange.clear();
        return outOfRange;
    }

    const auto entry = locate (index);

    if (entry.source == nullptr)
        return properties;

    return entry.localIndex >= 0 ? entry.source->getItemProperties (entry.localIndex) : entry.source->getProperties();
}

juce::String VirtualDataSource::getItemText (int index, const juce::String& key) const
{
    return getItem (index).getValue (key);
}

bool VirtualDataSource::containsItem (const juce::String& text) const
{
    return indexOfItem (text) >= 0;
}

int VirtualDataSource::indexOfItem (const juce::String& text) const
{
    const auto count = getNumItems();

    for (int i = 0; i < count; ++i)
        if (getItemText (i, DataSource::defaultProperty) == text)
            return i;

    return -1;
}

bool VirtualDataSource::isMultipleSelection() const
{
    if (sources.empty())
        return false;

    if (sources.size() == 1)
        return sources.front()->isMultipleSelection();

    return true;
}

bool VirtualDataSource::setSelected (int index, bool selected, bool notify)
{
    if (index < 0)
        return false;

    const auto entry = locate (index);

    if (entry.source == nullptr || entry.localIndex < 0)
        return false;

    const auto changed = entry.source->setSelected (entry.localIndex, selected, notify);

    if (changed && notify)
        postSelectionChanged();

    return changed;
}

bool VirtualDataSource::isSelected (int index) const
{
    if (index < 0)
        return false;

    const auto entry = locate (index);
    return entry.source != nullptr && entry.localIndex >= 0 && entry.source->isSelected (entry.localIndex);
}

int VirtualDataSource::getFirstSelectedIndex() const
{
    int preceding = 0;

    for (const auto* source : sources)
    {
        const auto first = source->getFirstSelectedIndex();

        if (first >= 0)
            return preceding + first;

        preceding += source->getNumItems();
    }

    return -1;
}

std::set<int> VirtualDataSource::getSelection() const
{
    std::set<int> selection;
    int offset = 1;

    for (const auto* source : sources)
    {
        for (auto local : source->getSelection())
            selection.insert (local + offset);

        offset += source->getNumItems() + 1;
    }

    return selection;
}

void VirtualDataSource::clearUnavailable()
{
    for (auto* source : sources)
        source->clearUnavailable();
}

void VirtualDataSource::setAvailable (int index, bool available)
{
    if (index < 0)
        return;

    const auto entry = locate (index);

    if (entry.source != nullptr && entry.localIndex >= 0)
        entry.source->setAvailable (entry.localIndex, available);
}

bool VirtualDataSource::isAvailable (int index) const
{
    if (index < 0)
        return false;

    const auto entry = locate (index);

    if (entry.source == nullptr || entry.localIndex < 0)
        return true;

    return entry.source->isAvailable (entry.localIndex + 1);
}

void VirtualDataSource::dataSourceDeleted (DataSourceBase* source)
{
    // A child that goes first must not be read again.
    sources.erase (std::remove (sources.begin(), sources.end(), source), sources.end());
    postContentChanged();
}

void VirtualDataSource::contentChanged (DataSourceBase*) { postContentChanged(); }
void VirtualDataSource::selectionChanged (DataSourceBase*) { postSelectionChanged(); }
void VirtualDataSource::availabilityChanged (DataSourceBase*) { postAvailabilityChanged(); }

} // namespace maquillage
