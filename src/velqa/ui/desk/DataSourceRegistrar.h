#pragma once

#include "settings/SettingsListener.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace maquillage
{
class DataSource;
class DataSourceRegistry;
} // namespace maquillage

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** Puts the desk's own lists into the skin's data-source registry, so that skin widgets show
    and change them by address: the input choice of mixer channels A and B, the four deck
    layouts and the waveform colour schemes.

    The channel and deck-layout sources belong to the registrar and leave the registry with it;
    the waveform schemes are handed to the registry for good. A settings listener that reacts to
    nothing. Message thread only; getInstance alone takes a lock. Not copyable. */
class DataSourceRegistrar : public settings::SettingsListener
{
public:
    static constexpr const char* channelAUri = "data://velqa/channelA";
    static constexpr const char* channelBUri = "data://velqa/channelB";
    static constexpr const char* decksLayoutUri = "data://velqa/decksLayout";
    static constexpr const char* waveformTypesUri = "data://player/waveformTypes";

    /** The program's registrar, made on the first call with a store and a registry (null
        until then). The main editor deletes it. */
    static DataSourceRegistrar* getInstance (settings::SettingsManager* store = nullptr,
                                             maquillage::DataSourceRegistry* registry = nullptr);
    static void deleteInstance();

    /** Registers, in this order, the two channel sources, the deck layouts and the waveform
        types, each filled and with its first item selected before it is registered. */
    DataSourceRegistrar (settings::SettingsManager& store, maquillage::DataSourceRegistry& registry);

    /** Unregisters and deletes the deck layouts, then each channel source; stops listening. */
    ~DataSourceRegistrar() override;

    void settingChanged (settings::SettingsManager*, int) override {}

    /** The settings store is going away before the registrar: it no longer listens to it. */
    void forgetSettingsStore (settings::SettingsManager& leaving);

private:
    settings::SettingsManager* store;
    maquillage::DataSourceRegistry& registry;
    std::vector<std::unique_ptr<maquillage::DataSource>> channels;
    std::unique_ptr<maquillage::DataSource> decksLayout;

    JUCE_DECLARE_NON_COPYABLE (DataSourceRegistrar)
};

} // namespace velqa
