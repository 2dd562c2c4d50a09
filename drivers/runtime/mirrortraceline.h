#ifndef MIRRORTRACELINE_H
#define MIRRORTRACELINE_H

// The trace line a driver prints for every value it writes into the tag
// mirror ("<prefix>Etiket[<id>]:   RX: <rx> len:<len>, data: <4 hex octets>"
// and a line feed). Printed once per value, so formatted by hand into a
// caller's buffer: no string objects and no format parsing.
namespace MirrorTraceLine {

// Room for the longest line with a prefix of up to 40 characters.
constexpr int Capacity = 128;

// Writes the line into `line` (at least Capacity chars) and returns its length.
int format(char *line, const char *prefix, unsigned long id, unsigned long rx, int len, const char *data);

} // namespace MirrorTraceLine

#endif
