#pragma once

namespace vice
{

/** An active flag with a change hook, told every time the flag is set (also when unchanged). */
class Activable
{
public:
    explicit Activable (bool initiallyActive = false) noexcept : active (initiallyActive ? 1 : 0) {}
    virtual ~Activable() = default;

    virtual void activeStateChanged (bool nowActive) { (void) nowActive; }

    void setActive (bool shouldBeActive)
    {
        active = shouldBeActive ? 1 : 0;
        activeStateChanged (shouldBeActive);
    }

    bool isActive() const noexcept { return active != 0; }

private:
    int active;
};

} // namespace vice
