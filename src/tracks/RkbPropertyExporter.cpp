#include "tracks/RkbPropertyExporter.h"

#include "tracks/Track.h"

namespace tracks
{

namespace
{
RkbPropertyExporter* exporterInstance = nullptr;
} // namespace

std::mutex& RkbPropertyExporter::getLock()
{
    static std::mutex lock;
    return lock;
}

RkbPropertyExporter& RkbPropertyExporter::getInstance()
{
    const std::lock_guard<std::mutex> guard (getLock());

    if (exporterInstance == nullptr)
        exporterInstance = new RkbPropertyExporter();

    return *exporterInstance;
}

void RkbPropertyExporter::deleteInstance()
{
    const std::lock_guard<std::mutex> guard (getLock());
    delete std::exchange (exporterInstance, nullptr);
}

void RkbPropertyExporter::registerProperty (int attribute, Callback callback)
{
    const std::lock_guard<std::mutex> guard (getLock());

    if (callback)
        callbacks[attribute] = std::move (callback);
    else
        callbacks.erase (attribute);
}

bool RkbPropertyExporter::hasProperty (int attribute) const
{
    const std::lock_guard<std::mutex> guard (getLock());
    return callbacks.count (attribute) != 0;
}

juce::String RkbPropertyExporter::exportProperty (int attribute, const core::Ref<Track>& track) const
{
    if (track == nullptr)
        return {};

    Callback callback;
    {
        const std::lock_guard<std::mutex> guard (getLock());
        const auto found = callbacks.find (attribute);

        if (found == callbacks.end())
            return {};

        callback = found->second;
    }

    return callback (track);
}

} // namespace tracks
