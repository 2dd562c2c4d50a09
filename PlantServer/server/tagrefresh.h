#ifndef PLANTSERVER_TAGREFRESH_H
#define PLANTSERVER_TAGREFRESH_H

#include "definitions.h"

#include <QString>
#include <QVariant>

namespace plantserver {

// What one read of a tag's mirror slot means for the tag: whether it changed,
// whether alarms see it, whether it goes into the tag log and the last-change
// table. A change is found from the slot's value bytes and stale bit against
// the last read (Seen); the value is decoded only when it changed. Updates the
// tag's own refresh fields (LastLogTime, LastLogValue, InitialProcess,
// LoggingMethod) and the Seen record.
class TagRefresh
{
public:
    // Slot status bits the drivers set.
    static constexpr quint32 UpdatedBit = 1u << 30;
    static constexpr quint32 StaleBit = 1u << 31;
    // Every logged tag gets a row at least this often.
    static constexpr qint64 ForcedLogIntervalMs = 3300000;

    // The last processed read of a tag.
    struct Seen
    {
        quint64 bits = 0;   // the slot's value bytes
        double number = 0;  // their decoded value
        bool stale = false;
        bool valid = false; // a read of a known type was processed
    };

    struct Result
    {
        bool processed = false;  // the slot carried a value
        bool stale = false;
        bool changed = false;    // value bytes or stale bit differ from the last read
        QVariant value;          // the decoded value; set when changed
        double number = 0;       // the value as a number
        bool checkAlarm = false; // hand the slot to alarm evaluation
        bool initInsert = false; // first read: seed the last-change table
        bool log = false;        // one tag log row with logValue
        double logValue = 0;
        bool upsertLct = false;  // the logged row also updates the last-change table
    };

    static Result process(pEtiketDef_t &tag, Seen &seen, const pEtiketItem_t &slot, qint64 nowMs,
                          bool logDisconnections);

    // The display text of a decoded value: "%value dced" when stale, else the
    // value with six decimals.
    static QString displayText(const QVariant &value, bool stale);
    // The tag monitor's value cell: the display text through a float, at most
    // ten decimals without trailing zeros (3, 12.5, 0.1000000015).
    static QString monitorValueText(const QString &display, bool stale);
    // The monitor's value cell of a slot (decoded here: for shown rows only).
    static QString monitorText(const pEtiketItem_t &slot);
};

} // namespace plantserver

#endif
