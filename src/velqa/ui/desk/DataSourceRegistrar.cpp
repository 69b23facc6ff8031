#include "velqa/ui/desk/DataSourceRegistrar.h"

#include "maquillage/DataSourceRegistry.h"
#include "settings/SettingsManager.h"

#include <mutex>

namespace velqa
{

namespace
{
std::mutex& instanceLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<DataSourceRegistrar>& instance()
{
    static std::unique_ptr<DataSourceRegistrar> registrar;
    return registrar;
}

using Properties = std::initializer_list<std::pair<const char*, juce::uint32>>;

juce::PropertySet makeItem (const juce::String& text, Properties colours = {}, const char* iconUri = nullptr)
{
    juce::PropertySet item;
    item.setValue (maquillage::DataSource::defaultProperty, text);

    if (iconUri != nullptr)
        item.setValue ("iconUri", juce::String (iconUri));

    // Colours are kept as the lower-case hexadecimal text of their ARGB value.
    for (const auto& [name, argb] : colours)
        item.setValue (name, juce::String::toHexString (static_cast<juce::int64> (argb)).toLowerCase());

    return item;
}

void setHeader (maquillage::DataSource& source, const juce::String& header)
{
    source.getProperties().setValue (maquillage::DataSource::defaultProperty, ">>>" + header);
}

std::unique_ptr<maquillage::DataSource> makeChannelSource (const char* uri)
{
    auto source = std::make_unique<maquillage::DataSource> (uri, 0, 0);
    source->addItem (makeItem ("Player"));
    source->addItem (makeItem ("Line"));
    setHeader (*source, "Audio Input");
    source->setSelected (0, true, true);
    return source;
}
} // namespace

DataSourceRegistrar* DataSourceRegistrar::getInstance (settings::SettingsManager* store, maquillage::DataSourceRegistry* registry)
{
    const std::lock_guard<std::mutex> guard (instanceLock());

    if (instance() == nullptr && store != nullptr && registry != nullptr)
        instance() = std::make_unique<DataSourceRegistrar> (*store, *registry);

    return instance().get();
}

void DataSourceRegistrar::deleteInstance()
{
    std::unique_ptr<DataSourceRegistrar> gone;
    {
        const std::lock_guard<std::mutex> guard (instanceLock());
        gone = std::move (instance());
    }
}

DataSourceRegistrar::DataSourceRegistrar (settings::SettingsManager& settingsStore, maquillage::DataSourceRegistry& sourceRegistry)
    : store (&settingsStore), registry (sourceRegistry)
{
    store->addListener (this);

    for (const auto* uri : { channelAUri, channelBUri })
    {
        channels.push_back (makeChannelSource (uri));
        registry.registerDataSource (channels.back().get(), false);
    }

    decksLayout = std::make_unique<maquillage::DataSource> (decksLayoutUri, 0, 3);
    decksLayout->addItem (makeItem ("2 Players + 2 Samplers", {}, "images/night/labels/toolbar/decks_layout_2P2S.png"));
    decksLayout->addItem (makeItem ("3 Players + 1 Sampler (C)", {}, "images/night/labels/toolbar/decks_layout_3P1SC.png"));
    decksLayout->addItem (makeItem ("3 Players + 1 Sampler (D)", {}, "images/night/labels/toolbar/decks_layout_3P1SD.png"));
    decksLayout->addItem (makeItem ("4 Players", {}, "images/night/labels/toolbar/decks_layout_4P.png"));
    setHeader (*decksLayout, "Quad Decks mode");
    decksLayout->setSelected (0, true, true);
    registry.registerDataSource (decksLayout.get(), false);

    auto waveformTypes = std::make_unique<maquillage::DataSource> (waveformTypesUri, 0, 0);
    waveformTypes->addItem (makeItem ("Legacy", { { "hiLeft", 0xffffffffu }, { "midLeft", 0xfff0c830u }, { "lowLeft", 0x66f0c830u },
                                                  { "hiRight", 0xffffffffu }, { "midRight", 0xfff04630u }, { "lowRight", 0x66f04630u } }));
    waveformTypes->addItem (makeItem ("Spectrum", { { "hi", 0xff0000ffu }, { "mid", 0xff00ff00u }, { "low", 0xffff0000u } }));
    waveformTypes->addItem (makeItem ("Nexus", { { "hi", 0xffffffffu }, { "mid", 0xff1aadb3u }, { "low", 0xff4645ccu } }));
    waveformTypes->setSelected (0, true, true);
    waveformTypes->setAvailable (0, true);

    // The registry keeps it from here on; when the address is taken already the earlier
    // source stays and this one is not needed.
    if (registry.registerDataSource (waveformTypes.get(), true))
        waveformTypes.release();
}

DataSourceRegistrar::~DataSourceRegistrar()
{
    registry.unregisterDataSource (decksLayout.get());
    decksLayout.reset();

    for (auto& channel : channels)
    {
        registry.unregisterDataSource (channel.get());
        channel.reset();
    }

    if (store != nullptr)
        store->removeListener (this);
}

void DataSourceRegistrar::forgetSettingsStore (settings::SettingsManager& leaving)
{
    if (store != &leaving)
        return;

    store->removeListener (this);
    store = nullptr;
}

} // namespace velqa
