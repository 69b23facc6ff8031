#include "itracks/ItracksSettingsProvider.h"

#include "core/StandInLog.h"

namespace itracks_settings
{

ItracksSettingsProvider::ItracksSettingsProvider()
{
    core::logStandInCall ("itracks_settings::ItracksSettingsProvider");
}

} // namespace itracks_settings
