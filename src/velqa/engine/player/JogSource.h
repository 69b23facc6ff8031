#pragma once

#include "velqa/engine/player/PlayerAudioProcessor.h"

namespace velqa
{

/** Where a deck's jog movement comes from (the deck view's jog mailboxes): the deck engine asks
    it once per block, through the deck controller, for the jog record to follow. */
class JogSource
{
public:
    virtual ~JogSource() = default;

    /** Fills the record and answers true when a jog event was pending. Audio thread: it must
        not allocate or block. */
    virtual bool pullJogRecord (PlayerAudioProcessor::JogRecord& record) noexcept ZINDO_REALTIME = 0;
};

/** The jog input a deck controller (velqa::Player) registers with its engine: the controller's
    jog source's record, read under the controller's jog lock. A busy lock (the message thread
    swapping the source) reads as no jog for this block. */
struct JogReader
{
    /** deck is the velqa::Player. Audio thread. */
    static bool pull (void* deck, PlayerAudioProcessor::JogRecord& record) noexcept ZINDO_REALTIME;
};

} // namespace velqa
