#include "tracks/list/RecordSessionPathType.h"

#include "tracks/PropertyValueEditors.h"

namespace tracks
{

const RecordSessionPathType& RecordSessionPathType::getInstance()
{
    static const RecordSessionPathType instance;
    return instance;
}

lube::ValueEditor* RecordSessionPathType::createEditor (const lube::ValueData&) const
{
    return new RecordSessionPathEditor();
}

bool RecordSessionPathType::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const
{
    return dynamic_cast<RecordSessionPathEditor*> (editor) != nullptr;
}

} // namespace tracks
