#ifndef PRINTOUT_H
#define PRINTOUT_H

#include <QString>

// A driver's trace line: the text and a line feed, in the local 8-bit encoding,
// on standard output exactly as given (never used as a format). Lines are
// buffered and flushed by the event loop shortly after, so a driver that traces
// every value does not pay one write per line.
void printOut(const QString &text);
// Whole lines already formatted (each ending in a line feed), written as they
// are: a hot path formats a block's lines into one buffer and hands it over once.
void printOutLines(const char *bytes, int size);

// Writes out what printOut and the buffered debug output hold.
void printOutFlush();

// Qt's debug stream to standard error, in its usual format, but buffered and
// flushed with the trace lines instead of one write per message: a driver
// that traces every received object stays cheap with debug output on.
// Critical messages are written at once, fatal ones before the abort.
void bufferDebugOutput();

// Whole debug lines already formatted, for a hot path: written into the
// buffered debug stream as they are. False (nothing written) when Qt's own
// handler or a message pattern is in use, so the caller goes through qDebug.
bool debugOutLines(const char *bytes, int size);

#endif
