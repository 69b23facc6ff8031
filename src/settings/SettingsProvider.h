#pragma once

#include <juce_core/juce_core.h>

namespace settings
{

class SettingDescriptor;
class SettingsManager;

/** Declares a subsystem's settings to the settings manager: the keys it owns and, for each, the
    declaration (name, texts, default, editor). Usually a short-lived object on the stack of the
    registration code: the manager keeps only the declarations. Message thread only. */
class SettingsProvider
{
public:
    virtual ~SettingsProvider() = default;

    /** Called by the manager at the end of the registration. */
    virtual void setManager (SettingsManager* newManager) { manager = newManager; }

    virtual int getNumProperties() = 0;

    /** Appends the provider's keys in the order it wants them declared. */
    virtual void getPropertyIds (juce::Array<int>& ids) = 0;

    /** Declares the setting of the key into the descriptor; the manager ignores the result. */
    virtual int getProperty (int key, SettingDescriptor& descriptor) = 0;

    SettingsManager* getManager() const noexcept { return manager; }

protected:
    SettingsManager* manager = nullptr;
};

} // namespace settings
