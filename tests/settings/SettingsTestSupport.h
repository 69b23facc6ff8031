#pragma once

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"

#include <functional>
#include <utility>
#include <vector>

namespace settings::test
{

/** A provider built from a list of (key, declaration) pairs, declared in list order. */
class TableProvider : public SettingsProvider
{
public:
    using Declaration = std::function<void (SettingDescriptor&)>;

    TableProvider& add (int key, Declaration declaration)
    {
        entries.emplace_back (key, std::move (declaration));
        return *this;
    }

    /** A visible setting of the group, with the default editor. */
    TableProvider& add (int key, const juce::String& name, const PropertyValue& value, const juce::String& group = "General")
    {
        return add (key, [name, value, group] (SettingDescriptor& d)
        {
            d.declare (name, value, name + " tip", group, std::make_unique<DefaultPropertyEditor>(), 20);
        });
    }

    int getNumProperties() override { return static_cast<int> (entries.size()); }

    void getPropertyIds (juce::Array<int>& ids) override
    {
        for (auto& entry : entries)
            ids.add (entry.first);
    }

    int getProperty (int key, SettingDescriptor& descriptor) override
    {
        ++declarations;

        for (auto& entry : entries)
            if (entry.first == key)
                entry.second (descriptor);

        return 0;
    }

    int declarations = 0;

private:
    std::vector<std::pair<int, Declaration>> entries;
};

/** Records every setting change it hears, with the value's text at that moment. */
class RecordingListener : public SettingsListener
{
public:
    struct Change
    {
        int key;
        juce::String text;
    };

    void settingChanged (SettingsManager* manager, int key) override
    {
        changes.push_back ({ key, manager->getProperty (key).toString() });
    }

    std::vector<int> keys() const
    {
        std::vector<int> result;
        for (auto& c : changes)
            result.push_back (c.key);
        return result;
    }

    std::vector<Change> changes;
};

} // namespace settings::test
