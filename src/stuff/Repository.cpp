#include "stuff/Repository.h"

namespace stuff
{

Repository::~Repository() = default;

bool Repository::open (const RepositoryRoot& newRoot)
{
    if (opened)
    {
        if (newRoot == root)
            return true;

        close();
    }

    if (! open (newRoot.authority))
        return false;

    root = newRoot;
    opened = true;
    return true;
}

bool Repository::close()
{
    if (! opened)
        return true;

    const auto mayClose = prepareToClose();
    doClose();
    opened = false;
    root.authority.clear();
    return mayClose;
}

} // namespace stuff
