#ifndef BLOCKLOADDATA_H
#define BLOCKLOADDATA_H

#include <QString>

// A diagram block as loaded from a file.
class BlockLoadData_t
{
public:
    BlockLoadData_t() = default;

    void init();

    char *blockData = nullptr; // not owned
    QString macroText;
    QString cusBlokName;
    QString shrtBlokName;
    QString bNotes;
    QString llText;
    QString bpLibName;
    int localBno = 0;
    int blockCategory = 0;
    int xPos = 0;
    int yPos = 0;
    void *itemAdr = nullptr;
    bool m_init = false;
};

#endif // BLOCKLOADDATA_H
