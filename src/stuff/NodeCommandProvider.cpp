#include "stuff/NodeCommandProvider.h"

#include "core/Ref.h"

namespace stuff
{

namespace
{
core::Ref<NodeCommandProvider>& installedProvider()
{
    static core::Ref<NodeCommandProvider> provider;
    return provider;
}
} // namespace

std::unique_ptr<Command> NodeCommandProvider::createCommand (const Uri&, const juce::StringArray&)
{
    return nullptr;
}

NodeCommandProvider* getNodeCommandProvider()
{
    return installedProvider().get();
}

void setNodeCommandProvider (NodeCommandProvider* provider)
{
    installedProvider() = provider;
}

} // namespace stuff
