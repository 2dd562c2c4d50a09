/*
 * Keeps a replaceable time source for all animations and cross-fades a start and an end picture
 * into a reused scratch image before drawing it.
 */
#include "animation.h"

#include <QPainter>

namespace {
QTime (*animationClock)() = &QTime::currentTime;
}

QTime Animation::currentTime()
{
    return animationClock();
}

void Animation::setClock(QTime (*clock)())
{
    // A null clock restores the real time of day.
    animationClock = clock ? clock : &QTime::currentTime;
}

void Animation::paint(QPainter *, const QStyleOption *)
{
}

void Animation::drawBlendedImage(QPainter *painter, QRect rect, float alpha)
{
    if (m_secondaryImage.isNull() || m_primaryImage.isNull())
        return;
    // The scratch image is copied from the end picture once; later calls overwrite its pixels in
    // place.
    if (m_tempImage.isNull())
        m_tempImage = m_secondaryImage;

    // Alpha becomes a weight out of 256. For alpha 0.25, a = 64 and ia = 192, so a channel fading
    // from 200 toward 0 comes out as (200*192+0*64)>>8 = 150.
    const int a = qRound(alpha * 256);
    const int ia = 256 - a;
    const int sw = m_primaryImage.width();
    const int sh = m_primaryImage.height();
    const int bpl = m_primaryImage.bytesPerLine();
    // Same size and format by construction; anything else is drawn unblended.
    if (m_primaryImage.depth() == 32 && m_secondaryImage.size() == m_primaryImage.size()
        && m_secondaryImage.bytesPerLine() == bpl && m_tempImage.bytesPerLine() == bpl) {
        const uchar *startData = m_primaryImage.constBits();
        const uchar *endData = m_secondaryImage.constBits();
        uchar *resultData = m_tempImage.bits();
        for (int sy = 0; sy < sh; ++sy) {
            const quint32 *start = reinterpret_cast<const quint32 *>(startData);
            const quint32 *end = reinterpret_cast<const quint32 *>(endData);
            quint32 *result = reinterpret_cast<quint32 *>(resultData);
            for (int sx = 0; sx < sw; ++sx) {
                const quint32 bp = start[sx];
                const quint32 fp = end[sx];
                result[sx] = qRgba((qRed(bp) * ia + qRed(fp) * a) >> 8,
                                   (qGreen(bp) * ia + qGreen(fp) * a) >> 8,
                                   (qBlue(bp) * ia + qBlue(fp) * a) >> 8,
                                   (qAlpha(bp) * ia + qAlpha(fp) * a) >> 8);
            }
            // Rows advance by bytes per line rather than width times four, so any padding at the
            // end of a row is stepped over.
            startData += bpl;
            endData += bpl;
            resultData += bpl;
        }
    }
    // When the size or format check fails, the scratch image still holds the copied end picture or
    // an earlier blend, and that is drawn.
    painter->drawImage(rect, m_tempImage);
}
