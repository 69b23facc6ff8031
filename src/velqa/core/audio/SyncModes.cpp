#include "velqa/core/audio/SyncModes.h"

#include "core/ProcessSingleton.h"

namespace velqa
{

namespace
{

class NamedSyncMode : public SyncMode
{
public:
    NamedSyncMode (int modeId, const char* modeName, bool gridBased) : id (modeId), name (modeName), grid (gridBased) {}

    juce::String getName() const override { return name; }
    int getId() const override { return id; }
    bool isGridBased() const override { return grid; }

private:
    int id;
    const char* name;
    bool grid;
};

struct ModeRow
{
    int id;
    const char* name;
    bool gridBased;
};

// In registration order: the correlation modes first, then the grid modes.
constexpr ModeRow modeRows[] = {
    {3, "Cross Correlation", false},
    {4, "Correlation With Comb", false},
    {5, "Maximum", false},
    {6, "Hollow Before Maximum", false},
    {0, "Beat", true},
    {1, "Bar", true},
    {2, "Cycle", true},
};

constinit core::ProcessSingleton<SyncModes> instance;

} // namespace

SyncModes* SyncModes::getInstance()
{
    return instance.get();
}

void SyncModes::deleteInstance()
{
    instance.destroy();
}

SyncModes::SyncModes()
{
    for (const auto& row : modeRows)
        modes.addWithKey (row.name, row.id + 1, new NamedSyncMode (row.id, row.name, row.gridBased));
}

SyncModes::~SyncModes() = default;

core::Ref<SyncMode> SyncModes::getMode (int id) const
{
    return modes.getById (id + 1);
}

juce::StringArray SyncModes::getSettingNames()
{
    juce::StringArray names;
    if (auto* registry = getInstance())
        for (int id = 0; id < 3; ++id)
            if (auto mode = registry->getMode (id))
                names.add (mode->getName());
    return names;
}

} // namespace velqa
