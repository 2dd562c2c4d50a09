/*
 * Decodes a trend reply into rows per tag by reading a leading margin and then a series of tag
 * blocks from one QDataStream. Rows are collected in a local table and copied into the caller's
 * logs only after every block has parsed, so any failure leaves both logs and margin untouched.
 */
#include "trendreply.h"

#include "tagidcheck.h"

#include <QDataStream>

#include <cmath>

namespace station {

bool TrendReply::parse(const QByteArray &bytes, QHash<int, QList<TagLog>> &logs, double *margin, QString *why)
{
    QDataStream in(bytes);
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    double first = 0;
    in >> first;
    if (in.status() != QDataStream::Ok)
        return fail(QStringLiteral("reply of %1 bytes has no header").arg(bytes.size()));
    // the margin widens every later request of the chart
    if (!std::isfinite(first) || first < 0)
        return fail(QStringLiteral("reply has a margin of %1 s").arg(first));

    QHash<int, QList<TagLog>> read;
    while (!in.atEnd()) {
        qint32 tagId = 0;
        qint32 count = 0;
        in >> tagId >> count;
        if (in.status() != QDataStream::Ok)
            return fail(QStringLiteral("reply cut inside a block header"));
        // Example: the reply is 100 bytes and the stream is at 20 after a block header, so left is
        // 80. A count of 4 needs 96 bytes and is refused before anything is reserved.
        const qint64 left = bytes.size() - in.device()->pos();
        if (count < 0 || qint64(count) * RowBytes > left)
            return fail(QStringLiteral("tag %1 announces %2 rows, %3 bytes left").arg(tagId).arg(count).arg(left));
        if (!TagIdCheck::isValidTagId(tagId)) {
            // Skipping consumes the block's bytes so the next block header lines up. Its size is
            // safe because count was already bounded by left.
            in.skipRawData(count * RowBytes);
            continue;
        }
        QList<TagLog> rows;
        rows.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            TagLog row;
            qint32 logId = 0;
            qint32 rowTag = 0;
            in >> logId >> rowTag >> row.data_value >> row.logtime;
            row.taglog_id = logId;
            row.tag_id = rowTag;
            rows.append(row);
        }
        // Status is checked once after the loop. A short read leaves the stream in a failed state,
        // so the whole block is rejected rather than a partial list being kept.
        if (in.status() != QDataStream::Ok)
            return fail(QStringLiteral("reply cut inside a row of tag %1").arg(tagId));
        read.insert(tagId, rows);
    }
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        logs.insert(it.key(), it.value());
    if (margin)
        *margin = first;
    return true;
}

} // namespace station
