#include "stuff/RowsCommandProvider.h"

#include "core/Ref.h"
#include "lube/CommandPopupMenu.h"
#include "stuff/RowsCommands.h"

namespace stuff
{

namespace
{
core::Ref<RowsCommandProvider>& installedProvider()
{
    static core::Ref<RowsCommandProvider> provider;
    return provider;
}
} // namespace

bool SingleRowsCommandProvider::fillMenu (lube::CommandPopupMenu&, const Uri&) { return false; }

std::unique_ptr<lube::Command> SingleRowsCommandProvider::getKeyCommand (const Uri&, const juce::KeyPress&) { return nullptr; }

//==============================================================================
RowsCommandProvider::~RowsCommandProvider() = default;

std::unique_ptr<Command> RowsCommandProvider::createCommand (const Uri&, const juce::StringArray&)
{
    return nullptr;
}

void RowsCommandProvider::addProvider (std::unique_ptr<SingleRowsCommandProvider> provider)
{
    if (provider != nullptr)
        providers.push_back (std::move (provider));
}

bool RowsCommandProvider::fillRowsMenu (lube::CommandPopupMenu& menu, const Uri& rows)
{
    for (auto& provider : providers)
        if (provider->fillMenu (menu, rows))
            return true;

    return false;
}

std::unique_ptr<lube::Command> RowsCommandProvider::getRowsKeyCommand (const Uri& rows, const juce::KeyPress& key)
{
    for (auto& provider : providers)
        if (auto command = provider->getKeyCommand (rows, key))
            return command;

    return std::make_unique<RemoveRowsCommand> (rows);
}

RowsCommandProvider* getRowsCommandProvider() { return installedProvider().get(); }

void setRowsCommandProvider (RowsCommandProvider* provider)
{
    core::Ref<RowsCommandProvider> keep (provider);
    installedProvider() = keep;
}

} // namespace stuff
