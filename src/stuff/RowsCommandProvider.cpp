#include "stuff/RowsCommandProvider.h"

#include "core/Ref.h"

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

std::unique_ptr<Command> RowsCommandProvider::createCommand (const Uri&, const juce::StringArray&)
{
    return nullptr;
}

RowsCommandProvider* getRowsCommandProvider() { return installedProvider().get(); }

void setRowsCommandProvider (RowsCommandProvider* provider)
{
    core::Ref<RowsCommandProvider> keep (provider);
    installedProvider() = keep;
}

} // namespace stuff
