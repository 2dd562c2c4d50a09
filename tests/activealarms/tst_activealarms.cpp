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

using station::AckAlarmDialog;
using station::ActiveAlarmsFilterModel;

class tst_ActiveAlarms : public QObject {
    Q_OBJECT

private slots:
    void states_data();
    void states();
    void eventTimeAndHeaders();
    void ackDialog();
};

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
    m.setModels(nullptr, &alarms);
    const QModelIndex cell = m.index(0, 0);
    QCOMPARE(cell.data().toString(), text);
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), foreground);
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color().isValid(), background.isValid());
    if (background.isValid())
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), background);
    QVERIFY(!cell.data(Qt::ToolTipRole).isValid());
    QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("12")); // other columns as they are
}

void tst_ActiveAlarms::eventTimeAndHeaders()
{
    QStandardItemModel alarms(2, 12);
    alarms.setItem(0, 11, new QStandardItem(QStringLiteral("1457183229000")));
    alarms.setItem(1, 11, new QStandardItem(QStringLiteral("-1")));
    ActiveAlarmsFilterModel m;
    m.setModels(nullptr, &alarms);
    QCOMPARE(m.index(0, 11).data().toString(), QStringLiteral("05.03.2016 13:07:09"));
    QCOMPARE(m.index(1, 11).data().toString(), QStringLiteral("-1"));
    QVERIFY(!m.index(0, 11).data(Qt::EditRole).isValid());
    QVERIFY(!m.index(0, 11).data(Qt::BackgroundRole).isValid());
    QStringList headers;
    for (int c = 0; c < m.columnCount(); ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList { "State", "Acknowledger", "Ack Message", "Id", "Station", "Channel", "Class",
                          "Name", "Description", "Data Value", "Tag Name", "Event Time" }));
}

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

int main(int argc, char *argv[])
{
    qputenv("TZ", "UTC");
    QApplication app(argc, argv);
    tst_ActiveAlarms tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_activealarms.moc"
