#include "stuff/TableEditorSettings.h"

#include "stuff/NodeCommandProvider.h"
#include "stuff/TableEditor.h"

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"

#include <atomic>
#include <mutex>

namespace stuff
{

namespace
{
std::atomic<SettingsProvider*> provider { nullptr };
std::mutex providerLock;
bool makingProvider = false;
} // namespace

SettingsProvider::~SettingsProvider()
{
    auto* self = this;
    provider.compare_exchange_strong (self, nullptr);
}

SettingsProvider* SettingsProvider::getInstance()
{
    if (auto* existing = provider.load())
        return existing;

    const std::lock_guard<std::mutex> guard (providerLock);

    if (auto* existing = provider.load())
        return existing;

    if (makingProvider)
        return nullptr;

    makingProvider = true;
    auto* made = new SettingsProvider();
    provider.store (made);
    makingProvider = false;
    return made;
}

void SettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (const auto& [id, profile] : profiles)
        ids.add (id);
}

int SettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    const auto it = profiles.find (key);
    if (it == profiles.end())
        return 0;

    descriptor.declareSimple ("TableHeader-" + it->second, settings::PropertyValue (juce::String()));
    return 1;
}

bool SettingsProvider::findProfile (const juce::String& profile, int& settingId) const
{
    for (const auto& [id, name] : profiles)
        if (name == profile)
        {
            settingId = id;
            return true;
        }

    return false;
}

void SettingsProvider::storeHeader (const juce::String& profile, juce::TableHeaderComponent& header)
{
    int id = 0;
    if (manager == nullptr || ! findProfile (profile, id))
        return;

    const auto state = header.toString();
    if (manager->getProperty (id).getString() != state)
        manager->setProperty (id, settings::PropertyValue (state));
}

void SettingsProvider::restoreHeader (int settingId, juce::TableHeaderComponent& header)
{
    if (manager != nullptr && isOwnSetting (settingId))
        header.restoreFromString (manager->getProperty (settingId).getString());
}

//==============================================================================
TableEditorSettings::TableEditorSettings (TableEditor& tableEditor)
    : pipes::ComponentPortHolder (tableEditor), table (tableEditor)
{
    addPort (nodePort);
    table.getHeader().addListener (this);

    if (auto* own = SettingsProvider::getInstance())
        if ((listenedTo = own->getManager()) != nullptr)
            listenedTo->addListener (this);
}

TableEditorSettings::~TableEditorSettings()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    table.getHeader().removeListener (this);
    removePort (nodePort);
}

juce::String TableEditorSettings::profileOfNode()
{
    const auto node = nodePort.getValue();
    auto* commands = getNodeCommandProvider();
    return node != nullptr && commands != nullptr ? commands->getProfileName (node->getUri()) : juce::String();
}

void TableEditorSettings::restore()
{
    if (saving || ! table.isShowing())
        return;

    const auto node = nodePort.getValue();
    auto* own = SettingsProvider::getInstance();
    int id = 0;

    if (node != nullptr && own != nullptr && node->getRows() != nullptr && own->findProfile (profileOfNode(), id))
        own->restoreHeader (id, table.getHeader());
}

void TableEditorSettings::settingChanged (settings::SettingsManager*, int key)
{
    if (auto* own = SettingsProvider::getInstance(); own != nullptr && own->isOwnSetting (key))
        restore();
}

void TableEditorSettings::tableColumnsResized (juce::TableHeaderComponent* header)
{
    auto* own = SettingsProvider::getInstance();
    if (own == nullptr || header == nullptr)
        return;

    saving = true;
    own->storeHeader (profileOfNode(), *header);
    saving = false;
}

} // namespace stuff
