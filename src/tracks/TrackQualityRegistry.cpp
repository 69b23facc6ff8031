#include "tracks/TrackQualityRegistry.h"

namespace tracks
{

namespace
{
TrackQualityRegistry* instance = nullptr;
} // namespace

bool TrackQuality::matches (const Track&) const
{
    return false;
}

std::mutex& TrackQualityRegistry::getLock()
{
    static std::mutex lock;
    return lock;
}

TrackQualityRegistry::TrackQualityRegistry()
{
    entries.reserve (64);
}

TrackQualityRegistry& TrackQualityRegistry::getInstance()
{
    const std::lock_guard<std::mutex> guard (getLock());

    if (instance == nullptr)
        instance = new TrackQualityRegistry();

    return *instance;
}

void TrackQualityRegistry::deleteInstance()
{
    const std::lock_guard<std::mutex> guard (getLock());
    delete std::exchange (instance, nullptr);
}

void TrackQualityRegistry::add (std::int32_t value, const juce::String& name)
{
    const std::lock_guard<std::mutex> guard (getLock());
    entries.emplace_back (new TrackQuality (value, name));
}

void TrackQualityRegistry::add (TrackQuality* quality)
{
    if (quality == nullptr)
        return;

    const core::Ref<TrackQuality> kept (quality);
    const std::lock_guard<std::mutex> guard (getLock());
    entries.push_back (kept);
}

std::int32_t TrackQualityRegistry::getQuality (const Track& track) const
{
    std::vector<core::Ref<TrackQuality>> copy;
    {
        const std::lock_guard<std::mutex> guard (getLock());
        copy = entries;
    }

    for (auto entry = copy.rbegin(); entry != copy.rend(); ++entry)
        if ((*entry)->matches (track))
            return (*entry)->getValue();

    return 0;
}

int TrackQualityRegistry::size() const
{
    const std::lock_guard<std::mutex> guard (getLock());
    return static_cast<int> (entries.size());
}

core::Ref<TrackQuality> TrackQualityRegistry::getEntry (std::int32_t value) const
{
    const std::lock_guard<std::mutex> guard (getLock());

    for (const auto& entry : entries)
        if (entry->getValue() == value)
            return entry;

    return {};
}

int TrackQualityRegistry::indexOf (std::int32_t value) const
{
    const std::lock_guard<std::mutex> guard (getLock());

    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->getValue() == value)
            return static_cast<int> (i);

    return -1;
}

std::int32_t TrackQualityRegistry::getValueAt (int index) const
{
    const std::lock_guard<std::mutex> guard (getLock());
    return juce::isPositiveAndBelow (index, static_cast<int> (entries.size())) ? entries[static_cast<size_t> (index)]->getValue() : 0;
}

std::int32_t TrackQualityRegistry::getValueForName (const juce::String& name) const
{
    const std::lock_guard<std::mutex> guard (getLock());

    for (const auto& entry : entries)
        if (entry->getName() == name)
            return entry->getValue();

    return 0;
}

} // namespace tracks
