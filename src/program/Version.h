#pragma once

#include <juce_core/juce_core.h>

namespace program
{

/** The program's version: major, minor and build numbers and the build stage ("Alpha", "Beta",
    "RC" or "Release", optionally followed by a number, as in "Beta2"; a stage containing
    "Preview" counts as beta).

    Text forms: plain "3.2.0"; numeric "3.2.0.3" (the stage code: 0 alpha, 1 beta, 2 release
    candidate, each with ".n" for a stage number above 0, 3 release), which fromString reads
    back; display "3.2.0 Beta2", or "3.2.0 " with a trailing blank for a release.

    Two versions are equal when their numbers are; the stage is not compared. A plain value. */
class Version
{
public:
    Version() = default;
    Version (int major, int minor, int build, const juce::String& stage);

    /** Reads the numeric text form: up to five tokens separated by "."; missing numbers are 0,
        and fewer than four tokens leave the stage empty. */
    static Version fromString (const juce::String& text);

    bool isAlpha() const;
    bool isBeta() const;
    bool isReleaseCandidate() const;
    bool isRelease() const;

    /** "0", "1", "2" (each with "." and the stage number when above 0), "3", or empty for a
        stage that is none of these. */
    juce::String getStageCode() const;

    /** For alpha, beta and release candidate: the stage as stored when full, else the bare
        word; empty for a release or an unknown stage. */
    juce::String getStageName (bool full) const;

    juce::String toString (bool withStage, bool numericStage) const;

    int getMajor() const noexcept { return major; }
    int getMinor() const noexcept { return minor; }
    int getBuild() const noexcept { return build; }
    const juce::String& getStage() const noexcept { return stage; }

    bool operator== (const Version& other) const noexcept
    {
        return major == other.major && minor == other.minor && build == other.build;
    }

    bool operator!= (const Version& other) const noexcept { return ! operator== (other); }

private:
    int major = 0;
    int minor = 0;
    int build = 0;
    juce::String stage;
};

} // namespace program
