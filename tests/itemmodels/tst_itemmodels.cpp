/*
 * Exercises the tag, channel, alarm and user item models, first built in memory and then loaded
 * from a project database in each dialect. The in-memory tests build records with the small
 * channel, tag and alarm builders, feed them to a TagChannelItemModel, and check cell texts,
 * icons, colours and edit flags. Look-ups are checked by checkLookups, which compares every getter
 * with a plain row scan (scanTop, scanTopText, scanChild), before and after the models are
 * changed. The database tests seed rows through db.outside, run the ProjectDatabase init loaders,
 * and read the resulting models back. LogCapture collects log lines so their counts can be
 * asserted.
 */
#include <QApplication>
#include <QtTest>

#include "projectdbfixture.h"
#include "sqlquerymodel.h"
#include "tagchannelitemmodel.h"
#include "usermodel.h"

using testsupport::addDialects;
using testsupport::LogCapture;

namespace {

// Fills only id, name, protocol and enabled; the protocol int is cast to Protocol_Type, so rows
// can pass plain numbers such as 12 or 13.
pKanalDef_t channel(int id, const QString &name, int protocol = 0, bool enabled = true)
{
    pKanalDef_t c;
    c.Id = id;
    c.Name = name;
    c.ProtokolType = static_cast<Protocol_Type>(protocol);
    c.Enabled = enabled;
    return c;
}

// An empty name becomes "T<id>", so tag(40, 3) is named "T40"; the explicit "-1" name is used for
// the placeholder tag.
pEtiketDef_t tag(int id, int channelId, const QString &name = QString())
{
    pEtiketDef_t t;
    t.Id = id;
    t.Kanal_Id = channelId;
    t.Name = name.isEmpty() ? QStringLiteral("T%1").arg(id) : name;
    return t;
}

// Name and description follow the id, so alarm(8, ...) yields "A8" and "desc 8", which the name
// look-ups rely on.
pAlarmItem_t alarm(int id, const QString &cls, const QList<int> &subs = {})
{
    pAlarmItem_t a;
    a.Id = id;
    a.alarm_name = QStringLiteral("A%1").arg(id);
    a.alarm_desc = QStringLiteral("desc %1").arg(id);
    a.alarm_class = cls;
    a.subscribers = subs;
    return a;
}

// Renders at a fixed 16x16 and converts to ARGB32 so two icons compare pixel for pixel whatever
// their source format; a null icon gives a null image.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QString text(const QStandardItem *item)
{
    // A missing item reads as "<null>", so a QCOMPARE on an absent cell fails with readable text
    // instead of dereferencing null.
    return item ? item->text() : QStringLiteral("<null>");
}

bool editable(const QStandardItem *item)
{
    // A null item counts as not editable.
    return item && (item->flags() & Qt::ItemIsEditable);
}

// Each top-level row becomes "text:childCount", e.g. a class "Pump" holding two alarms gives
// "Pump:2"; every row must have a column-0 item.
QStringList classRows(const QStandardItemModel *m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->item(r, 0)->text() + QLatin1Char(':') + QString::number(m->item(r, 0)->rowCount());
    return out;
}


// The look-ups as a plain scan of the rows finds them: the reference the
// index must agree with.
int scanTop(const QStandardItemModel *m, int id)
{
    // Compares the column-0 text read as an int, so a row "010" matches id 10; the first row in
    // order wins and -1 means none.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->item(r, 0) && m->item(r, 0)->text().toInt() == id)
            return r;
    return -1;
}

// Exact text match, unlike scanTop: "010" does not match "10".
int scanTopText(const QStandardItemModel *m, int column, const QString &text)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->item(r, column) && m->item(r, column)->text() == text)
            return r;
    return -1;
}

// Walks the children of each top-level row in row order and returns the column-0 child of the
// first matching row, not the matched cell; nullptr when nothing matches.
const QStandardItem *scanChild(const QStandardItemModel *m, int column, const QVariant &key)
{
    for (int r = 0; r < m->rowCount(); ++r) {
        const QStandardItem *top = m->item(r, 0);
        for (int c = 0; top && c < top->rowCount(); ++c) {
            const QStandardItem *cell = top->child(c, column);
            // Int keys (the ids) are compared numerically on the display data; any other key (the
            // names) is compared as text.
            if (cell && (key.type() == QVariant::Int ? cell->data(Qt::DisplayRole).toInt() == key.toInt()
                                                     : cell->text() == key.toString()))
                return top->child(c, 0);
        }
    }
    return nullptr;
}

// Checks every look-up against the scan; the rows found, as one line.
void checkLookups(const TagChannelItemModel &m, QString *found)
{
    QStringList out;
    const QStandardItemModel *ch = m.getChModel();
    const QStandardItemModel *tags = m.getTagModel();
    // Covers the placeholder id -1, ids the fixture repeats (2, 10, 7), the alarm-only id 12, and
    // ids no row has, such as 0 and 99.
    for (int id : {-1, 0, 2, 3, 7, 10, 11, 12, 99}) {
        const int chRow = scanTop(ch, id);
        const int tagRow = scanTop(tags, id);
        const int tagTextRow = scanTopText(tags, 0, QString::number(id));
        const int chTextRow = scanTopText(ch, 0, QString::number(id));
        // Compared by pointer, so the look-up must return the very cell of the first scanned row,
        // column 1, not an equal one.
        QVERIFY2(m.getChannelModelItem(id, 1) == (chRow < 0 ? nullptr : ch->item(chRow, 1)), "channel by id");
        QVERIFY2(m.getTagModelItem(id, 1) == (tagRow < 0 ? nullptr : tags->item(tagRow, 1)), "tag by id");
        const QStandardItem *child = scanChild(ch, 0, id);
        QVERIFY2(m.getChannelModelItemTag(id, 0) == child, "tag under its channel by id");
        QVERIFY2(m.getAlarmModelItem(id, 0) == scanChild(m.getAlarmModel(), 0, id), "alarm by id");
        QVERIFY2(m.getClassModelItemAlarm(id, 0) == scanChild(m.getAlarmsOfUserModel(), 0, id), "user alarm by id");
        // With no row whose id text matches, getTagIndexWithID falls back to the row whose id text
        // is "-1"; e.g. id 77 gives row 0 in lookupsAndRemovals.
        QCOMPARE(m.getTagIndexWithID(id), tagTextRow >= 0 ? tagTextRow : scanTopText(tags, 0, QStringLiteral("-1")));
        QCOMPARE(m.getTagNameWithID(id), tagTextRow >= 0 ? tags->item(tagTextRow, 1)->text() : QStringLiteral("None"));
        QCOMPARE(m.getChannelNameWithID(id), chTextRow >= 0 ? ch->item(chTextRow, 1)->text() : QStringLiteral("None"));
        // Each entry reads "id:channelRow/tagRow/tagTextRow"; tagRow and tagTextRow differ exactly
        // where a row like "010" matches by number but not by text.
        out << QStringLiteral("%1:%2/%3/%4").arg(id).arg(chRow).arg(tagRow).arg(tagTextRow);
    }
    // "A" and "B" are channel names, "B" repeated; "T10" is a tag name, "X" the name of the
    // hand-inserted tag row, "A7" an alarm name, "nobody" matches nothing.
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("T10"), QStringLiteral("X"),
                                QStringLiteral("A7"), QStringLiteral("nobody")}) {
        const int chRow = scanTopText(ch, 1, name);
        const int tagRow = scanTopText(tags, 1, name);
        // The expected id is the column-0 text of the first row whose column-1 text equals the
        // name, read as an int, or -1.
        QCOMPARE(m.getChannelIDWithName(name), chRow < 0 ? -1 : ch->item(chRow, 0)->text().toInt());
        QCOMPARE(m.getTagIDWithName(name), tagRow < 0 ? -1 : tags->item(tagRow, 0)->text().toInt());
        const QStandardItem *alarmItem = scanChild(m.getAlarmModel(), 1, name);
        QCOMPARE(m.getAlarmIDWithName(name), alarmItem ? alarmItem->text().toInt() : -1);
    }
    *found = out.join(QLatin1Char(' '));
}

} // namespace

// The database slots each have a _data function calling addDialects, so each such test runs once
// per dialect row.
class tst_ItemModels : public QObject
{
    Q_OBJECT

private slots:
    // the holder on its own
    void channelCells_data();
    void channelCells();
    void tagRows();
    void tagWithoutChannel();
    void alarmTreesAndLogs();
    void lookupsAndRemovals();
    void indexFollowsTheModels_data();
    void indexFollowsTheModels();
    void clearing();
    void bulkLoadPauses();
    void userModel();

    // loaders and subscriptions on real databases
    void freshDatabase_data() { addDialects(); }
    void freshDatabase();
    void loadedValues_data() { addDialects(); }
    void loadedValues();
    void queuedCallDuringLoad_data() { addDialects(); }
    void queuedCallDuringLoad();
    void subscriptions_data() { addDialects(); }
    void subscriptions();
    void usersFromDatabase_data() { addDialects(); }
    void usersFromDatabase();
    void queryModels_data() { addDialects(); }
    void queryModels();
};

// Protocols 12 and 13 get their own icons and 0 and 5 share one; the background follows only the
// enabled flag, green when enabled and grey when not.
void tst_ItemModels::channelCells_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("background");

    QTest::newRow("script") << 12 << true << ":/tageditor/images/script-icon.png" << "#c6fbc6";
    QTest::newRow("database") << 13 << false << ":/tageditor/images/database-icon.png" << "#d3d3d3";
    QTest::newRow("modbus") << 0 << true << ":/tageditor/images/satDish3.png" << "#c6fbc6";
    QTest::newRow("iec104") << 5 << false << ":/tageditor/images/satDish3.png" << "#d3d3d3";
}

void tst_ItemModels::channelCells()
{
    QFETCH(int, protocol);
    QFETCH(bool, enabled);
    QFETCH(QString, icon);
    QFETCH(QString, background);

    TagChannelItemModel m;
    pKanalDef_t c = channel(7, QStringLiteral("Line 1"), protocol, enabled);
    c.Paritybit = Parity_Even;
    // Parity_Even is set so the parity column can be checked as the enum's integer text.
    m.addChannel(c);
    QStandardItemModel *ch = m.getChModel();
    QCOMPARE(ch->rowCount(), 1);
    // Every channel row is 22 columns wide.
    QCOMPARE(ch->columnCount(), 22);
    QStandardItem *name = ch->item(0, ChIndex_Name);
    // Guards against a missing resource: two null images would compare equal and let the icon
    // check pass for nothing.
    QVERIFY(!iconImage(QIcon(icon)).isNull());
    QCOMPARE(iconImage(name->icon()), iconImage(QIcon(icon)));
    QCOMPARE(name->toolTip(), QStringLiteral("ChID: 7"));
    // Columns 0 and 1 carry the enabled colour and are read-only, while column 2 is editable.
    for (int col : {0, 1}) {
        QCOMPARE(ch->item(0, col)->background().color(), QColor(background));
        QVERIFY(!editable(ch->item(0, col)));
    }
    QVERIFY(editable(ch->item(0, 2)));
    QCOMPARE(ch->item(0, ChIndex_ProtocolType)->text(), QString::number(protocol));
    QCOMPARE(ch->item(0, ChIndex_Parity)->text(), QString::number(int(Parity_Even)));
    QCOMPARE(ch->item(0, ChIndex_Enabled)->text(), enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

void tst_ItemModels::tagRows()
{
    TagChannelItemModel m;
    m.addChannel(channel(3, QStringLiteral("Boiler")));
    pEtiketDef_t t = tag(40, 3);
    // A stale channel name: addTag takes the record by reference and overwrites it with the name
    // of channel 3.
    t.KanalName = QStringLiteral("stale");
    // Negative values land differently: the child row shows -1 and -2 as 255 and 254, as an
    // unsigned 8-bit value would, while the flat row keeps the signed text.
    t.TagType = -1;
    t.SchedulerIndex = -2;
    // 1/3 prints with six significant digits as "0.333333", while the minimum qint64 is printed in
    // full, without loss.
    t.LoggingFreq = 1.0 / 3.0;
    t.ReadRight1 = std::numeric_limits<qint64>::min();
    t.Enabled = false;
    m.addTag(t);
    QCOMPARE(t.KanalName, QStringLiteral("Boiler")); // written back into the caller's record

    QStandardItem *parent = m.getChModel()->item(0, 0);
    QCOMPARE(parent->rowCount(), 1);
    QStandardItem *flatName = m.getTagModel()->item(0, TgIndex_Name);
    const auto childCell = [&](int col) { return parent->child(0, col); };
    const auto flatCell = [&](int col) { return m.getTagModel()->item(0, col); };

    QCOMPARE(text(childCell(TgIndex_ChName)), QStringLiteral("Boiler"));
    QCOMPARE(text(flatCell(TgIndex_ChName)), QStringLiteral("Boiler"));
    QCOMPARE(text(childCell(TgIndex_TagType)), QStringLiteral("255"));
    QCOMPARE(text(flatCell(TgIndex_TagType)), QStringLiteral("-1"));
    QCOMPARE(text(childCell(TgIndex_ScheduleIndex)), QStringLiteral("254"));
    QCOMPARE(text(flatCell(TgIndex_ScheduleIndex)), QStringLiteral("-2"));
    QCOMPARE(text(flatCell(TgIndex_LoggingFreq)), QStringLiteral("0.333333"));
    QCOMPARE(text(flatCell(TgIndex_ReadRight1)), QStringLiteral("-9223372036854775808"));
    QCOMPARE(text(flatCell(TgIndex_Enabled)), QStringLiteral("0"));
    // description: editable under the channel, read-only in the flat list
    QVERIFY(editable(childCell(TgIndex_Description)));
    QVERIFY(!editable(flatCell(TgIndex_Description)));
    QVERIFY(!editable(childCell(TgIndex_Id)) && !editable(flatCell(TgIndex_Name)));
    // A disabled tag gets the tag-disabled icon on its child name cell; the flat name cell has no
    // icon.
    QCOMPARE(iconImage(childCell(TgIndex_Name)->icon()), iconImage(QIcon(":/tageditor/images/tag-disabled.png")));
    QVERIFY(flatName->icon().isNull());

    // a cell update reaches both rows; a tag that one model lacks is skipped there
    m.addToTagModel(tag(41, 3));
    // Tag 41 went only into the flat model through addToTagModel, so its update touches only the
    // flat row and channel 3 still has one child.
    m.updateTagData(40, TgIndex_Macro, QStringLiteral("m"));
    m.updateTagData(41, TgIndex_Macro, QStringLiteral("n"));
    QCOMPARE(text(childCell(TgIndex_Macro)), QStringLiteral("m"));
    QCOMPARE(text(flatCell(TgIndex_Macro)), QStringLiteral("m"));
    QCOMPARE(text(m.getTagModelItem(41, TgIndex_Macro)), QStringLiteral("n"));
    QCOMPARE(parent->rowCount(), 1);
}

void tst_ItemModels::tagWithoutChannel()
{
    TagChannelItemModel m;
    m.addChannel(channel(1, QStringLiteral("c1")));
    // Created before addTag so the warning about the unknown channel is captured.
    LogCapture log;
    pEtiketDef_t t = tag(9, 55);
    // Channel 55 does not exist: no child row is made, the flat row still is, KanalName becomes
    // "None" and one log line names the channel.
    m.addTag(t);
    QCOMPARE(m.getChModel()->item(0, 0)->rowCount(), 0);
    QCOMPARE(m.getTagModel()->rowCount(), 1);
    QCOMPARE(t.KanalName, QStringLiteral("None"));
    QCOMPARE(log.countContaining(QStringLiteral("channel 55")), 1);
}

void tst_ItemModels::alarmTreesAndLogs()
{
    TagChannelItemModel m;
    // Classes are grouped by exact, case-sensitive text in order of first arrival: "Pump" and
    // "pump" are separate rows and an empty class gets its own row. The false argument targets the
    // main tree; true targets the user tree, as the clearing test shows.
    m.addAlarm(alarm(1, QStringLiteral("Pump"), {3, 5}), false);
    m.addAlarm(alarm(2, QStringLiteral("pump")), false);
    m.addAlarm(alarm(3, QStringLiteral("Pump")), false);
    m.addAlarm(alarm(4, QString()), false);
    QCOMPARE(classRows(m.getAlarmModel()), (QStringList{"Pump:2", "pump:1", ":1"}));
    QVERIFY(!editable(m.getAlarmModel()->item(0, 0)));
    QCOMPARE(iconImage(m.getAlarmModel()->item(0, 0)->icon()), iconImage(QIcon(":/tageditor/images/folder.png")));
    // Subscriber lists are written with no spaces, "{3,5}", an empty list as "{}", and a new
    // alarm's current state reads "0".
    QCOMPARE(text(m.getAlarmModelItem(1, AlarmIndex_Subscribers)), QStringLiteral("{3,5}"));
    QCOMPARE(text(m.getAlarmModelItem(2, AlarmIndex_Subscribers)), QStringLiteral("{}"));
    QCOMPARE(text(m.getAlarmModelItem(3, AlarmIndex_CurrentState)), QStringLiteral("0"));

    // the copy into the user tree: text only, every cell editable
    m.addUserAlarm(1);
    // addUserAlarm copies alarm 1 under its class in the user tree; unknown id 99 adds nothing, so
    // only "Pump:1" appears.
    m.addUserAlarm(99);
    QCOMPARE(classRows(m.getAlarmsOfUserModel()), QStringList{"Pump:1"});
    QCOMPARE(text(m.getClassModelItemAlarm(1, AlarmIndex_Subscribers)), QStringLiteral("{3,5}"));
    QVERIFY(editable(m.getClassModelItemAlarm(1, AlarmIndex_ID)));
    // Removing the user alarm leaves its class row behind, now empty.
    m.removeUserAlarm(1);
    QCOMPARE(classRows(m.getAlarmsOfUserModel()), QStringList{"Pump:0"});

    // class rows stay when emptied; only removeAlarmClass takes them
    m.removeAlarm(2);
    // Alarm 2 goes, but its "pump" class row stays with no children.
    QCOMPARE(classRows(m.getAlarmModel()), (QStringList{"Pump:2", "pump:0", ":1"}));
    // removeAlarmClass takes the whole "Pump" row with both alarms; an unknown class leaves the
    // tree as it was.
    m.removeAlarmClass(QStringLiteral("Pump"));
    QCOMPARE(classRows(m.getAlarmModel()), (QStringList{"pump:0", ":1"}));
    m.removeAlarmClass(QStringLiteral("nothing"));
    QCOMPARE(m.getAlarmModel()->rowCount(), 2);

    // Seven columns: the alarm id is kept as Int display data, the acknowledged state shows as
    // "2", the trigger time as its raw integer text, and column 5 reads "-1" with only these four
    // fields set.
    AlarmLog al;
    al.alarmlog_id = 11;
    al.alarm_id = 4;
    al.dataVal = 12.5;
    al.currentState = ALRM_STATE_ACKNOWLEDGED;
    al.trigertime = 1700000000123;
    m.addAlarmLog(al);
    QStandardItemModel *alm = m.getAlarmLogModel();
    QCOMPARE(alm->columnCount(), 7);
    QCOMPARE(alm->item(0, 1)->data(Qt::DisplayRole).type(), QVariant::Int);
    QCOMPARE(alm->item(0, 1)->data(Qt::DisplayRole).toInt(), 4);
    QCOMPARE(alm->item(0, 3)->text(), QStringLiteral("2"));
    QCOMPARE(alm->item(0, 4)->text(), QStringLiteral("1700000000123"));
    QCOMPARE(alm->item(0, 5)->text(), QStringLiteral("-1"));

    // Six columns; 2/3 prints as "0.666667", and column 4 has no item at all rather than an empty
    // one.
    TagLog tl;
    tl.taglog_id = 1;
    tl.tag_id = 40;
    tl.data_value = 2.0 / 3.0;
    tl.logtime = 5;
    m.addTagLog(tl);
    QCOMPARE(m.getTagLogModel()->item(0, 2)->text(), QStringLiteral("0.666667"));
    QCOMPARE(m.getTagLogModel()->columnCount(), 6);
    QVERIFY(!m.getTagLogModel()->item(0, 4));
}

void tst_ItemModels::lookupsAndRemovals()
{
    TagChannelItemModel m;
    // A channel -1 named "None" and a tag -1 named "-1" stand in for the placeholder rows a fresh
    // database gets.
    m.addChannel(channel(-1, QStringLiteral("None")));
    m.addChannel(channel(2, QStringLiteral("Line")));
    pEtiketDef_t placeholder = tag(-1, -1, QStringLiteral("-1"));
    m.addTag(placeholder);
    pEtiketDef_t t5 = tag(5, 2, QStringLiteral("Flow"));
    m.addTag(t5);
    m.addAlarm(alarm(8, QStringLiteral("C")), false);

    // The placeholder tag holds flat row 0 and "Flow" row 1.
    QCOMPARE(m.getTagIndexWithID(5), 1);
    QCOMPARE(m.getTagIndexWithID(77), 0); // falls back to the placeholder row
    QCOMPARE(m.getTagIDWithIndex(1), 5);
    // An index past the last row gives -1.
    QCOMPARE(m.getTagIDWithIndex(9), -1);
    QCOMPARE(m.getTagIDWithName(QStringLiteral("Flow")), 5);
    // Name look-ups are case-sensitive: "flow" finds nothing.
    QCOMPARE(m.getTagIDWithName(QStringLiteral("flow")), -1);
    QCOMPARE(m.getChannelIDWithName(QStringLiteral("Line")), 2);
    QCOMPARE(m.getChannelIDWithName(QStringLiteral("x")), -1);
    QCOMPARE(m.getTagNameWithID(5), QStringLiteral("Flow"));
    // Unknown ids give "None" for tag and channel names but an empty string for alarm names.
    QCOMPARE(m.getTagNameWithID(6), QStringLiteral("None"));
    QCOMPARE(m.getChannelNameWithID(2), QStringLiteral("Line"));
    QCOMPARE(m.getChannelNameWithID(3), QStringLiteral("None"));
    QCOMPARE(m.getAlarmNameWithId(8), QStringLiteral("A8"));
    QCOMPARE(m.getAlarmDescWithId(8), QStringLiteral("desc 8"));
    QCOMPARE(m.getAlarmNameWithId(9), QString());
    QCOMPARE(m.getAlarmIDWithName(QStringLiteral("A8")), 8);
    QCOMPARE(m.getAlarmIDWithName(QStringLiteral("A9")), -1);
    QVERIFY(!m.getChannelModelItem(3, 0));
    QVERIFY(!m.getChannelModelItemTag(6, 0));
    QVERIFY(!m.getTagModelItem(6, 0));
    QVERIFY(!m.getAlarmModelItem(9, 0));
    // Alarm 8 went only to the main tree, so the user-tree look-up finds nothing.
    QVERIFY(!m.getClassModelItemAlarm(8, 0));
    // Returns cells of the child row under the channel, whose channel-name cell holds "Line".
    QCOMPARE(text(m.getChannelModelItemTag(5, TgIndex_ChName)), QStringLiteral("Line"));

    // an absent id removes nothing, the placeholder row included
    m.removeTag(77);
    // Neither removal finds id 77, so both flat rows, the placeholder among them, remain.
    m.removeFromTagModel(77);
    QCOMPARE(m.getTagModel()->rowCount(), 2);
    // removeTag deletes the flat row and the child row under channel 2, which sits in row 1 of the
    // channel model.
    m.removeTag(5);
    QCOMPARE(m.getTagModel()->rowCount(), 1);
    QCOMPARE(m.getChModel()->item(1, 0)->rowCount(), 0);
    // The placeholder tag is still found by its id.
    QCOMPARE(m.getTagNameWithID(-1), QStringLiteral("-1"));

    // a channel goes with its tag rows; the flat list keeps them
    m.removeChannel(-1);
    // Removing channel -1 drops its row and children, yet the flat list keeps the placeholder tag;
    // unknown channel 42 changes nothing.
    QCOMPARE(m.getChModel()->rowCount(), 1);
    QCOMPARE(m.getTagModel()->rowCount(), 1);
    m.removeChannel(42);
    QCOMPARE(m.getChModel()->rowCount(), 1);
}

// Look-ups go through an index; whatever happens to the models (through the
// holder or straight through the standard models, as views and editors do),
// they find what a scan of the rows finds: the first match in row order.
void tst_ItemModels::indexFollowsTheModels_data()
{
    // One data row per change, so each change starts from the same freshly built models.
    QTest::addColumn<QString>("change");
    for (const char *change : {"none", "remove a tag row", "insert a tag row on top", "edit an id cell",
                               "edit a name cell", "sort the tags", "remove a tag", "remove a channel",
                               "append after use", "move a class", "edit a tag under its channel", "clear"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void tst_ItemModels::indexFollowsTheModels()
{
    QFETCH(QString, change);
    TagChannelItemModel m;
    m.addChannel(channel(2, QStringLiteral("A")));
    m.addChannel(channel(3, QStringLiteral("B")));
    // Channel id 2 and name "B" both appear twice, so the index must return the first in row
    // order.
    m.addChannel(channel(2, QStringLiteral("B"))); // a repeated id and a repeated name
    // Pairs are (tag id, channel id): tag 10 sits under channels 3 and 2, and the placeholder tag
    // -1 under channel 3.
    for (const auto &t : {qMakePair(10, 3), qMakePair(11, 2), qMakePair(10, 2), qMakePair(-1, 3)}) {
        pEtiketDef_t tg = tag(t.first, t.second);
        m.addTag(tg);
    }
    // "010" reads as 10 but is not the text "10"
    m.getTagModel()->insertRow(0, {new QStandardItem(QStringLiteral("010")), new QStandardItem(QStringLiteral("X"))});
    // Main tree: class B holds 7; class A holds 12 and another 7. The last call puts a third 7
    // into the user tree under B.
    m.addAlarm(alarm(7, QStringLiteral("B")), false);
    m.addAlarm(alarm(12, QStringLiteral("A")), false);
    m.addAlarm(alarm(7, QStringLiteral("A")), false);
    m.addAlarm(alarm(7, QStringLiteral("B")), true);
    QString before;
    // Records the baseline; on a failure the test stops before changing models that already
    // disagree with the scan.
    checkLookups(m, &before);
    if (QTest::currentTestFailed())
        return;

    QStandardItemModel *tags = m.getTagModel();
    // Several changes go straight through the standard models, bypassing the holder, as views and
    // editors do.
    if (change == QLatin1String("remove a tag row"))
        tags->removeRow(0);
    else if (change == QLatin1String("insert a tag row on top"))
        tags->insertRow(0, {new QStandardItem(QStringLiteral("11")), new QStandardItem(QStringLiteral("T10"))});
    else if (change == QLatin1String("edit an id cell"))
        tags->item(1, 0)->setText(QStringLiteral("12"));
    else if (change == QLatin1String("edit a name cell"))
        m.getChModel()->item(0, 1)->setText(QStringLiteral("B"));
    else if (change == QLatin1String("sort the tags"))
        tags->sort(0, Qt::DescendingOrder);
    else if (change == QLatin1String("remove a tag"))
        m.removeTag(10);
    else if (change == QLatin1String("remove a channel"))
        m.removeChannel(3);
    else if (change == QLatin1String("append after use")) {
        pEtiketDef_t late = tag(12, 2);
        m.addTag(late);
        // Alarm 12 lands under class B, row 0, ahead of class A, so the first match by row order
        // becomes the newer alarm.
        m.addAlarm(alarm(12, QStringLiteral("B")), false); // under an earlier class row than the first 12
    } else if (change == QLatin1String("move a class"))
        m.getAlarmModel()->removeRow(0);
    else if (change == QLatin1String("edit a tag under its channel"))
        m.updateTagData(10, TgIndex_Id, QStringLiteral("99"));
    else if (change == QLatin1String("clear"))
        m.clear();

    QString after;
    checkLookups(m, &after);
    // Only the unchanged case must find the same rows; every other change is checked against the
    // scan alone.
    if (change == QLatin1String("none"))
        QCOMPARE(after, before);
}

void tst_ItemModels::clearing()
{
    TagChannelItemModel m;
    m.addChannel(channel(1, QStringLiteral("c")));
    pEtiketDef_t t = tag(1, 1);
    m.addTag(t);
    m.addAlarm(alarm(1, QStringLiteral("C")), false);
    // This alarm goes to the user tree, which clear must leave in place.
    m.addAlarm(alarm(1, QStringLiteral("C")), true);
    m.addTagLog(TagLog());
    m.addAlarmLog(AlarmLog());
    {
        LogCapture log;
        m.clear();
        // clear writes a fixed log line with surrounding spaces.
        QVERIFY(log.lines().contains(QStringLiteral("  ALARM MODEL CLEAR ")));
    }
    QCOMPARE(m.getChModel()->rowCount() + m.getTagModel()->rowCount() + m.getAlarmModel()->rowCount()
                 + m.getTagLogModel()->rowCount() + m.getAlarmLogModel()->rowCount(),
             0);
    // Channel and tag models lose their columns, while the alarm model keeps its 20.
    QCOMPARE(m.getChModel()->columnCount(), 0);
    QCOMPARE(m.getTagModel()->columnCount(), 0);
    QCOMPARE(m.getAlarmModel()->columnCount(), 20);
    QCOMPARE(m.getAlarmsOfUserModel()->rowCount(), 1); // the user tree is not touched
    // clearAlarmsOfUser empties the user tree but, like the alarm model, keeps its 20 columns.
    m.clearAlarmsOfUser();
    QCOMPARE(m.getAlarmsOfUserModel()->rowCount(), 0);
    QCOMPARE(m.getAlarmsOfUserModel()->columnCount(), 20);

    // rows after a clear get their columns back
    m.addChannel(channel(2, QStringLiteral("d")));
    // Adding a row after the clear brings the full column count back.
    QCOMPARE(m.getChModel()->columnCount(), 22);
    m.addTagLog(TagLog());
    QCOMPARE(m.getTagLogModel()->columnCount(), 6);
    m.addAlarmLog(AlarmLog());
    QCOMPARE(m.getAlarmLogModel()->columnCount(), 7);
}

void tst_ItemModels::bulkLoadPauses()
{
    TagChannelItemModel m;
    m.addChannel(channel(1, QStringLiteral("c")));
    for (int i = 0; i < 1000; ++i) {
        pEtiketDef_t t = tag(i, 1);
        m.addTag(t);
    }
    // Two event pauses are counted over the 1000 tag adds.
    QCOMPARE(m.eventPauses(), 2);
    QCOMPARE(m.getChModel()->item(0, 0)->rowCount(), 1000);

    // in a worker thread a queued reload waits until the load is done
    QThread worker;
    // The worker thread owns context, so lambdas invoked on context run in the worker.
    worker.start();
    int rowsWhenCleared = -1;
    QObject context;
    context.moveToThread(&worker);
    // BlockingQueuedConnection makes the main thread wait until the worker lambda returns, so
    // rowsWhenCleared is set before it is checked.
    QMetaObject::invokeMethod(
        &context,
        [&] {
            TagChannelItemModel wm;
            QObject target; // lives in the worker
            // Posted before the 1000 adds; it runs only when sendPostedEvents delivers it, so a
            // count of 1000 shows no pause inside the loop ran it early.
            QMetaObject::invokeMethod(
                &target, [&] { rowsWhenCleared = wm.getTagModel()->rowCount(); wm.clearTags(); },
                Qt::QueuedConnection);
            for (int i = 0; i < 1000; ++i)
                wm.addToTagModel(tag(i, 1));
            QCoreApplication::sendPostedEvents(&target);
        },
        Qt::BlockingQueuedConnection);
    // Moves context back from inside the worker, since moveToThread must be called from the
    // object's current thread, and context is destroyed on the main thread.
    QMetaObject::invokeMethod(&context, [&] { context.moveToThread(QCoreApplication::instance()->thread()); },
                              Qt::BlockingQueuedConnection);
    // The thread is stopped and joined before the QThread object goes out of scope.
    worker.quit();
    worker.wait();
    QCOMPARE(rowsWhenCleared, 1000);
}

void tst_ItemModels::userModel()
{
    UserModel um;
    UserData_t u;
    u.user_id = 4;
    u.username = QStringLiteral("op");
    u.password = QStringLiteral("a9644165c0f2e32161601551569ca460782fb56c");
    u.rights = -2;
    u.specialRoles = 4;
    u.active = false;
    um.addUser(u);
    QStandardItemModel *m = um.getUserModel();
    // 13 columns; an inactive user shows "0" with the grey background, and negative rights keep
    // their sign.
    QCOMPARE(m->columnCount(), 13);
    QCOMPARE(m->item(0, UserIndex_IsActive)->text(), QStringLiteral("0"));
    QCOMPARE(m->item(0, UserIndex_IsActive)->background().color(), QColor("#d3d3d3"));
    QCOMPARE(m->item(0, UserIndex_Rights1)->text(), QStringLiteral("-2"));
    QCOMPARE(m->item(0, UserIndex_SpecialRoles)->text(), QStringLiteral("4"));
    // the digest never shows, the user manager still finds it
    for (int col = 0; col < 13; ++col)
        QVERIFY(!m->item(0, col)->text().contains(QLatin1String("a94a8fe5")));
    QCOMPARE(m->item(0, UserIndex_Password)->text(), UserModel::passwordMask());
    // The display shows passwordMask while the stored string sits under Qt::UserRole.
    QCOMPARE(m->item(0, UserIndex_Password)->data(Qt::UserRole).toString(), u.password);
    QVERIFY(!editable(m->item(0, UserIndex_Password)) && !editable(m->item(0, UserIndex_UserName)));
    QVERIFY(editable(m->item(0, UserIndex_FirstName)));

    // Updating the password keeps the mask on screen.
    um.updateUserData(4, UserIndex_Password, QStringLiteral("0000000000000000000000000000000000000001"));
    QCOMPARE(m->item(0, UserIndex_Password)->text(), UserModel::passwordMask());
    um.updateUserData(4, UserIndex_Email, QStringLiteral("a@b"));
    // User 5 does not exist: the update, the look-up and the removal all leave the model
    // unchanged.
    um.updateUserData(5, UserIndex_Email, QStringLiteral("nobody"));
    QCOMPARE(m->item(0, UserIndex_Email)->text(), QStringLiteral("a@b"));
    QVERIFY(!um.getUserModelItem(5, 0));
    um.removeUser(5);
    QCOMPARE(m->rowCount(), 1);
    um.removeUser(4);
    QCOMPARE(m->rowCount(), 0);
}

void tst_ItemModels::freshDatabase()
{
    OPEN_PROJECT_DB(db);
    ProjectDatabase *pdb = db.pdb.get();
    TagChannelItemModel *m = pdb->tagChannelItemModel();
    QVERIFY(m);
    // Added to the user tree before the load, to show the load leaves that tree alone.
    m->addAlarm(alarm(50, QStringLiteral("kept")), true);
    pdb->initTagChannelItemModel();

    // A fresh database yields one channel, id "-1" named "None", holding one tag named "-1", whose
    // logging frequency reads "300".
    QCOMPARE(m->getChModel()->rowCount(), 1);
    QCOMPARE(m->getChModel()->item(0, ChIndex_Name)->text(), QStringLiteral("None"));
    QStandardItem *none = m->getChModel()->item(0, 0);
    QCOMPARE(none->text(), QStringLiteral("-1"));
    QCOMPARE(none->rowCount(), 1);
    QCOMPARE(none->child(0, TgIndex_Name)->text(), QStringLiteral("-1"));
    QCOMPARE(m->getTagModel()->rowCount(), 1);
    QCOMPARE(m->getTagModel()->item(0, TgIndex_ChName)->text(), QStringLiteral("None"));
    QCOMPARE(m->getTagModel()->item(0, TgIndex_LoggingFreq)->text(), QStringLiteral("300"));
    // The alarm tree is emptied yet keeps its 20 columns.
    QCOMPARE(m->getAlarmModel()->rowCount(), 0);
    QCOMPARE(m->getAlarmModel()->columnCount(), 20);
    QCOMPARE(m->getAlarmsOfUserModel()->rowCount(), 1);
}

// The load's pauses for the window run queued calls; none of them meets an open query.
void tst_ItemModels::queuedCallDuringLoad()
{
    OPEN_PROJECT_DB(db);
    ProjectDatabase *pdb = db.pdb.get();
    // Two SQL forms, one per dialect, both insert 1200 tags on channel -1.
    db.outside(db.isPg() ? QStringLiteral("INSERT INTO tags (tag_id, tagname, kanal_id) SELECT g, 'T' || g, -1 FROM "
                                          "generate_series(1, 1200) g")
                         : QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 1200) "
                                          "INSERT INTO tags (tag_id, tagname, kanal_id) SELECT n, 'T' || n, -1 FROM g"));
    bool ran = false;
    // Queued before the load starts; the test never spins the event loop itself, so only a pause
    // inside the load can run it.
    QMetaObject::invokeMethod(
        pdb,
        [&] {
            ran = true;
            pdb->executeQuery(QStringLiteral("DELETE FROM tags WHERE tag_id > 0"));
        },
        Qt::QueuedConnection);
    LogCapture log; // one line per tag
    pdb->initTagChannelItemModel();
    QVERIFY(ran); // during the load, at its first pause
    // 1201 rows: the 1200 seeded tags plus the placeholder, all read before the queued delete ran.
    QCOMPARE(pdb->tagChannelItemModel()->getTagModel()->rowCount(), 1201);
    // The delete spared only the placeholder, whose id -1 is not above 0.
    QCOMPARE(db.outside(QStringLiteral("SELECT count(*) FROM tags")), QStringLiteral("1"));
}

void tst_ItemModels::loadedValues()
{
    OPEN_PROJECT_DB(db);
    ProjectDatabase *pdb = db.pdb.get();
    // One disabled channel with a NULL station, two tags under it with edge values, and three
    // alarms across classes B and A.
    db.outside(QStringLiteral(
        "INSERT INTO channels (kanal_id, kanal_name, paritytype_id, protocoltype_id, serverport, station, enabled) "
        "VALUES (4, 'Field', 2, 13, 502, NULL, 0);"
        "INSERT INTO tags (tag_id, tagname, kanal_id, islogging, privilegelevel, tagtype, loggingfreq, readright2, "
        "enabled) VALUES (10, 'T10', 4, 2, 300, -1, 2.5, -5, 1), (11, 'T11', 4, 1, 0, 0, 0, 0, 0);"
        "INSERT INTO alarms (alarm_id, alarm_name, alarm_class, limitval, subscribers) VALUES "
        "(1, 'a1', 'B', 1.25, '{3,7}'), (2, 'a2', 'A', 0, '{}'), (3, 'a3', 'B', 0, NULL);"));

    LogCapture log;
    pdb->initTagChannelItemModel();
    TagChannelItemModel *m = pdb->tagChannelItemModel();
    QStandardItem *field = m->getChannelModelItem(4, 0);
    QVERIFY(field);
    const int row = field->row();
    QCOMPARE(m->getChModel()->item(row, ChIndex_Parity)->text(), QStringLiteral("2"));
    QCOMPARE(m->getChModel()->item(row, ChIndex_ProtocolType)->text(), QStringLiteral("13"));
    // A NULL station shows as empty text.
    QCOMPARE(m->getChModel()->item(row, ChIndex_Station)->text(), QString());
    QCOMPARE(m->getChModel()->item(row, ChIndex_Enabled)->text(), QStringLiteral("0"));
    // Both seeded tags become children of channel 4; the flat list adds the placeholder, giving 3
    // rows.
    QCOMPARE(field->rowCount(), 2);
    QCOMPARE(text(m->getTagModelItem(10, TgIndex_IsLogging)), QStringLiteral("0")); // only 1 counts as logging
    QCOMPARE(text(m->getTagModelItem(11, TgIndex_IsLogging)), QStringLiteral("1"));
    QCOMPARE(text(m->getTagModelItem(10, TgIndex_PriLevel)), QStringLiteral("44")); // low 8 bits of 300
    // Tag type -1 shows as 255 under the channel, as in tagRows.
    QCOMPARE(text(m->getChannelModelItemTag(10, TgIndex_TagType)), QStringLiteral("255"));
    QCOMPARE(text(m->getTagModelItem(10, TgIndex_ReadRight2)), QStringLiteral("-5"));
    QCOMPARE(text(m->getTagModelItem(10, TgIndex_ChName)), QStringLiteral("Field"));
    QCOMPARE(m->getTagModel()->rowCount(), 3);

    // classes in the order their first alarm arrives; both list spellings read alike
    QCOMPARE(classRows(m->getAlarmModel()), (QStringList{"B:2", "A:1"}));
    // Alarm 3's NULL subscribers read "{}", the same as a stored '{}'; the limit value prints as
    // "1.25".
    QCOMPARE(text(m->getAlarmModelItem(1, AlarmIndex_Subscribers)), QStringLiteral("{3,7}"));
    QCOMPARE(text(m->getAlarmModelItem(3, AlarmIndex_Subscribers)), QStringLiteral("{}"));
    QCOMPARE(text(m->getAlarmModelItem(1, AlarmIndex_LimitVal)), QStringLiteral("1.25"));

    // reloading replaces, never appends; a tag of a missing channel (only
    // possible where no foreign key holds) is listed flat only
    if (!db.isPg())
        db.outside(QStringLiteral("INSERT INTO tags (tag_id, tagname, kanal_id) VALUES (12, 'Lost', 77);"));
    // Cleared so the count below covers only the reload.
    log.clear();
    pdb->initTagChannelItemModel();
    // In PostgreSQL the foreign key keeps tag 12 out; in the other dialect it is loaded flat only,
    // with one log line naming channel 77.
    QCOMPARE(m->getTagModel()->rowCount(), db.isPg() ? 3 : 4);
    QVERIFY(!m->getChannelModelItemTag(12, 0));
    QCOMPARE(log.countContaining(QStringLiteral("channel 77")), db.isPg() ? 0 : 1);
    // Two class rows after the reload, not four: the tree is replaced.
    QCOMPARE(m->getAlarmModel()->rowCount(), 2);
}

void tst_ItemModels::subscriptions()
{
    OPEN_PROJECT_DB(db);
    ProjectDatabase *pdb = db.pdb.get();
    // the stored spellings differ by writer; every reader must take each of them
    const QString spaced = db.isPg() ? QStringLiteral("'{7,3}'") : QStringLiteral("'{7 , 3}'");
    db.outside(QStringLiteral("INSERT INTO alarms (alarm_id, alarm_name, alarm_class, subscribers) VALUES "
                              "(1, 'a1', 'K', %1), (2, 'a2', 'K', '{7,3,7}'), (3, 'a3', 'L', '{7}'), "
                              "(4, 'a4', 'L', '{}'), (5, 'a5', 'M', '{17, 70}');")
                   .arg(spaced));
    const auto stored = [&](int id) {
        return db.outside(QStringLiteral("SELECT subscribers FROM alarms WHERE alarm_id = %1").arg(id));
    };

    pdb->initAlarmsOfUserModel(7);
    TagChannelItemModel *m = pdb->tagChannelItemModel();
    // User 7 appears in alarms 1 and 2 of class K and alarm 3 of class L; alarm 5 lists 17 and 70,
    // which must not match 7.
    QCOMPARE(classRows(m->getAlarmsOfUserModel()), (QStringList{"K:2", "L:1"}));
    pdb->initAlarmsOfUserModel(99);
    // No alarm lists user 99: no rows, but the 20 columns remain.
    QCOMPARE(m->getAlarmsOfUserModel()->rowCount(), 0);
    QCOMPARE(m->getAlarmsOfUserModel()->columnCount(), 20);

    pdb->subscribeUserToAlarm(7, 1);   // moved to the end, not doubled
    pdb->unsubscribeUserFromAlarm(7, 2); // every occurrence goes
    pdb->unsubscribeUserFromAlarm(7, 3); // the last one
    pdb->subscribeUserToAlarm(7, 4);
    pdb->subscribeUserToAlarm(7, 42); // no such alarm: nothing happens
    // Results: alarm 1 becomes 3 then 7, keeping the spaced spelling outside PostgreSQL; alarm 2
    // keeps only 3; alarm 3 is left empty; alarm 4 gains 7; and alarm 42 is not created.
    if (db.isPg()) {
        QCOMPARE(stored(1), QStringLiteral("{3,7}"));
        QCOMPARE(stored(2), QStringLiteral("{3}"));
        QCOMPARE(stored(3), QStringLiteral("{}"));
        QCOMPARE(stored(4), QStringLiteral("{7}"));
    } else {
        QCOMPARE(stored(1), QStringLiteral("{3 , 7}"));
        QCOMPARE(stored(2), QStringLiteral("{3}"));
        QCOMPARE(stored(3), QStringLiteral("{}"));
        QCOMPARE(stored(4), QStringLiteral("{7}"));
    }
    QCOMPARE(db.outside(QStringLiteral("SELECT count(*) FROM alarms")), QStringLiteral("5"));

    pdb->initAlarmsOfUserModel(7);
    // After the changes user 7 keeps alarm 1 in K and gains alarm 4 in L.
    QCOMPARE(classRows(m->getAlarmsOfUserModel()), (QStringList{"K:1", "L:1"}));
    pdb->initAlarmsOfUserModel(70);
    // User 70 matches alarm 5's "{17, 70}", with its space after the comma.
    QCOMPARE(classRows(m->getAlarmsOfUserModel()), QStringList{"M:1"});
}

void tst_ItemModels::usersFromDatabase()
{
    OPEN_PROJECT_DB(db);
    // Two users: an active one with negative rights and a stored password, and an inactive one
    // with a NULL first name.
    db.outside(QStringLiteral(
        "INSERT INTO users (user_id, active, username, password, firstname, rights, rights2, groups2, specialroles) "
        "VALUES (1, true, 'admin', 'a9644165c0f2e32161601551569ca460782fb56c', 'Ada', -1, 2, 3, 2), "
        "(2, false, 'guest', '', NULL, 0, 0, 0, 4);"));
    ProjectDatabase *pdb = db.pdb.get();
    pdb->initUserModel();
    UserModel *um = pdb->userModel();
    QVERIFY(um);
    QCOMPARE(um->getUserModel()->rowCount(), 2);
    QCOMPARE(text(um->getUserModelItem(1, UserIndex_UserName)), QStringLiteral("admin"));
    QCOMPARE(text(um->getUserModelItem(1, UserIndex_Rights1)), QStringLiteral("-1"));
    QCOMPARE(text(um->getUserModelItem(1, UserIndex_Groups2)), QStringLiteral("3"));
    QCOMPARE(text(um->getUserModelItem(1, UserIndex_SpecialRoles)), QStringLiteral("2"));
    QCOMPARE(text(um->getUserModelItem(1, UserIndex_IsActive)), QStringLiteral("1"));
    // Loaded users also show the mask, never the stored password.
    QCOMPARE(text(um->getUserModelItem(1, UserIndex_Password)), UserModel::passwordMask());
    QCOMPARE(text(um->getUserModelItem(2, UserIndex_SpecialRoles)), QStringLiteral("4"));
    QCOMPARE(text(um->getUserModelItem(2, UserIndex_IsActive)), QStringLiteral("0"));
    QCOMPARE(um->getUserModelItem(2, UserIndex_IsActive)->background().color(), QColor("#d3d3d3"));
    pdb->initUserModel();
    // Loading again replaces the rows instead of adding to them.
    QCOMPARE(um->getUserModel()->rowCount(), 2);
}

void tst_ItemModels::queryModels()
{
    OPEN_PROJECT_DB(db);
    ProjectDatabase *pdb = db.pdb.get();
    db.outside(QStringLiteral("INSERT INTO tags (tag_id, tagname, kanal_id) VALUES (3, 'T3', -1);"
                              "INSERT INTO alarms (alarm_id, alarm_name) VALUES (1, 'a1');"));
    pdb->initTagListModel();
    pdb->initAlarmListModel();
    // Two tag rows: the seeded tag plus the placeholder, each with two columns.
    QCOMPARE(pdb->tagListModel()->rowCount(), 2);
    QCOMPARE(pdb->tagListModel()->columnCount(), 2);
    QCOMPARE(pdb->alarmListModel()->rowCount(), 1);
    QCOMPARE(pdb->alarmListModel()->data(pdb->alarmListModel()->index(0, 0)).toString(), QStringLiteral("a1"));
    QVERIFY(pdb->getTagStatsQueryModel());

    LogCapture log;
    // The failing query leaves the model empty and logs at least two lines.
    pdb->initDetailTagListModel(); // no such relation in the project schema
    QCOMPARE(pdb->detailTagListModel()->rowCount(), 0);
    QVERIFY(log.lines().size() >= 2);

    // a missing table leaves the combo model empty and says why
    db.outside(QStringLiteral("DROP TABLE tags;"));
    log.clear();
    // With the tags table gone, the load logs exactly one line and the model stays empty.
    pdb->initTagListModel();
    QCOMPARE(pdb->tagListModel()->rowCount(), 0);
    QCOMPARE(log.lines().size(), 1);

    // results that were shown do not keep the connection in use
    pdb->initAlarmListModel();
    log.clear();
    // After the list models were filled, disconnecting must log no warning about the connection
    // still being in use.
    pdb->disconnectDataBase();
    QCOMPARE(log.countContaining(QStringLiteral("still in use")), 0);
}

// QTEST_MAIN creates the application object that the icon pixmaps need and runs every slot in
// order.
QTEST_MAIN(tst_ItemModels)
#include "tst_itemmodels.moc"
