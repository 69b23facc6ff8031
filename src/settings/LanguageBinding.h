#pragma once

#include "babylon/Localisation.h"
#include "settings/SettingsListener.h"

namespace settings
{

class SettingsManager;

/** Keeps the interface language and an integer setting equal: a language switch (the selector,
    the program's default) is written into the setting, and a change of the setting (the
    settings file being read, the preferences) switches the language. Both sides ignore a value
    equal to their own, so one change makes one round and stops.

    Creating the binding names the setting to the manager (setLanguageSettingKey) and, when the
    key is already declared, switches the language to the setting's value at once; destroying
    it clears the key. The manager must outlive the binding; the localisation may go first.
    Not copyable. Message thread only. */
class LanguageBinding : public babylon::LocalisationListener,
                        public SettingsListener
{
public:
    LanguageBinding (SettingsManager& manager, int languageKey);
    ~LanguageBinding() override;

    /** The store the binding was made for. */
    SettingsManager& getManager() const noexcept { return manager; }

    void languageChanged (babylon::Localisation* localisation) override;
    void settingChanged (SettingsManager* manager, int key) override;

    LanguageBinding (const LanguageBinding&) = delete;
    LanguageBinding& operator= (const LanguageBinding&) = delete;

private:
    void followSetting();

    SettingsManager& manager;
    const int languageKey;
};

} // namespace settings
