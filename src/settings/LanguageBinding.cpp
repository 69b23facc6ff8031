#include "settings/LanguageBinding.h"

#include "settings/SettingsManager.h"

namespace settings
{

LanguageBinding::LanguageBinding (SettingsManager& m, int key)
    : manager (m),
      languageKey (key)
{
    manager.setLanguageSettingKey (languageKey);
    manager.addListener (this);
    followSetting();
}

LanguageBinding::~LanguageBinding()
{
    manager.removeListener (this);

    if (manager.getLanguageSettingKey() == languageKey)
        manager.setLanguageSettingKey (0);
}

void LanguageBinding::languageChanged (babylon::Localisation* localisation)
{
    manager.languageChanged (localisation->getCurrentLanguage());
}

void LanguageBinding::settingChanged (SettingsManager*, int key)
{
    if (key == languageKey)
        followSetting();
}

void LanguageBinding::followSetting()
{
    if (languageKey == 0 || ! manager.hasProperty (languageKey))
        return;

    const auto& value = manager.getProperty (languageKey);

    if (! value.isInt())
        return;

    if (auto* localisation = babylon::Localisation::getInstance())
        localisation->setLanguage (value.getInt());
}

} // namespace settings
