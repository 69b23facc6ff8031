#include "vmod/TreeStrips.h"

namespace vmod
{

void createDefaultSmartPlaylists (const stuff::RepositoryRoot&)
{
}

} // namespace vmod
