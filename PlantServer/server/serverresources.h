#ifndef PLANTSERVER_SERVERRESOURCES_H
#define PLANTSERVER_SERVERRESOURCES_H

namespace plantserver {

// Registers the window's images and style sheets (":/images", ":/styles").
// The window lives in a static library, whose resources are not registered
// by themselves; every page calls this before it loads an image.
void initServerResources();

} // namespace plantserver

#endif
