#include "itracks/ITunesRepository.h"

#include "stuff/Node.h"

namespace itracks
{

namespace
{
class ITunesRootNode : public stuff::Node
{
public:
    ITunesRootNode (stuff::Repository* repository, const juce::String& nodeName) : stuff::Node (repository), name (nodeName)
    {
        setCanHaveChildren (false);
    }

    juce::String getName() const override { return name; }
    lube::Id getId() const override { return lube::Id (1); }
    juce::String getDisplayName() const override { return name; }

    bool appendToPath (stuff::Path& path) const override
    {
        path.setAnchor (stuff::Path::absolute);
        return false;
    }

protected:
    void populate() override {}

private:
    juce::String name;
};
} // namespace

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
