// The generic frame's answers to the start-up, quit and shutdown hooks: a program class that
// does not fill a hook gets these.

#include "program/Program.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace program
{

void Program::openUri (const juce::String&) {}

juce::Component* Program::createMainComponent (vice::KioskController&, vice::Window&) { return nullptr; }

bool Program::migratePreferences() { return false; }

juce::SplashScreen* Program::createSplashScreen() { return nullptr; }

bool Program::applyFirstRunDefaults() { return true; }

void Program::updatePluginState() {}

void Program::registerSettings() {}

bool Program::requestQuit (bool) { return true; }

int Program::initialiseBeforeUi() { return 0; }

void Program::shutdownProgram() {}

} // namespace program
