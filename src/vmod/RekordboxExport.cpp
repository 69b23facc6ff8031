#include "vmod/RekordboxExport.h"

#include <atomic>

namespace vmod
{

namespace
{
std::atomic<int> exportCount { 0 };
}

void exportRekordboxXml (CollectionInputPort&)
{
    ++exportCount;
}

int getRekordboxExportCount() noexcept
{
    return exportCount.load();
}

} // namespace vmod
