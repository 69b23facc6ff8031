#include "vmod/CollectionRepositoryLookAndFeel.h"

namespace vmod
{

CollectionRepositoryLookAndFeel::CollectionRepositoryLookAndFeel() = default;
CollectionRepositoryLookAndFeel::~CollectionRepositoryLookAndFeel() = default;

} // namespace vmod
