#pragma once
#include "data/rowbatches.h"
#include "data/storedcodes.h"

// For the life of the object, many-row writes go in batches of 3 rows, two batches under
// one savepoint, and code lookups name 3 codes a statement: a test crosses each of those
// bounds with a handful of rows instead of the program's hundreds and thousands. The
// program's sizes come back at the end.
struct SmallBatches {
    static constexpr int Rows = 3;
    static constexpr int SavepointRows = 2 * Rows;
    static constexpr int KeyChunk = 3;
    SmallBatches()
    {
        RowBatches::setSizesForTests(Rows, SavepointRows);
        StoredCodes::setKeyChunkForTests(KeyChunk);
    }
    ~SmallBatches()
    {
        RowBatches::setSizesForTests(RowBatches::Rows, RowBatches::SavepointRows);
        StoredCodes::setKeyChunkForTests(StoredCodes::KeyChunk);
    }
    SmallBatches(const SmallBatches &) = delete;
    SmallBatches &operator=(const SmallBatches &) = delete;
};
