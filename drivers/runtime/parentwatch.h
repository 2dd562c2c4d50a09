#ifndef PARENTWATCH_H
#define PARENTWATCH_H

// Makes the driver end (SIGTERM) when the process that started it, its
// server, is gone, so a killed server leaves no driver polling its device
// beside the next server's. Started through a detaching intermediate (its
// own session leader, which exits at once) there is no server to follow and
// nothing is armed. Returns false when the parent was already gone and the
// driver should end now.
bool endWithParent();

#endif
