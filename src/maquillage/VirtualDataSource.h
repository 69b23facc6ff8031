#pragma once

#include "maquillage/DataSource.h"

#include <vector>

namespace maquillage
{

/** Several data sources read as one list: each child contributes one entry of its own (its
    own properties: a "---" separator, or a ">>>" header) followed by its items. Changes of the
    children are announced as its own. It owns none of them and is never registered. Message
    thread only. */
class VirtualDataSource : public DataSourceBase,
                          public DataSourceListener
{
public:
    explicit VirtualDataSource (const juce::String& uri);
    ~VirtualDataSource() override;

    /** Appends a child and listens to it; null is ignored. */
    void addSource (DataSourceBase* source, bool notify = true);

    /** Stops listening to every child and forgets them. */
    void detachSources();

    int getNumSources() const noexcept { return (int) sources.size(); }

    void setHeaderText (const juce::String&) override {}
    juce::PropertySet& getProperties() override { return properties; }
    void clearItems() override;
    int getNumItems() const override;
    juce::PropertySet getItem (int index) const override;
    juce::PropertySet& getItemProperties (int index) override;
    juce::String getItemText (int index, const juce::String& key = {}) const override;
    bool containsItem (const juce::String& text) const override;
    int indexOfItem (const juce::String& text) const override;
    bool isMultipleSelection() const override;
    bool setSelected (int index, bool selected, bool notify = true) override;
    bool isSelected (int index) const override;

    /** The preceding children's item counts plus the child's own first selected index: the
        children's own entries are not counted here (callers rely on this numbering). */
    int getFirstSelectedIndex() const override;

    std::set<int> getSelection() const override;
    void clearUnavailable() override;
    void setAvailable (int index, bool available) override;

    /** For a child item, the child's answer for the local index plus one (callers rely on this
        numbering); true for a child's own entry or past the end, false below 0. */
    bool isAvailable (int index) const override;

    void setPersistent (bool) override {}
    bool isPersistent() const override { return false; }
    void restoreState (const juce::String&) override {}
    juce::String saveState() override { return {}; }

    void contentChanged (DataSourceBase*) override;
    void selectionChanged (DataSourceBase*) override;
    void availabilityChanged (DataSourceBase*) override;
    void dataSourceDeleted (DataSourceBase* source) override;

private:
    struct Entry
    {
        DataSourceBase* source = nullptr;   // null: past the end
        int localIndex = 0;                 // negative: the child's own entry
    };

    Entry locate (int index) const;

    std::vector<DataSourceBase*> sources;
    juce::PropertySet properties;
    juce::PropertySet outOfRange;

    JUCE_DECLARE_NON_COPYABLE (VirtualDataSource)
};

} // namespace maquillage
