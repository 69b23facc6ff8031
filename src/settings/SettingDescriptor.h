#pragma once

#include "core/Flags.h"
#include "settings/PropertyEditor.h"
#include "settings/PropertyValue.h"

#include <memory>

namespace settings
{

/** The declaration of one setting: its key, the name it is stored under (and, translated, the
    label the pages show), tooltip, group and subgroup of its page, the editor's height, the
    default and current values, and the editor.

    A settings provider fills one in getProperty; the settings manager keeps a copy. Copies are
    deep (values duplicated without their listeners, editor cloned). Message thread only. */
class SettingDescriptor
{
public:
    explicit SettingDescriptor (int key);
    SettingDescriptor (const SettingDescriptor& other);
    SettingDescriptor& operator= (const SettingDescriptor&) = delete;
    ~SettingDescriptor();

    /** A setting shown on its group's page with its own editor: sets the texts, the default
        and (from it) the current value, and takes the editor, deleting the previous one. The
        flags are left as they are. */
    void declare (const juce::String& name, const PropertyValue& value, const juce::String& tooltip,
                  const juce::String& group, std::unique_ptr<PropertyEditor> editor, int editorHeight,
                  const juce::String& subgroup = {});

    /** A setting kept for the program's own use: sets the name and both values, installs a
        default editor and marks it internal. Tooltip, group, subgroup and height stay. */
    void declareSimple (const juce::String& name, const PropertyValue& value);

    /** A setting that is not persistent (transient) keeps its value for the run only. */
    void setPersistent (bool persistent) noexcept;
    void setInternal (bool internal) noexcept;
    /** A declaration its provider marks visible: one a user may be shown (the internal page
        lists it) even when it is kept for the program's own use. */
    void setVisible (bool visible) noexcept;
    bool isVisible() const noexcept { return flags.test (visibleFlag); }
    bool isPersistent() const noexcept { return ! flags.test (transientFlag); }
    bool isInternal() const noexcept { return flags.test (internalFlag); }

    /** Whether the object is this declaration's current value (identity, not equality). */
    bool holdsValue (const PropertyValue* value) const noexcept { return value == &currentValue; }

    /** Writes the current value under the name; an entry under the former name goes. */
    void storeTo (juce::PropertySet& set) const;
    /** Reads the value stored under the name, or, when there is none, under the former name. */
    void loadFrom (const juce::PropertySet& set);

    /** The name a setting was stored under by an earlier version: its value is read once, then
        kept under the new name, so that nobody loses what they chose. */
    void setFormerName (const juce::String& former) { formerName = former; }
    const juce::String& getFormerName() const noexcept { return formerName; }

    /** Assigns the value to the current one when they differ, which notifies its listeners;
        answers whether it did. */
    bool assignIfDifferent (const PropertyValue& value);

    /** A new component bound to the current value, or null when there is no editor. */
    std::unique_ptr<juce::Component> createEditorComponent();

    int getKey() const noexcept { return key; }
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getTooltip() const noexcept { return tooltip; }
    const juce::String& getGroup() const noexcept { return group; }
    const juce::String& getSubgroup() const noexcept { return subgroup; }
    int getEditorHeight() const noexcept { return editorHeight; }
    const PropertyValue& getDefaultValue() const noexcept { return defaultValue; }
    PropertyValue& getCurrentValue() noexcept { return currentValue; }
    const PropertyValue& getCurrentValue() const noexcept { return currentValue; }
    PropertyEditor* getEditor() const noexcept { return editor.get(); }

private:
    static constexpr std::uint32_t transientFlag = 1u << 0;
    static constexpr std::uint32_t internalFlag = 1u << 1;
    static constexpr std::uint32_t visibleFlag = 1u << 2;

    int key;
    core::Flags flags;
    juce::String name;
    juce::String formerName;
    juce::String tooltip;
    juce::String group;
    juce::String subgroup;
    int editorHeight = 0;
    PropertyValue defaultValue;
    PropertyValue currentValue;
    std::unique_ptr<PropertyEditor> editor;
};

} // namespace settings
