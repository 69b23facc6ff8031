// The update service's answer, as the update check reads it.
#include "FuzzTarget.h"

#include "program/UpdateRequest.h"

ZINDO_FUZZ_TARGET
{
    const auto info = program::UpdateRequest::readAnswer (data, size, "Zindo");
    zindo::fuzz::keep (info->failed);
    zindo::fuzz::keep (info->version.length() + info->description.toUpperCase().length() + info->link.length()
                       + info->message.length() + info->error.length());
    return 0;
}
