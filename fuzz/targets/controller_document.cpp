// A controller mapping file: the whole document read as a built-in or imported one, its
// description, icon, id and mapping elements.
#include "FuzzTarget.h"

#include "control/ControllerDocument.h"

ZINDO_FUZZ_TARGET
{
    for (bool readOnly : { true, false })
    {
        control::XmlControllerDocument document (data, size, readOnly);
        zindo::fuzz::keep (document.getKind() + (int) document.getId() + (document.isLoaded() ? 1 : 0));
        zindo::fuzz::keep (document.getDocumentTitle().length());
        zindo::fuzz::keep (document.getInfo().getIcon().getWidth());

        if (auto* input = document.getInputMappings())
            zindo::fuzz::keep (input->getNumChildElements());
    }
    return 0;
}
