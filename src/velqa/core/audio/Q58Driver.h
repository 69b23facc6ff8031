#pragma once

#include <cstdint>
#include <memory>

namespace velqa
{

/** The calls of the Q58 card's control library: the seven stereo pairs of its mixer (left and
    right attenuation, mute 0 or 1), its input switches and its firmware version (read only to
    wake the card after a failed status read). Every call answers 0 on success.

    The card's maker ships the library for one other system only; here the default driver
    answers a failing status for every call, so the card counts as disconnected. Called by the
    card's polling thread and the message thread, one call at a time (the card lock). */
class Q58Driver
{
public:
    virtual ~Q58Driver() = default;

    virtual int SetInput12 (std::uint8_t left, std::uint8_t right, int mute) = 0;
    virtual int SetInput34 (std::uint8_t left, std::uint8_t right, int mute) = 0;
    virtual int SetMointor12 (std::uint8_t left, std::uint8_t right, int mute) = 0;
    virtual int SetMointor34 (std::uint8_t left, std::uint8_t right, int mute) = 0;
    virtual int SetOutput12 (std::uint8_t left, std::uint8_t right, int mute) = 0;
    virtual int SetOutput34 (std::uint8_t left, std::uint8_t right, int mute) = 0;
    virtual int SetOutput56 (std::uint8_t left, std::uint8_t right, int mute) = 0;
    virtual int GetInput_status (int* statusInput12, int* statusInput34) = 0;
    virtual int GetFirmwareVersion (std::uint8_t* major, std::uint8_t* minor, std::uint8_t* build) = 0;
};

/** The driver of this system: no card library, every call fails. */
std::unique_ptr<Q58Driver> createSystemQ58Driver();

} // namespace velqa
