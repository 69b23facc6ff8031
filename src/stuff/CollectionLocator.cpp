#include "stuff/CollectionLocator.h"

namespace stuff
{

CollectionLocator& CollectionLocator::getInstance()
{
    static CollectionLocator locator;
    return locator;
}

Uri CollectionLocator::makeUri (const Path& path) const
{
    return rootUri.isEmpty() ? Uri() : Uri (rootUri.getRoot(), path);
}

} // namespace stuff
