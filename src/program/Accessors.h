#pragma once

#include "program/Version.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

namespace control
{
class AliasTranslator;
class ControlCenter;
} // namespace control

namespace settings
{
class SettingsFile;
}

namespace task
{
class TaskManager;
}

namespace vmod
{
class CollectionRepositoryLookAndFeel;
class InfoLookAndFeel;
} // namespace vmod

namespace program
{

/** Program-wide accessors: every subsystem reaches the program object's identity and members
    through these, without holding the program.

    Each reads the process's program object (Program::getInstance). They are valid from its
    construction to its destruction; without a program object the texts are empty, the
    pointers null and the version is 0.0.0. The settings store, the control centre and the task
    manager are null outside the part of the run where the program holds them. They take no
    lock and are meant for the message thread. */

/** The program name ("Zindo"); also the word that replaces the product word in texts shown to
    the user. */
juce::String getProgramName();

/** The product code of the update check ("ZINDO"), empty when the program has none. */
juce::String getUpperCaseName();

/** The name with the build stage, unless the build is a release ("Zindo Beta2"). */
juce::String getFullName();

/** The content size of the preferences window: 600 by 640, at (0, 0). */
juce::Rectangle<int> getPreferencesContentSize();

/** The company short name ("Brelvox"). */
juce::String getCompanyName();

juce::String getApplicationId();

/** The program's version record. */
const Version& getVersion();

/** The products page, or the compatible-controllers page when asked for, after the
    translation table had its say (a translation may name a page of its own). */
juce::URL getWebPageUrl (bool compatibleControllers);

settings::SettingsFile* getSettingsManager();

control::ControlCenter* getControlCenter();

/** The translator between alias texts and control addresses. */
control::AliasTranslator* getAliasRegistry();

task::TaskManager* getTaskManager();

/** The folder of the settings file, the crash dumps and the controller mappings. Not created
    here. */
juce::File getDataFolder();

} // namespace program

namespace brelvox
{

/** A new look and feel for the collection's browser; the program makes one its default. */
std::unique_ptr<vmod::CollectionRepositoryLookAndFeel> createCollectionLookAndFeel();

/** A new look and feel for the information pane. */
std::unique_ptr<vmod::InfoLookAndFeel> createInfoLookAndFeel();

/** The text a tooltip shows: its translation. A tooltip beginning with "..." is translated
    without those three characters and gets them back at its end, so that one translation of
    a word serves both the plain and the "more follows" form. */
juce::String getTooltipText (const juce::String& tooltip);

/** The decks' decoding of a one-hot byte: 2 gives 1, 4 gives 2, 8 gives 3, anything else 0. */
int decodeOneHot (std::uint8_t value) noexcept;

/** The decks' test of a state byte: true exactly for 32. */
bool isThirtyTwo (std::uint8_t value) noexcept;

} // namespace brelvox
