#include "velqa/engine/main/StereoInversionAudioProcessor.h"

namespace velqa
{

StereoInversionAudioProcessor::StereoInversionAudioProcessor()
    : VelqaAudioProcessor ("StereoInversionAudioProcessor", 2, 2), routing (2, 2)
{
    routing.setConnections ({ { 0, 1 }, { 1, 0 } });
}

} // namespace velqa
