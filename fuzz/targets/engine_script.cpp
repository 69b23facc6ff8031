// Engine scripts as zindo-engine reads them: any bytes give a script or an error naming a line,
// never a step from a refused script.
#include "FuzzTarget.h"

#include "engine/EngineScript.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    zindo::engine::EngineScript script;
    const juce::MemoryBlock bytes (data, size);

    if (script.read (bytes, juce::File ("/scripts")))
    {
        double total = 0.0;

        for (const auto& step : script.getSteps())
            total += step.kind == zindo::engine::ScriptStep::Kind::wait ? step.seconds : 0.0;

        if (total > zindo::engine::EngineScript::maxSeconds || total != script.getTotalSeconds())
            std::abort();
    }
    else if (! script.getSteps().empty() || script.getError().isEmpty())
    {
        std::abort();
    }

    return 0;
}
