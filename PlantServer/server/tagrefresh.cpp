#include "tagrefresh.h"

#include "coreapp.h"

#include <cmath>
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

TagRefresh::Result TagRefresh::process(pEtiketDef_t &tag, const pEtiketItem_t &slot, qint64 nowMs,
                                       bool logDisconnections)
{
    Result r;
    if (!(slot.Type & UpdatedBit))
        return r; // no driver has written it yet
    CoreApp::get_etiket_value(&r.value, tag.VariableType, reinterpret_cast<const uchar *>(slot.buffer));
    if (!r.value.isValid())
        return r; // a type the decoder does not know: nothing to show or log
    r.processed = true;
    r.stale = slot.Type & StaleBit;
    r.display = displayText(r.value, r.stale);
    r.changed = r.display != tag.ValueString;
    r.checkAlarm = r.changed && !r.stale;
    if (tag.InitialProcess) {
        tag.InitialProcess = false;
        r.initInsert = true;
    }

    if (tag.LoggingFreq == 0)
        tag.LoggingMethod = 2;
    const double value = r.value.toDouble();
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
        r.upsertLct = !r.display.contains(QLatin1String("dced")) && !tag.ValueString.contains(QLatin1String("dced"));
    }
    tag.ValueString = r.display;
    return r;
}

} // namespace plantserver
