#pragma once

#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"

#include <vector>

namespace tracks
{

// The editor operations of a type that has an editor class of its own.
#define ZINDO_TRACKS_EDITED_BY_OWN_EDITOR                                                      \
    bool isEditable (const lube::ValueData&) const override { return true; }                  \
    lube::ValueEditor* createEditor (const lube::ValueData& data) const override;             \
    bool isEditorFor (const lube::ValueData& data, lube::ValueEditor* editor) const override;

// The value types of the track properties that need their own text, order or enumeration. Each
// is one shared type object; values of them are made with the type's getInstance, and an editor
// recognises its values by comparing a value's type with that instance. Type objects hold no
// state and may be used from any thread.

/** A sample-bank pad, 1 to 8; 0 (or less) is no pad, shown empty and sorted after the pads. */
class SamplePadIndexType : public lube::Int32Type
{
public:
    static const SamplePadIndexType& getInstance();

    /** A new SamplePadIndexEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    juce::String toString (const lube::ValueData& data) const override;
    int compare (const lube::ValueData& a, const lube::ValueData& b) const override;

protected:
    SamplePadIndexType() = default;
};

/** A sampler pad's time-stretching: 0 "Speed", 1 "Master Tempo", 2 "None (disabled)". */
class WarpModeType : public lube::Int32Type
{
public:
    static const WarpModeType& getInstance();

    /** A new WarpModeEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    juce::String toString (const lube::ValueData& data) const override;

protected:
    WarpModeType() = default;
};

/** A pad's roll frequency: 0 "1/32" up to 10 "32", 11 "Full". */
class RollingFrequencyType : public lube::Int32Type
{
public:
    static const RollingFrequencyType& getInstance();

    /** A new RollingFrequencyEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    juce::String toString (const lube::ValueData& data) const override;

protected:
    RollingFrequencyType() = default;
};

/** A pad's play mode: 0 "Loop", 1 "1-Shot", 2 "Hold". */
class PlaybackModeType : public lube::Int32Type
{
public:
    static const PlaybackModeType& getInstance();

    /** A new PlaybackModeEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    juce::String toString (const lube::ValueData& data) const override;

protected:
    PlaybackModeType() = default;
};

/** A track's gain in dB, -12 to 12 in steps of 0.1, shown with one decimal; outside the range,
    or not a number, it shows nothing. Not-a-number orders first. */
class GainType : public lube::FloatType
{
public:
    static const GainType& getInstance();

    /** A new GainEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    void getNumericInfo (const lube::ValueData& data, lube::NumericInfo& info) const override;
    /** One decimal, no unit; the empty text stands for not-a-number. */
    lube::NumberFormatter* createFormatter (const lube::ValueData& data) const override;

protected:
    GainType() = default;
};

/** The format of a track's file, 0 "Unknown" to 25 "GIF File" (see FileType for what a path
    holds); sorted by name. */
class FileFormatType : public lube::Int32Type
{
public:
    static const FileFormatType& getInstance();

    /** A new FileFormatTypeEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    static constexpr int count = 26;

    juce::String toString (const lube::ValueData& data) const override;
    /** By name, case ignored. */
    int compare (const lube::ValueData& a, const lube::ValueData& b) const override;

    bool isEnumerable (const lube::ValueData&) const override { return true; }
    lube::Index getItemCount (const lube::ValueData&) const override { return lube::Index (count); }
    lube::Index getItemIndex (const lube::ValueData& data) const override;
    void setItemIndex (lube::ValueData& data, lube::Index index) const override;

protected:
    FileFormatType() = default;
};

/** 0 "Music", 1 "Video", 2 "Unknown". */
class MediaTypeType : public lube::Int32Type
{
public:
    static const MediaTypeType& getInstance();

    /** A new MediaTypeEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    static constexpr int count = 3;

    juce::String toString (const lube::ValueData& data) const override;

    bool isEnumerable (const lube::ValueData&) const override { return true; }
    lube::Index getItemCount (const lube::ValueData&) const override { return lube::Index (count); }
    lube::Index getItemIndex (const lube::ValueData& data) const override;
    void setItemIndex (lube::ValueData& data, lube::Index index) const override;

protected:
    MediaTypeType() = default;
};

/** An audio bit rate in kbit/s: "320 kbps"; a negative number is a variable rate,
    "256 kbps (VBR)", sorted before every constant one; 0 shows nothing. Not editable. */
class BitRateType : public lube::Int32Type
{
public:
    static const BitRateType& getInstance();

    juce::String toString (const lube::ValueData& data) const override;

protected:
    BitRateType() = default;
};

/** Bits per sample: "1 bit", "24 bits"; 0 shows nothing. Not editable. */
class BitDepthType : public lube::Uint32Type
{
public:
    static const BitDepthType& getInstance();

    juce::String toString (const lube::ValueData& data) const override;

protected:
    BitDepthType() = default;
};

/** Video frames per second: "29.97 fps"; 0 shows nothing. Not editable. */
class FrameRateType : public lube::DoubleType
{
public:
    static const FrameRateType& getInstance();

    juce::String toString (const lube::ValueData& data) const override;

protected:
    FrameRateType() = default;
};

/** The path of a track's file; a text holding several paths separated by ";" shows the first. */
class FilePathType : public lube::StringType
{
public:
    static const FilePathType& getInstance();

    juce::String toString (const lube::ValueData& data) const override;
    void storeText (lube::Value& value, const juce::String& text) const override;

protected:
    FilePathType() = default;
};

/** A text chosen from a fixed list of rows (label shown in an editor, stored text). The index
    of a value is the first row whose stored text equals the value's exactly, 0 when none does. */
class TextChoiceType : public lube::StringType
{
public:
    struct Row
    {
        const char* label;
        const char* text;
    };

    bool isEnumerable (const lube::ValueData&) const override { return true; }
    lube::Index getItemCount (const lube::ValueData&) const override;
    lube::Index getItemIndex (const lube::ValueData& data) const override;
    /** Stores the row's text when it differs from the current one. */
    void setItemIndex (lube::ValueData& data, lube::Index index) const override;

    virtual const std::vector<Row>& getRows() const = 0;

protected:
    TextChoiceType() = default;
};

/** A video resolution "WIDTHxHEIGHT", ordered by pixel count; rows "Unknown" (empty),
    "FullHD 1080p", "HDTV 720p", "SDTV 480p", "LDTV 240p". */
class ResolutionType : public TextChoiceType
{
public:
    static const ResolutionType& getInstance();

    /** A new ResolutionEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    /** By width times height; a part that is missing or not a number counts as 0. */
    int compare (const lube::ValueData& a, const lube::ValueData& b) const override;
    const std::vector<Row>& getRows() const override;
    void storeText (lube::Value& value, const juce::String& text) const override;

protected:
    ResolutionType() = default;
};

/** A video colour depth: "Unknown" (empty), "8 bits", "10 bits", "16 bits", "24 bits". */
class ColorBitDepthType : public TextChoiceType
{
public:
    static const ColorBitDepthType& getInstance();

    /** A new ColorBitDepthEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    const std::vector<Row>& getRows() const override;
    void storeText (lube::Value& value, const juce::String& text) const override;

protected:
    ColorBitDepthType() = default;
};

/** A picture's aspect ratio "W:H", ordered by ratio (closer than 0.001 counts as equal); rows
    "3:2", "4:3", "5:4", "16:9". */
class AspectRatioType : public TextChoiceType
{
public:
    static const AspectRatioType& getInstance();

    /** A new AspectRatioEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    int compare (const lube::ValueData& a, const lube::ValueData& b) const override;
    const std::vector<Row>& getRows() const override;
    void storeText (lube::Value& value, const juce::String& text) const override;

protected:
    AspectRatioType() = default;
};

/** A track's genre: a limited text compared ignoring case, classified by its exact text. */
class GenreType : public lube::LimitedInsensitiveStringType
{
public:
    static const GenreType& getInstance();

    /** A new GenreEditor (PropertyValueEditors.h); recognises editors of that class. */
    ZINDO_TRACKS_EDITED_BY_OWN_EDITOR

    void storeText (lube::Value& value, const juce::String& text) const override;

protected:
    GenreType() = default;
};

} // namespace tracks
