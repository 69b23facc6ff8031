#include "vmod/CollectionPanelSingletons.h"

#include "program/CollectionInput.h"

namespace vmod
{

void createCollectionPanelSingletons()
{
    brelvox::getCollectionInput();
}

void releaseCollectionPanelSingletons()
{
    brelvox::deleteCollectionInput();
}

} // namespace vmod
