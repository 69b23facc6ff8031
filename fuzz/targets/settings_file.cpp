// A settings file (the user's, or a former version's) as the settings store reads it.
#include "FuzzTarget.h"

#include "settings/SettingsStore.h"

ZINDO_FUZZ_TARGET
{
    if (const auto entries = settings::SettingsStore::parse (data, size))
        for (int i = 0; i < entries->size(); ++i)
            zindo::fuzz::keep (entries->getAllValues()[i].toUpperCase().length());

    return 0;
}
