#ifndef PLANTSERVER_TAGREFRESH_H
#define PLANTSERVER_TAGREFRESH_H

#include "definitions.h"

#include <QString>
#include <QVariant>

namespace plantserver {

// What one read of a tag's mirror slot means for the tag: its display text,
// whether alarms see it, whether it goes into the tag log and the last-change
// table. Updates the tag's own refresh fields (ValueString, LastLogTime,
// LastLogValue, InitialProcess, LoggingMethod).
class TagRefresh
{
public:
    // Slot status bits the drivers set.
    static constexpr quint32 UpdatedBit = 1u << 30;
    static constexpr quint32 StaleBit = 1u << 31;
    // Every logged tag gets a row at least this often.
    static constexpr qint64 ForcedLogIntervalMs = 3300000;

    struct Result
    {
        bool processed = false;  // the slot carried a value
        bool stale = false;
        bool changed = false;
        QString display;         // text shown for the read
        QVariant value;          // the decoded value
        bool checkAlarm = false; // hand the slot to alarm evaluation
        bool initInsert = false; // first read: seed the last-change table
        bool log = false;        // one tag log row with logValue
        double logValue = 0;
        bool upsertLct = false;  // the logged row also updates the last-change table
    };

    static Result process(pEtiketDef_t &tag, const pEtiketItem_t &slot, qint64 nowMs, bool logDisconnections);

    // The display text of a decoded value: "%value dced" when stale, else the
    // value with six decimals.
    static QString displayText(const QVariant &value, bool stale);
    // The tag monitor's value cell: the display text through a float, at most
    // ten decimals without trailing zeros (3, 12.5, 0.1000000015).
    static QString monitorValueText(const QString &display, bool stale);
};

} // namespace plantserver

#endif
