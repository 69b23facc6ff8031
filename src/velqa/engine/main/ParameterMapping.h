#pragma once

namespace velqa
{

/** Maps a normalised knob position (0 to 1) to a value and back. */
template <typename T>
class ParameterMapping
{
public:
    virtual ~ParameterMapping() = default;
    virtual T map (T position) const noexcept = 0;
    virtual T unmap (T value) const noexcept = 0;
};

/** Two straight lines meeting at the centre: bottom at position 0, centre at 0.5, top at 1. */
template <typename T>
class AsymmetricParameterMapping : public ParameterMapping<T>
{
public:
    AsymmetricParameterMapping (T bottomValue, T centreValue, T topValue) noexcept
        : bottom (bottomValue), centre (centreValue), top (topValue)
    {
    }

    T map (T x) const noexcept override
    {
        return x < T (0.5) ? bottom + T (2) * x * (centre - bottom) : centre + T (2) * (x - T (0.5)) * (top - centre);
    }

    T unmap (T v) const noexcept override
    {
        return v < centre ? (v - bottom) / (centre - bottom) / T (2) : (v - centre) / (top - centre) / T (2) + T (0.5);
    }

    T getBottom() const noexcept { return bottom; }
    T getCentre() const noexcept { return centre; }
    T getTop() const noexcept { return top; }

private:
    T bottom;
    T centre;
    T top;
};

} // namespace velqa
