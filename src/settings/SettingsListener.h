#pragma once

namespace settings
{

class SettingsManager;

/** Hears of setting changes. It reads the new value from the manager (and may down-cast the
    manager to SettingsFile). Called on the message thread. */
class SettingsListener
{
public:
    virtual ~SettingsListener() = default;
    virtual void settingChanged (SettingsManager* manager, int key) = 0;
};

} // namespace settings
