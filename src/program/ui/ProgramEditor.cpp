#include "program/ui/ProgramEditor.h"

#include "program/BrelvoxProgram.h"
#include "program/ui/UriCommandHandler.h"

namespace brelvox
{

ProgramEditor::ProgramEditor (BrelvoxProgram& owner, juce::DocumentWindow* window)
    : program (owner),
      mainWindow (window)
{
    juce::ignoreUnused (program, mainWindow);
}

ProgramEditor::~ProgramEditor() = default;

void ProgramEditor::connectCollectionPanel()
{
}

void ProgramEditor::handleUri (const juce::String& text)
{
    UriCommandHandler (program.getControlCenter(), layoutManager).handleUri (text);
}

} // namespace brelvox
