#include "vmod/ColumnLayouts.h"

namespace vmod
{

void registerDefaultColumnLayouts (settings::SettingsManager&)
{
}

} // namespace vmod
