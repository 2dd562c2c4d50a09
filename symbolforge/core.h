#ifndef SYMBOLFORGE_CORE_H
#define SYMBOLFORGE_CORE_H

#include <QString>

namespace symbolforge {

// The program-wide folders; never instantiated.
class Core
{
public:
    Core() = delete;

    // Folder of the listed component files, ending in "/".
    static QString componentDir;
    // Folder of the last image file chosen; for this run only.
    static QString lastVisitedDir;
};

} // namespace symbolforge

#endif // SYMBOLFORGE_CORE_H
