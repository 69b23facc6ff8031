#include "settings/SettingDescriptor.h"

namespace settings
{

SettingDescriptor::SettingDescriptor (int keyToUse) : key (keyToUse)
{
}

SettingDescriptor::SettingDescriptor (const SettingDescriptor& other)
    : key (other.key),
      flags (other.flags),
      name (other.name),
      formerName (other.formerName),
      tooltip (other.tooltip),
      group (other.group),
      subgroup (other.subgroup),
      editorHeight (other.editorHeight),
      defaultValue (other.defaultValue),
      currentValue (other.currentValue),
      editor (other.editor != nullptr ? other.editor->clone() : nullptr)
{
}

SettingDescriptor::~SettingDescriptor()
{
    // The editor may refer to the values' classes; it goes first.
    editor.reset();
}

void SettingDescriptor::declare (const juce::String& newName, const PropertyValue& value, const juce::String& newTooltip,
                                 const juce::String& newGroup, std::unique_ptr<PropertyEditor> newEditor,
                                 int newEditorHeight, const juce::String& newSubgroup)
{
    name = newName;
    defaultValue.assign (value);
    currentValue.assign (defaultValue);
    tooltip = newTooltip;
    group = newGroup;
    editorHeight = newEditorHeight;
    subgroup = newSubgroup;
    editor = std::move (newEditor);
}

void SettingDescriptor::declareSimple (const juce::String& newName, const PropertyValue& value)
{
    name = newName;
    defaultValue.assign (value);
    currentValue.assign (value);
    editor = std::make_unique<DefaultPropertyEditor>();
    flags.set (internalFlag);
}

void SettingDescriptor::setPersistent (bool persistent) noexcept
{
    if (persistent)
        flags.clear (transientFlag);
    else
        flags.set (transientFlag);
}

void SettingDescriptor::setInternal (bool internal) noexcept
{
    if (internal)
        flags.set (internalFlag);
    else
        flags.clear (internalFlag);
}

void SettingDescriptor::setVisible (bool visible) noexcept
{
    if (visible)
        flags.set (visibleFlag);
    else
        flags.clear (visibleFlag);
}

void SettingDescriptor::storeTo (juce::PropertySet& set) const
{
    currentValue.storeTo (name, set);

    if (formerName.isNotEmpty() && set.containsKey (formerName))
        set.removeValue (formerName);
}

void SettingDescriptor::loadFrom (const juce::PropertySet& set)
{
    const bool fromFormer = formerName.isNotEmpty() && ! set.containsKey (name) && set.containsKey (formerName);
    currentValue.loadFrom (fromFormer ? formerName : name, set, defaultValue);
}

bool SettingDescriptor::assignIfDifferent (const PropertyValue& value)
{
    if (! value.differs (currentValue))
        return false;

    currentValue.assign (value);
    return true;
}

std::unique_ptr<juce::Component> SettingDescriptor::createEditorComponent()
{
    return editor != nullptr ? editor->createComponent (currentValue) : nullptr;
}

} // namespace settings
