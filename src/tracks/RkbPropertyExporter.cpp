#include "tracks/RkbPropertyExporter.h"



namespace tracks
{

struct RkbPropertyExporterAccess
{
    static RkbPropertyExporter* make() { return new RkbPropertyExporter(); }
};

namespace
{
struct Holder
{
    std::mutex lock;
    RkbPropertyExporter* instance = nullptr;
    bool deleted = false;
};

Holder& holder()
{
    static Holder h;
    return h;
}
} // namespace

RkbPropertyExporter* RkbPropertyExporter::getInstance()
{
    auto& h = holder();
    const std::lock_guard<std::mutex> guard (h.lock);
    if (h.instance == nullptr && ! h.deleted)
        h.instance = RkbPropertyExporterAccess::make();
    return h.instance;
}

void RkbPropertyExporter::deleteInstance()
{
    auto& h = holder();
    const std::lock_guard<std::mutex> guard (h.lock);
    h.deleted = true;
    delete std::exchange (h.instance, nullptr);
}

void RkbPropertyExporter::registerProperty (int attribute, Callback callback)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (callback == nullptr)
        callbacks.erase (attribute);
    else
        callbacks[attribute] = callback;
}

bool RkbPropertyExporter::hasProperty (int attribute) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return callbacks.count (attribute) != 0;
}

juce::String RkbPropertyExporter::exportProperty (int attribute, const core::Ref<Track>& track) const
{
    Callback callback = nullptr;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (const auto found = callbacks.find (attribute); found != callbacks.end())
            callback = found->second;
    }
    return callback != nullptr && track != nullptr ? callback (track) : juce::String();
}

} // namespace tracks
