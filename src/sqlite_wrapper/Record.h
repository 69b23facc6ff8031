#pragma once

#include <juce_core/juce_core.h>

namespace sqlite_wrapper
{

class Statement;

/** A whole row: every declared column after `id`, in declaration order. */
class Record
{
public:
    virtual ~Record() = default;
    virtual int getId() const = 0;
    virtual void setId (int id) = 0;
    /** Binds every declared column in order; false abandons the write. */
    virtual bool bind (Statement& statement) = 0;
    /** Reads every declared column in order, starting at column 1. */
    virtual void read (Statement& statement) = 0;
};

/** One column of one row. */
class UpdateRecord
{
public:
    virtual ~UpdateRecord() = default;
    virtual int getId() const = 0;
    virtual juce::String getColumnName() const = 0;
    /** Binds the one value; false abandons the write. */
    virtual bool bind (Statement& statement) = 0;
};

/** Several columns of one row. */
class UpdateSeveralColumnsRecord
{
public:
    virtual ~UpdateSeveralColumnsRecord() = default;
    virtual int getId() const = 0;
    /** Adds the names of the columns to write to the list. */
    virtual void getColumnNames (juce::StringArray& names) const = 0;
    /** Binds one value per name, in the order of the names; false abandons the write. */
    virtual bool bind (Statement& statement) = 0;
};

} // namespace sqlite_wrapper
