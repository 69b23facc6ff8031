#include "itracks/ITunesRepository.h"

#include "itracks/ITunesNodes.h"

namespace itracks
{

ITunesRepository::ITunesRepository (const juce::String& repositoryName) : name (repositoryName) {}

ITunesRepository::~ITunesRepository() = default;

const juce::String& ITunesRepository::getClassName() const
{
    static const juce::String className ("ITunesRepository");
    return className;
}

bool ITunesRepository::open (const juce::String&)
{
    setRootNode (core::Ref<stuff::Node> (new ITunesRootNode (this, name)));
    return true;
}

void ITunesRepository::doClose() { setRootNode (nullptr); }

} // namespace itracks
