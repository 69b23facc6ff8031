#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace settings
{
class SettingsManager;
}

namespace maquillage
{

class LayoutComponent;

/** The skin's own small key/value store: the window states of components whose state persists
    (keyed by their id) and the values the skin's scripts keep, in one key space (keys compare
    case-sensitively, entries keep their order and are never removed). It lives in one text
    setting as an XML document rooted at "maquillageInternalSettings" with a VALUE child per
    entry. Since scripts can write any value, one value is capped at maxValueBytes and the
    whole store at maxStoreBytes; writes past the caps are ignored. Message thread only. */
class InternalSettings
{
public:
    InternalSettings() = default;

    /** Binds the setting (the manager is not owned and must outlive the binding) and loads. */
    void attach (settings::SettingsManager* manager, int key);

    /** Unbinds the setting; the values stay in memory. */
    void detach();

    /** Replaces the store with what the setting holds; nothing without a setting or when it is
        empty; a text that is no XML leaves the store empty. */
    void load();

    /** Stores the window state of each component under its id, then writes the store into the
        setting. Nothing without a setting. */
    void save (const juce::Array<LayoutComponent*>& persistentComponents);

    /** Stores the value under the key when both are non-empty and the caps allow it. */
    void setValue (const juce::String& key, const juce::String& value);

    /** The stored value, empty when there is none. */
    juce::String getValue (const juce::String& key) const;

    /** The stored value as an XML document; null when there is none or it is no XML. */
    std::unique_ptr<juce::XmlElement> getXmlValue (const juce::String& key) const;

    /** The persisted form of the store. */
    juce::String toText() const;

    int getNumValues() noexcept { return values.getAllProperties().size(); }
    size_t getStoredBytes() const noexcept { return storedBytes; }

    static constexpr const char* rootElementName = "maquillageInternalSettings";
    static constexpr size_t maxValueBytes = 64 * 1024;
    static constexpr size_t maxStoreBytes = 1024 * 1024;

private:
    settings::SettingsManager* settingsManager = nullptr;
    int settingKey = -1;
    juce::PropertySet values { false };
    size_t storedBytes = 0;

    JUCE_DECLARE_NON_COPYABLE (InternalSettings)
};

} // namespace maquillage
