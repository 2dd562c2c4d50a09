#include "tagrefresh.h"

#include "coreapp.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace plantserver {

QString TagRefresh::displayText(const QVariant &value, bool stale)
{
    if (stale)
        return value.toString() + QStringLiteral(" dced");
    return QString::number(value.toDouble(), 'f', 6);
}

QString TagRefresh::monitorValueText(const QString &display, bool stale)
{
    if (stale)
        return display;
    QString text = QString::number(double(display.toFloat()), 'f', 10);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString TagRefresh::monitorText(const pEtiketItem_t &slot)
{
    QVariant value;
    CoreApp::get_etiket_value(&value, slot.Type, reinterpret_cast<const uchar *>(slot.buffer));
    const bool stale = slot.Type & StaleBit;
    return monitorValueText(displayText(value, stale), stale);
}

TagRefresh::Result TagRefresh::process(pEtiketDef_t &tag, Seen &seen, const pEtiketItem_t &slot, qint64 nowMs,
                                       bool logDisconnections)
{
    Result r;
    if (!(slot.Type & UpdatedBit))
        return r; // no driver has written it yet
    quint64 bits;
    std::memcpy(&bits, slot.buffer, sizeof bits);
    const bool stale = slot.Type & StaleBit;
    r.changed = !seen.valid || bits != seen.bits || stale != seen.stale;
    if (r.changed) {
        CoreApp::get_etiket_value(&r.value, slot.Type, reinterpret_cast<const uchar *>(slot.buffer));
        if (!r.value.isValid())
            return r; // a type the decoder does not know: nothing to show or log
        r.number = r.value.toDouble();
    } else {
        r.number = seen.number;
    }
    r.processed = true;
    r.stale = stale;
    r.checkAlarm = r.changed && !r.stale;
    if (tag.InitialProcess) {
        tag.InitialProcess = false;
        r.initInsert = true;
    }

    if (tag.LoggingFreq == 0)
        tag.LoggingMethod = 2;
    const double value = r.number;
    const double diff = std::fabs(tag.LastLogValue - value);
    bool log = false;
    if (tag.IsLogging && slot.RxCount != 0) {
        if (tag.LoggingFreq == 0 && r.changed) {
            log = true;
        } else {
            switch (tag.LoggingMethod) {
            case 0: // every LoggingFreq seconds
                log = nowMs > tag.LastLogTime + qint64(1000 * tag.LoggingFreq);
                break;
            case 1: // a move of more than LoggingFreq percent of the last logged value
                log = diff > tag.LastLogValue * tag.LoggingFreq * 0.01;
                break;
            case 2: // a move of more than LoggingFreq
                log = diff > tag.LoggingFreq;
                break;
            default: // no rule of its own: the forced row below only
                break;
            }
        }
        // after a disconnection row no difference to it is ever past a band:
        // the first valid value ends the gap whatever the rule
        if (!log && !r.stale && std::isnan(tag.LastLogValue))
            log = true;
        if (!log)
            log = tag.LastLogTime + ForcedLogIntervalMs < nowMs;
    }
    if (log) {
        r.log = true;
        r.logValue = r.stale && logDisconnections ? std::numeric_limits<double>::quiet_NaN() : value;
        tag.LastLogTime = nowMs;
        tag.LastLogValue = r.logValue;
        // neither end of a disconnection goes into the last-change table
        r.upsertLct = !r.stale && !(seen.valid && seen.stale);
    }
    seen.bits = bits;
    seen.number = value;
    seen.stale = stale;
    seen.valid = true;
    return r;
}

} // namespace plantserver
