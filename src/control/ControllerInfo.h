#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace control
{

/** The description of a controller: seven texts addressed by index (their keys are also the
    attribute names in mapping files) and a 64 by 64 icon. The first four are the ones the
    user edits. Copyable; message thread only. */
class ControllerInfo
{
public:
    enum Field
    {
        model = 0,
        manufacturer,
        version,
        publisher,
        pcDevice,
        macDevice,
        hiRes,
        numFields
    };

    static constexpr int iconSize = 64;

    ControllerInfo() = default;
    ControllerInfo (const ControllerInfo& other);
    ControllerInfo& operator= (const ControllerInfo& other);
    virtual ~ControllerInfo() = default;

    /** "Model", "Manufacturer", "Version", "Publisher", "PCDevice", "MacDevice", "HiRes"; an
        empty text for an index out of range. */
    static juce::String getFieldName (int index);

    static int getNumFields (bool userFieldsOnly) noexcept { return userFieldsOnly ? 4 : numFields; }

    /** Empty for an index out of range; setting one out of range does nothing. */
    juce::String getField (int index) const;
    void setField (int index, const juce::String& text);

    const juce::Image& getIcon() const noexcept { return icon; }

    /** Keeps the icon at 64 by 64: a smaller picture is centred on a transparent square, a
        larger one is cut to its centre (and, when both sides are larger, scaled down from its
        centred square). A null image leaves the icon as it is. */
    void setIcon (const juce::Image& image);

    /** Gives the empty user fields and HiRes their defaults, and a null icon the program's
        default controller picture. */
    void fillDefaults();

    /** The PNG bytes of the default controller picture (static data of the program, not
        copied) and their size. */
    static void setDefaultPicture (const void* data, std::size_t size);
    static const void* getDefaultPictureData() noexcept;
    static std::size_t getDefaultPictureSize() noexcept;

private:
    juce::String fields[numFields];
    juce::Image icon;
};

} // namespace control
