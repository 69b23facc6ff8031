#include "velqa/engine/player/PreviewPlayer.h"

#include "velqa/engine/player/CallLog.h"

namespace velqa
{

void PreviewPlayer::unload()
{
    getStandInCallLog().add ("PreviewPlayer: unload");
}

} // namespace velqa
