#include "velqa/engine/player/CallLog.h"

namespace velqa
{

juce::StringArray& getStandInCallLog()
{
    static juce::StringArray log;
    return log;
}

} // namespace velqa
