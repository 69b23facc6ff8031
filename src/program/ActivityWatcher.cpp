#include "program/ActivityWatcher.h"

namespace brelvox
{

ActivityWatcher::ActivityWatcher (Environment& env)
    : environment (env), lastActivity (env.getCurrentTime())
{
    if (! isTimerRunning())
        startTimer (checkIntervalMs);
}

ActivityWatcher::~ActivityWatcher()
{
    stopTimer();
}

bool ActivityWatcher::isAnyPlayerBusy()
{
    for (int i = 0; i < environment.getPlayerCount(); ++i)
        if (! environment.isPlayerIdle (i))
            return true;

    for (int sampler = 0; sampler < environment.getSamplerCount(); ++sampler)
        for (int slot = 0; slot < environment.getSamplerSlotCount (sampler); ++slot)
            if (! environment.isSamplePlayerIdle (sampler, slot))
                return true;

    return false;
}

void ActivityWatcher::checkActivity()
{
    const auto now = environment.getCurrentTime();
    const bool recording = environment.isRecording() || environment.isCapturing();

    if (recording || isAnyPlayerBusy())
    {
        if (! isHistoryOpen())
            environment.beginHistory (recording);

        lastActivity = now;
        return;
    }

    if (isHistoryOpen() && (now - lastActivity).inMilliseconds() > historyTimeoutMs)
    {
        environment.endHistory();
        historyEnd = now;
        lastActivity = now;
    }
}

void ActivityWatcher::timerCallback() { checkActivity(); }

void ActivityWatcher::trackChanged (velqa::Player*) { checkActivity(); }
void ActivityWatcher::positionChanged (velqa::Player*, double) { checkActivity(); }
void ActivityWatcher::directionChanged (velqa::Player*, bool) { checkActivity(); }
void ActivityWatcher::playbackStateChanged (velqa::Player*, int, bool) { checkActivity(); }
void ActivityWatcher::pitchChanged (velqa::Player*, double, double, bool) { checkActivity(); }
void ActivityWatcher::pitchModeChanged (velqa::Player*, int) { checkActivity(); }
void ActivityWatcher::vinylModeChanged (velqa::Player*, int) { checkActivity(); }
void ActivityWatcher::loopActivated (velqa::Player*) { checkActivity(); }
void ActivityWatcher::loopDeactivated (velqa::Player*) { checkActivity(); }
void ActivityWatcher::activeLoopChanged (velqa::Player*, velqa::Loop) { checkActivity(); }
void ActivityWatcher::bpmChanged (velqa::Player*, double) { checkActivity(); }

void ActivityWatcher::sampleChanged (velqa::SamplePlayer*) { checkActivity(); }
void ActivityWatcher::positionChanged (velqa::SamplePlayer*, double) { checkActivity(); }
void ActivityWatcher::playbackStateChanged (velqa::SamplePlayer*, int, bool) { checkActivity(); }
void ActivityWatcher::pitchChanged (velqa::SamplePlayer*, float, double) { checkActivity(); }
void ActivityWatcher::warpModeChanged (velqa::SamplePlayer*, int) { checkActivity(); }
void ActivityWatcher::loopActivated (velqa::SamplePlayer*) { checkActivity(); }
void ActivityWatcher::loopDeactivated (velqa::SamplePlayer*) { checkActivity(); }
void ActivityWatcher::activeLoopChanged (velqa::SamplePlayer*, velqa::Loop) { checkActivity(); }
void ActivityWatcher::bpmChanged (velqa::SamplePlayer*, double) { checkActivity(); }

} // namespace brelvox
