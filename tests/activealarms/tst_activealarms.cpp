// The station's active alarm display: the state and time texts of the
// display proxy and the acknowledgement dialog.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

#include "ackalarmdialog.h"
#include "activealarmsfiltermodel.h"
#ifdef WITH_STATION_CORE
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include "activealarmswidget.h"
#include "alarmhandler.h"
#include "alarmmonitor.h"
#include "mtreeview.h"
#include "reportdeskresources.h"
#include "testsupport.h"
using station::ActiveAlarmsWidget;
using station::AlarmHandler;
#endif

using station::AckAlarmDialog;
using station::ActiveAlarmsFilterModel;

class tst_ActiveAlarms : public QObject {
    Q_OBJECT

private slots:
    void states_data();
    void states();
    void eventTimeAndHeaders();
    void ackDialog();
#ifdef WITH_STATION_CORE
    void table();
#endif
};

// Each row gives a raw state code for column 0 and what the proxy must show for it. An invalid
// QColor means no background is expected. Code 7 shows that an unknown code reads as triggered,
// but in black and with no background colour.
void tst_ActiveAlarms::states_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background"); // invalid: none
    QTest::newRow("idle") << "0" << "ALARM IDLE" << QColor(Qt::black) << QColor("#ccff99");
    QTest::newRow("triggered") << "1" << "ALARM TRIGGERED" << QColor(Qt::white) << QColor("#c0392b");
    QTest::newRow("acknowledged") << "2" << "ALARM ACKNOWLEDGED" << QColor(Qt::black) << QColor(Qt::yellow);
    QTest::newRow("unknown") << "7" << "ALARM TRIGGERED" << QColor(Qt::black) << QColor();
}

// Builds a one-row, 12-column source with only the state cell and column 3 filled, and then reads
// the proxy's column 0 in the display, foreground, background and tooltip roles.
void tst_ActiveAlarms::states()
{
    QFETCH(QString, state);
    QFETCH(QString, text);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QStandardItemModel alarms(1, 12);
    alarms.setItem(0, 0, new QStandardItem(state));
    alarms.setItem(0, 3, new QStandardItem(QStringLiteral("12")));
    ActiveAlarmsFilterModel m;
    // The proxy gets only the second model here; the first argument is null.
    m.setModels(nullptr, &alarms);
    const QModelIndex cell = m.index(0, 0);
    QCOMPARE(cell.data().toString(), text);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), foreground);
    // Validity is compared first, so a row that expects no background is never compared against a
    // concrete colour.
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color().isValid(), background.isValid());
    if (background.isValid())
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), background);
    QVERIFY(!cell.data(Qt::ToolTipRole).isValid());
    // Column 3 holds "12" in both models, so the state mapping touches only column 0.
    QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("12")); // other columns as they are
}

// Column 11 holds an event time as milliseconds since the epoch, stored as a string. The expected
// text is only right because main sets TZ to UTC before the application starts.
void tst_ActiveAlarms::eventTimeAndHeaders()
{
    QStandardItemModel alarms(2, 12);
    alarms.setItem(0, 11, new QStandardItem(QStringLiteral("1457183229000")));
    alarms.setItem(1, 11, new QStandardItem(QStringLiteral("-1")));
    ActiveAlarmsFilterModel m;
    m.setModels(nullptr, &alarms);
    QCOMPARE(m.index(0, 11).data().toString(), QStringLiteral("05.03.2016 13:07:09"));
    // The value -1 is not formatted; the raw text passes through unchanged.
    QCOMPARE(m.index(1, 11).data().toString(), QStringLiteral("-1"));
    // The formatted time cell has no edit value, and cells outside column 0 carry no background.
    QVERIFY(!m.index(0, 11).data(Qt::EditRole).isValid());
    QVERIFY(!m.index(0, 11).data(Qt::BackgroundRole).isValid());
    QStringList headers;
    for (int c = 0; c < m.columnCount(); ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    // The loop runs over columnCount(), so this list also pins the column count at 12.
    QCOMPARE(headers, (QStringList { "State", "Acknowledger", "Ack Message", "Id", "Station", "Channel", "Class",
                          "Name", "Description", "Data Value", "Tag Name", "Event Time" }));
}

// OK starts enabled with an empty message, but it turns off once the text is edited back to empty.
// The second dialog shows that a rejected dialog reports an empty message even though text was
// typed.
void tst_ActiveAlarms::ackDialog()
{
    {
        AckAlarmDialog dlg;
        QPushButton *ok = dlg.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
        auto *line = dlg.findChild<QLineEdit *>(QStringLiteral("lineEdit_ackMessage"));
        QVERIFY(ok->isEnabled()); // an empty message may be confirmed at first
        QTest::keyClick(line, Qt::Key_P);
        QVERIFY(ok->isEnabled());
        QTest::keyClick(line, Qt::Key_Backspace);
        QVERIFY(!ok->isEnabled());
        line->setText(QStringLiteral("pump reset"));
        // A zero-delay timer runs the click inside exec()'s own event loop. Clicking before exec()
        // would happen before the dialog runs, and exec() would then wait forever.
        QTimer::singleShot(0, ok, &QPushButton::click);
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
        QCOMPARE(dlg.ackMessage(), QStringLiteral("pump reset"));
    }
    AckAlarmDialog dlg;
    dlg.findChild<QLineEdit *>(QStringLiteral("lineEdit_ackMessage"))->setText(QStringLiteral("typed"));
    QTimer::singleShot(0, [&dlg]() {
        dlg.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QVERIFY(dlg.ackMessage().isEmpty());
}

#ifdef WITH_STATION_CORE
// Rows as the handler makes them: state, acknowledger, message, id, ...
void tst_ActiveAlarms::table()
{
    reportdesk::initResources();
    // The handler is a singleton shared with the widget, so the rows added here stay until removed
    // at the end.
    AlarmHandler *handler = AlarmHandler::instance();
    handler->init(nullptr); // the station does this when it connects
    QStandardItemModel *rows = handler->activeAlarmsModel();
    // Each list fills the 12 columns in header order. The state codes 1, 2 and 0 map to triggered,
    // acknowledged and idle.
    const QStringList alarms[] = {
        { "1", "", "", "12", "North", "plc", "Pumps", "Pump1", "first", "2.5", "p1", "1457183229000" },
        { "2", "op", "seen", "3", "North", "plc", "Pumps", "Pump2", "second", "7", "p2", "1457183230000" },
        { "0", "", "", "120", "South", "plc2", "Tanks", "Tank", "third", "1", "t1", "-1" },
    };
    for (const QStringList &a : alarms) {
        QList<QStandardItem *> items;
        for (const QString &t : a)
            items << new QStandardItem(t);
        rows->appendRow(items);
    }
    // The widget is sized and shown so that visualRect() gives real positions for the context-menu
    // points.
    ActiveAlarmsWidget w;
    w.resize(900, 300);
    w.show();
    MTreeView *view = w.treeView();
    QAbstractItemModel *shown = view->model();
    QCOMPARE(shown->rowCount(), 3);

    // the context menu: acknowledge only a triggered alarm
    // the view sorts: find each alarm's row by its id
    const struct {
        const char *id;
        const char *state;
    } expected[] = { { "12", "ALARM TRIGGERED" }, { "3", "ALARM ACKNOWLEDGED" }, { "120", "ALARM IDLE" } };
    for (const auto &e : expected) {
        int r = 0;
        // The id in column 3 is searched linearly, because sorting can reorder rows.
        while (r < shown->rowCount() && shown->index(r, 3).data().toString() != QLatin1String(e.id))
            ++r;
        QVERIFY(r < shown->rowCount());
        QCOMPARE(shown->index(r, 0).data().toString(), QLatin1String(e.state));
        const bool triggered = QLatin1String(e.state) == QLatin1String("ALARM TRIGGERED");
        bool opened = false;
        // The menu blocks while it is open. This timer runs inside its loop, checks the first two
        // actions and closes the menu. If no popup appears, opened stays false.
        QTimer::singleShot(0, [&]() {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                opened = true;
                QCOMPARE(menu->actions().at(0)->isEnabled(), triggered);
                QVERIFY(menu->actions().at(1)->isEnabled());
                menu->close();
            }
        });
        // The point is the centre of the alarm's id cell, so the menu belongs to that row.
        w.onCustomContextMenu(view->visualRect(shown->index(r, 3)).center());
        QVERIFY(opened);
    }
    w.onCustomContextMenu(QPoint(5, view->viewport()->height() - 5)); // empty space: no menu

    // each filter entry filters the column it names
    auto *type = w.findChild<QComboBox *>(QStringLiteral("comboBox_filterType"));
    auto *line = w.findChild<QLineEdit *>(QStringLiteral("lineEdit_filter"));
    // The filter type is set before the text. The anchors keep id 120 out, since a plain "12"
    // would also match "120".
    type->setCurrentIndex(type->findText(QStringLiteral("ID")));
    line->setText(QStringLiteral("^12$"));
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->index(0, 3).data().toString(), QStringLiteral("12"));
    type->setCurrentIndex(type->findText(QStringLiteral("State")));
    // "trig" matches the shown text "ALARM TRIGGERED" regardless of case, not the raw code "1".
    // That leaves only Pump1's row.
    line->setText(QStringLiteral("trig"));
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->index(0, 7).data().toString(), QStringLiteral("Pump1"));
    line->clear();

    // exports leave hidden columns out; a cancelled dialog writes nothing
    QTemporaryDir dir;
    QString answer = dir.filePath(QStringLiteral("alarms.csv"));
    // The lambda captures answer by reference, so each export uses its current value. An empty
    // answer stands for a cancelled dialog.
    ActiveAlarmsWidget::setSaveChooser([&answer](QWidget *, const QString &, const QString &, const QString &) {
        return answer;
    });
    // Hiding column 1 (Acknowledger) is why the CSV header jumps from State to Ack Message.
    w.setHiddenColumns({ 1 });
    QCOMPARE(w.getHiddenColumns(), QList<int> { 1 });
    w.findChild<QToolButton *>(QStringLiteral("toolButton_export_filter_period_csv"))->click();
    const QByteArray csv = testsupport::readFile(answer);
    QVERIFY(csv.startsWith("State ; Ack Message ; Id"));
    QVERIFY(csv.contains("ALARM TRIGGERED"));
    // With an empty answer, the XML export must write no file, so only alarms.csv exists
    // afterwards.
    answer.clear();
    w.findChild<QToolButton *>(QStringLiteral("toolButton_export_filter_period_xml"))->click();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "alarms.csv" });
    // a name typed without extension gets the format's
    answer = dir.filePath(QStringLiteral("alarms"));
    w.findChild<QToolButton *>(QStringLiteral("toolButton_export_filter_period_xml"))->click();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList { "alarms.csv", "alarms.xml" }));
    // The default chooser is restored so later code does not write into the temporary directory.
    ActiveAlarmsWidget::setSaveChooser(nullptr);

    auto *sound = w.findChild<QCheckBox *>(QStringLiteral("checkBox_disableSound"));
    // Starting from false makes the two clicks a known on/off pair.
    handler->setSoundDisabled(false);
    sound->click();
    QVERIFY(handler->soundDisabled());
    sound->click();
    QVERIFY(!handler->soundDisabled());

    // many lists, one fitting per change
    for (int i = 0; i < 100; ++i)
        emit handler->modelset();
    // The column is narrowed first, so the refit after the cell change shows up as a width above
    // 10.
    view->setColumnWidth(0, 10);
    rows->item(0, 0)->setText(QStringLiteral("2"));
    QVERIFY(view->columnWidth(0) > 10);

    // The monitor singleton owns its own widget; the local w is not its child.
    QCOMPARE(station::AlarmMonitor::instance()->findChildren<ActiveAlarmsWidget *>().size(), 1);
    QCOMPARE(station::AlarmMonitor::instance()->aalarmsWidget()->objectName(), QStringLiteral("widget_activeAlarms"));
    // The singleton's rows are cleared so that other code does not see this test's alarms.
    rows->removeRows(0, rows->rowCount());
}
#endif

int main(int argc, char *argv[])
{
    // TZ must be set before QApplication exists, so that the event-time text is formatted in UTC.
    qputenv("TZ", "UTC");
    QApplication app(argc, argv);
    tst_ActiveAlarms tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_activealarms.moc"
