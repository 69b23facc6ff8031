#include "stuff/ExportRowsCommand.h"

#include <map>

namespace stuff
{

namespace
{
std::map<juce::String, ExportRowsCommand::RowFactory>& targets()
{
    static std::map<juce::String, ExportRowsCommand::RowFactory> registered;
    return registered;
}
} // namespace

void ExportRowsCommand::registerTarget (const juce::String& targetUri, RowFactory factory)
{
    targets()[targetUri] = std::move (factory);
}

void ExportRowsCommand::unregisterTarget (const juce::String& targetUri)
{
    targets().erase (targetUri);
}

ExportRowsCommand::ExportRowsCommand (std::vector<core::Ref<Row>> sourceRows, const juce::String& targetUri)
    : sources (std::move (sourceRows)), target (targetUri)
{
}

std::unique_ptr<lube::CommandResult> ExportRowsCommand::execute()
{
    results.clear();
    const auto found = targets().find (target);
    if (found == targets().end() || ! found->second)
        return std::make_unique<lube::Status> (1, "No target");

    // A copy: a factory may register or unregister targets while it runs.
    const auto factory = found->second;
    bool all = true;
    for (auto& row : sources)
    {
        if (row == nullptr)
            continue;
        if (auto made = factory (*row); made != nullptr)
            results.push_back (std::move (made));
        else
            all = false;
    }
    if (! all)
        return std::make_unique<lube::Status> (1, "No target");
    return std::make_unique<lube::Status> (0, "OK");
}

} // namespace stuff
