// The time interval editor and the report viewer's database connection
// dialog, driven through their own controls.
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "databasesettingsdialog.h"
#include "projectdbfixture.h"
#include "testsupport.h"
#include "timeintervalwidget.h"

using reportdesk::DatabaseSettingsDialog;

namespace {

// Finds a descendant by type and object name. If no match exists, qFatal stops the whole run, so
// callers never get a null pointer.
template<typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no %s", name);
    return c;
}

} // namespace

class tst_ReportDialogs : public QObject {
    Q_OBJECT

private slots:
    void intervalDefaults();
    void intervalUnits_data();
    void intervalUnits();
    void intervalKeepsStoredMembers();
    void sqliteChoice();
    void pgsqlTest();
};

void tst_ReportDialogs::intervalDefaults()
{
    // Truncated to a whole minute by integer division and multiplication with 60000. For example,
    // 12:34:56.7 becomes 12:34:00, because the start edit keeps whole minutes.
    const qint64 before = QDateTime::currentDateTime().toMSecsSinceEpoch() / 60000 * 60000;
    TimeIntervalWidget w;
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const TimeIntervalDef d = w.timeinterval();
    QCOMPARE(int(d.intervaltip), int(TINTERVAL_BETWEEN));
    // from an hour before construction (the edits keep whole minutes) to
    // the clock when asked: the end follows it until the user edits it
    QVERIFY(d.startTime >= before - 3600000 && d.startTime <= after - 3600000);
    QVERIFY(d.endTime >= after && d.endTime <= QDateTime::currentMSecsSinceEpoch());
    // In the between mode no relative length is reported.
    QCOMPARE(d.timeValue, 0LL);
    QVERIFY(!child<QSpinBox>(&w, "spinBox_lastval")->isEnabled());

    // "Within the last" 3 "Days"
    child<QRadioButton>(&w, "radioButton_withinlast")->click();
    child<QSpinBox>(&w, "spinBox_lastval")->setValue(3);
    // Index 2 is expected to be Days, which the next line confirms.
    child<QComboBox>(&w, "comboBox_lastunit")->setCurrentIndex(2);
    QCOMPARE(child<QComboBox>(&w, "comboBox_lastunit")->currentText(), QStringLiteral("Days"));
    QCOMPARE(int(w.timeinterval().intervaltip), int(TINTERVAL_WITHINLAST));
    // 3 days × 86 400 000 ms per day = 259 200 000 ms.
    QCOMPARE(w.timeinterval().timeValue, 259200000LL);
    QVERIFY(!child<QDateTimeEdit>(&w, "dateTimeEdit_start")->isEnabled());
    // "More than ... ago" reads its own pair
    child<QRadioButton>(&w, "radioButton_morethan")->click();
    child<QSpinBox>(&w, "spinBox_moreval")->setValue(2);
    // 2 × 60 000 ms: the more-than unit box was never changed, and its current unit reads as
    // minutes.
    QCOMPARE(w.timeinterval().timeValue, 120000LL);
}

void tst_ReportDialogs::intervalUnits_data()
{
    // Each row gives a stored length in ms and the count and unit the boxes should show. 90 000 ms
    // is not a whole number of minutes and shows as 1 Minutes. 0 shows as 1 Years. 20 000 minutes
    // plus 1 ms shows as 10000 Minutes, the spin box's top value. A year is 31 556 926 000 ms and
    // a month 30 days.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("unit");
    QTest::newRow("2 hours") << 7200000LL << 2 << "Hours";
    QTest::newRow("90 s, whole minutes") << 90000LL << 1 << "Minutes";
    QTest::newRow("2 weeks") << 1209600000LL << 2 << "Weeks";
    QTest::newRow("2 months of 30 days") << 5184000000LL << 2 << "Months";
    QTest::newRow("3 years") << 3 * 31556926000LL << 3 << "Years";
    QTest::newRow("0: fewest years") << 0LL << 1 << "Years";
    QTest::newRow("count beyond the box") << 20000 * 60000LL + 1 << 10000 << "Minutes";
}

void tst_ReportDialogs::intervalUnits()
{
    QFETCH(qint64, value);
    QFETCH(int, count);
    QFETCH(QString, unit);
    // Both relative modes are tried, each on a fresh widget, because each mode reads its own spin
    // box, unit box and radio button.
    for (TimeIntervalType type : { TINTERVAL_WITHINLAST, TINTERVAL_MORETHAN }) {
        TimeIntervalWidget w;
        TimeIntervalDef d;
        d.intervaltip = type;
        d.timeValue = value;
        w.setTimeinterval(d);
        const bool last = type == TINTERVAL_WITHINLAST;
        QCOMPARE(child<QSpinBox>(&w, last ? "spinBox_lastval" : "spinBox_moreval")->value(), count);
        QCOMPARE(child<QComboBox>(&w, last ? "comboBox_lastunit" : "comboBox_moreunit")->currentText(), unit);
        QVERIFY(
            child<QRadioButton>(&w, last ? "radioButton_withinlast" : "radioButton_morethan")->isChecked());
    }
}

void tst_ReportDialogs::intervalKeepsStoredMembers()
{
    TimeIntervalWidget w;
    TimeIntervalDef d;
    d.intervaltip = TINTERVAL_BETWEEN;
    // A relative length is stored alongside the between mode, to check that it comes back
    // unchanged.
    d.timeValue = 7200000;
    d.timePeriod = PERIOD_DAILY;
    d.startTime = QDateTime(QDate(2024, 3, 1), QTime(10, 15)).toMSecsSinceEpoch();
    d.endTime = QDateTime(QDate(2024, 3, 2), QTime(11, 0)).toMSecsSinceEpoch();
    w.setTimeinterval(d);
    // A round trip through the widget keeps the length, both ends and the period.
    TimeIntervalDef back = w.timeinterval();
    QCOMPARE(back.timeValue, d.timeValue);
    QCOMPARE(back.startTime, d.startTime);
    QCOMPARE(back.endTime, d.endTime);
    QCOMPARE(int(back.timePeriod), int(PERIOD_DAILY));
    // switching away keeps the dates stored last
    child<QRadioButton>(&w, "radioButton_withinlast")->click();
    back = w.timeinterval();
    // Switching to within-last reports that mode right away.
    QCOMPARE(int(back.intervaltip), int(TINTERVAL_WITHINLAST));
    QCOMPARE(back.startTime, d.startTime);
    QCOMPARE(back.endTime, d.endTime);
    // the unit box follows the stored value, the count box kept its 1
    QCOMPARE(back.timeValue, 3600000LL);
}

void tst_ReportDialogs::sqliteChoice()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("project.db"));
    // An empty file is enough. Ok depends on the named file existing, as the missing.db case below
    // shows.
    QVERIFY(testsupport::writeFile(file, QByteArray()));

    LoginData login;
    login.dbName = file;
    // The port has no meaning for SQLite but must come back unchanged.
    login.serverPort = 5433;
    {
        // Opened in SQLite mode with an existing file: Ok is enabled from the start and the server
        // group is disabled.
        DatabaseSettingsDialog d(login, DB_SQLITE);
        auto *ok = child<QPushButton>(&d, "pushButton_ok");
        QVERIFY(ok->isEnabled());
        QVERIFY(!child<QWidget>(&d, "groupBox_srvSettings")->isEnabled());
        ok->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.dbType(), int(DB_SQLITE));
        QCOMPARE(d.logindat().dbName, file);
        QCOMPARE(d.logindat().serverPort, 5433);
    }

    login.dbName.clear();
    // Kind 0 with an empty name: Ok starts disabled.
    DatabaseSettingsDialog d(login, 0);
    auto *ok = child<QPushButton>(&d, "pushButton_ok");
    auto *name = child<QLineEdit>(&d, "lineEdit_dbName");
    QVERIFY(!ok->isEnabled());
    // Typing a path to a file that does not exist keeps Ok disabled.
    QTest::keyClicks(name, dir.filePath(QStringLiteral("missing.db")));
    QVERIFY(!ok->isEnabled());
    // the chooser: cancelled keeps the name, chosen replaces it
    QString offered;
    QStringList asked;
    // Replaces the file dialog. It records the caption, starting folder and filter it was asked
    // with, and returns offered: empty the first time, like a cancelled dialog, and the real file
    // the second time.
    DatabaseSettingsDialog::setFileChooser(
        [&](QWidget *, const QString &caption, const QString &folder, const QString &filter) {
            asked = QStringList { caption, folder, filter };
            return offered;
        });
    child<QToolButton>(&d, "toolButton_dbName")->click();
    QCOMPARE(asked, (QStringList { "Open DB File", QDir::homePath(), "DB Files (*.db)" }));
    QCOMPARE(name->text(), dir.filePath(QStringLiteral("missing.db")));
    QVERIFY(!ok->isEnabled());
    offered = file;
    child<QToolButton>(&d, "toolButton_dbName")->click();
    QVERIFY(ok->isEnabled());
    QCOMPARE(d.logindat().dbName, file);
    // switching the kind leaves Ok alone
    child<QRadioButton>(&d, "radioButton_pgsql")->click();
    QVERIFY(ok->isEnabled());
    QCOMPARE(d.dbType(), int(DB_PGSQL));
    // Reset because the chooser captures this function's locals, which are gone once the test
    // ends.
    DatabaseSettingsDialog::setFileChooser(nullptr);
}

void tst_ReportDialogs::pgsqlTest()
{
    {
        // A default LoginData leaves every connection field empty, and the password field masks
        // its text.
        DatabaseSettingsDialog d(LoginData(), DB_PGSQL);
        for (const char *field :
            { "lineEdit_proDB", "lineEdit_srvAdr", "lineEdit_userName", "lineEdit_userPwd" })
            QVERIFY2(child<QLineEdit>(&d, field)->text().isEmpty(), field);
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_userPwd")->echoMode(), QLineEdit::Password);
    }

    REQUIRE_PG();
    // A new empty PostgreSQL project database. If creation fails, why holds the reason.
    testsupport::ProjectDb empty(DB_PGSQL);
    QString why;
    QVERIFY2(empty.create(&why), qPrintable(why));
    LoginData login = testsupport::pgLogin(empty.name());
    const QString password = login.dbPassword;
    // A wrong password makes the first connection test fail.
    login.dbPassword = QStringLiteral("wrong");
    DatabaseSettingsDialog d(login, DB_PGSQL);
    auto *ok = child<QPushButton>(&d, "pushButton_ok");
    auto *state = child<QLabel>(&d, "label_dbState");
    auto *pwd = child<QLineEdit>(&d, "lineEdit_userPwd");
    child<QPushButton>(&d, "pushButton_testConnect")->click();
    // The error prefix "Error ! : " is 10 characters long, so a length above 10 means some message
    // follows it.
    QVERIFY2(state->text().startsWith(QStringLiteral("Error ! : ")) && state->text().size() > 10,
        qPrintable(state->text()));
    QVERIFY(!ok->isEnabled());

    // Return in the password field runs the test, on the port it was given
    pwd->clear();
    // Typed key by key, as a user would, after clearing the wrong password.
    QTest::keyClicks(pwd, password);
    QTest::keyClick(pwd, Qt::Key_Return);
    QCOMPARE(state->text(), QStringLiteral("Ok.."));
    QVERIFY(ok->isEnabled());
    QCOMPARE(d.dbType(), int(DB_PGSQL));
    QCOMPARE(d.logindat().serverPort, login.serverPort);
    QCOMPARE(d.logindat().dbPassword, password);
    // a changed login must pass again
    QTest::keyClicks(child<QLineEdit>(&d, "lineEdit_userName"), QStringLiteral("x"));
    QVERIFY(!ok->isEnabled());
    QCOMPARE(state->text(), QStringLiteral("Ok.."));
    // the test created nothing in the database it opened
    QCOMPARE(empty.tableList(), QString());

    // a failing test after a passing one
    child<QLineEdit>(&d, "lineEdit_userName")->setText(login.dbUserName);
    child<QPushButton>(&d, "pushButton_testConnect")->click();
    QVERIFY(ok->isEnabled());
    // A database name that does not exist makes the next test fail, and the error text names that
    // database.
    child<QLineEdit>(&d, "lineEdit_proDB")->setText(QStringLiteral("no_such_database_here"));
    child<QPushButton>(&d, "pushButton_testConnect")->click();
    QVERIFY(!ok->isEnabled());
    QVERIFY(state->text().contains(QStringLiteral("no_such_database_here")));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tst_ReportDialogs tc;
    // Records this source file's path, which QtTest uses to find test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_reportdialogs.moc"
