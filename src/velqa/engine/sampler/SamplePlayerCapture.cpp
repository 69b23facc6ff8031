#include "velqa/engine/sampler/SamplePlayer.h"

namespace velqa
{

int SamplePlayer::captureFromDeck (int, int)
{
    return 0;
}

} // namespace velqa
