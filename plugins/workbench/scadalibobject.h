#ifndef SCADALIBOBJECT_H
#define SCADALIBOBJECT_H

#include <QString>
#include <QStringList>

// One object of the object library.
struct ScadaLibObject
{
    QString name;
    QString category;
    int uid = 0;
    int rtuId = 0;
    int registerId = 0;
    int objectType = 0;
    QStringList images; // "images/" + file name, relative to the object's library folder
    int width = 0;
    int height = 0;
    float mVal = 0;
    float aVal = 0;
    int lofX = 0;
    int lofY = 0;
    bool isUserObject = false;
};

#endif
