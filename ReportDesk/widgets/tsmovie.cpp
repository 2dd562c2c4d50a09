/*
 * Re-emits QMovie's frameChanged(int) as an argument-free frameChanged() for slots taking nothing.
 */
#include "tsmovie.h"

TsMovie::TsMovie(const QString &fileName, const QByteArray &format, QObject *parent)
    : QMovie(fileName, format, parent)
{
    connect(this, QOverload<int>::of(&QMovie::frameChanged), this, &TsMovie::convertFrameChanged);
}

void TsMovie::convertFrameChanged(int)
{
    emit frameChanged();
}
