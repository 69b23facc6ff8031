#include "program/ui/ProgramEditor.h"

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

} // namespace brelvox
