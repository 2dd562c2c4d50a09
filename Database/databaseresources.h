#ifndef DATABASERESOURCES_H
#define DATABASERESOURCES_H

// Registers the SQL scripts compiled into this static library (":/files/scripts/...").
// ProjectDatabase calls it itself; other users of the scripts call it first.
void initDatabaseResources();

#endif
