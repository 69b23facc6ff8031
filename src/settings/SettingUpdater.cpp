#include "settings/SettingUpdater.h"

#include "settings/PropertyValue.h"

namespace settings
{

SettingUpdater::SettingUpdater()
{
    addPort (propertyInput);
    addPort (textInput);
}

SettingUpdater::~SettingUpdater()
{
    cancelPendingUpdate();
    removePort (textInput);
    removePort (propertyInput);
}

void SettingUpdater::portsChanged()
{
    auto* value = propertyInput.getValue();
    const auto text = textInput.getValue();

    if (value != nullptr)
        value->setFromString (text);
}

} // namespace settings
