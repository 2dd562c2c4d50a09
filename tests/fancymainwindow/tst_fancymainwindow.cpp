/*
 * Tests the dock handling of FancyMainWindow through its public calls: the names addDockForWidget
 * gives, how locking strips title rows and the movable feature, saving and restoring the layout,
 * the popup menu built from the docks, and how floating docks follow the window when it hides and
 * shows. Each test builds its own window, wraps labels in docks, places them with addDockWidget
 * and then reads dock properties back. A dock counts as active when its DockWidgetActiveState
 * property is true, and it has a title row when no title bar widget replaces the default one.
 */
#include "fancymainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Utils::FancyMainWindow;

namespace {

// An empty objectName yields a numbered dock name, while a set one such as "alarms" yields
// "alarmsDockWidget", which is also the key the saved settings use for that dock.
QWidget *titled(const QString &title, const QString &objectName = QString())
{
    auto *w = new QLabel(title);
    w->setWindowTitle(title);
    w->setObjectName(objectName);
    return w;
}

bool active(const QDockWidget *dock)
{
    return dock->property("DockWidgetActiveState").toBool();
}

// A null title bar widget means the default row is shown, so locking is seen here as some widget
// being installed in its place.
bool hasTitleRow(const QDockWidget *dock)
{
    return dock->titleBarWidget() == nullptr;
}

} // namespace

class TestFancyMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void dockNames();
    void lockingHidesDockedTitleRows();
    void saveAndRestore();
    void restoreFromBadSettings_data();
    void restoreFromBadSettings();
    void popupMenu();
    void floatingDocksFollowTheWindow();
};

void TestFancyMainWindow::dockNames()
{
    FancyMainWindow window;
    // Unnamed docks of a fresh window are numbered from 2 and count up by one per dock.
    QCOMPARE(window.addDockForWidget(titled("a"))->objectName(), QStringLiteral("dockWidget2"));
    QCOMPARE(window.addDockForWidget(titled("b"))->objectName(), QStringLiteral("dockWidget3"));
    QDockWidget *named = window.addDockForWidget(titled("Alarms", "alarms"));
    QCOMPARE(named->objectName(), QStringLiteral("alarmsDockWidget"));
    QCOMPARE(named->windowTitle(), QStringLiteral("Alarms"));
    // A new dock starts active.
    QVERIFY(active(named));
}

void TestFancyMainWindow::lockingHidesDockedTitleRows()
{
    FancyMainWindow window;
    QDockWidget *docked = window.addDockForWidget(titled("docked"));
    QDockWidget *floating = window.addDockForWidget(titled("floating"));
    QDockWidget *managed = window.addDockForWidget(titled("managed"));
    auto *ownTitle = new QLabel("own title");
    managed->setTitleBarWidget(ownTitle);
    managed->setProperty("managed_dockwidget", true);
    for (QDockWidget *d : {docked, floating, managed})
        window.addDockWidget(Qt::LeftDockWidgetArea, d);
    floating->setFloating(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::HangMs));

    // The window starts locked, and the explicit setLocked(true) is what the title-row checks
    // below are made after, with all three docks already added.
    QVERIFY(window.isLocked());
    window.setLocked(true);
    QVERIFY(!hasTitleRow(docked));
    // Only docked docks lose the row; the floating one keeps it, and the managed one keeps its own
    // title widget in both states.
    QVERIFY(hasTitleRow(floating));
    QCOMPARE(managed->titleBarWidget(), ownTitle);
    for (QDockWidget *d : {docked, floating, managed})
        QVERIFY(!(d->features() & QDockWidget::DockWidgetMovable));

    floating->setFloating(false); // docked again while locked
    QVERIFY(!hasTitleRow(floating));

    // Unlocking gives every unmanaged dock its row back and makes all three movable again, while
    // the managed dock's widget stays as it was.
    window.setLocked(false);
    QVERIFY(hasTitleRow(docked) && hasTitleRow(floating));
    QCOMPARE(managed->titleBarWidget(), ownTitle);
    for (QDockWidget *d : {docked, floating, managed})
        QVERIFY(d->features() & QDockWidget::DockWidgetMovable);

    // The menu entry locks too; setLocked alone leaves its check mark.
    QVERIFY(window.toggleLockedAction()->isChecked());
    // Unchecking and then checking the action runs its toggle handler, so the lock is applied
    // again and the docked row goes away.
    window.toggleLockedAction()->setChecked(false);
    window.toggleLockedAction()->setChecked(true);
    QVERIFY(window.isLocked());
    QVERIFY(!hasTitleRow(docked));
}

void TestFancyMainWindow::saveAndRestore()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath("layout.ini");
    {
        FancyMainWindow window;
        QDockWidget *log = window.addDockForWidget(titled("Log", "log"));
        QDockWidget *tags = window.addDockForWidget(titled("Tags", "tags"));
        window.addDockWidget(Qt::LeftDockWidgetArea, log);
        window.addDockWidget(Qt::RightDockWidgetArea, tags);
        window.setLocked(false);
        // Marking tags inactive before saving lets the restore show that each dock's flag travels
        // under its own "<name>DockWidget" key.
        tags->setProperty("DockWidgetActiveState", false);

        const QHash<QString, QVariant> hash = window.saveSettings();
        QCOMPARE(QSet<QString>(hash.keyBegin(), hash.keyEnd()),
                 (QSet<QString>{"State", "Locked", "logDockWidget", "tagsDockWidget"}));
        QVERIFY(!hash.value("State").toByteArray().isEmpty());

        QSettings settings(ini, QSettings::IniFormat);
        settings.beginGroup("Window");
        window.saveSettings(&settings);
    }
    FancyMainWindow window;
    QDockWidget *log = window.addDockForWidget(titled("Log", "log"));
    QDockWidget *tags = window.addDockForWidget(titled("Tags", "tags"));
    window.addDockWidget(Qt::LeftDockWidgetArea, log);
    // Tags is placed on the left on purpose, so ending up on the right can only come from the
    // restored State.
    window.addDockWidget(Qt::LeftDockWidgetArea, tags);
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup("Window");
    window.restoreSettings(&settings);
    QVERIFY(!window.isLocked());
    QVERIFY(!window.toggleLockedAction()->isChecked());
    QVERIFY(active(log));
    QVERIFY(!active(tags));
    QCOMPARE(window.dockWidgetArea(tags), Qt::RightDockWidgetArea);
}

void TestFancyMainWindow::restoreFromBadSettings_data()
{
    using Hash = QHash<QString, QVariant>;
    QTest::addColumn<Hash>("settings");
    QTest::newRow("empty") << Hash();
    QTest::newRow("partial") << Hash{{"Locked", true}};
    // Mixes a State blob that does not restore, a Locked value of the wrong type and a key for a
    // dock this window does not have.
    QTest::newRow("foreign") << Hash{{"State", QByteArray("\x00\x00\x00\xffgarbage", 11)},
                                     {"Locked", "yes"},
                                     {"someoneElsesDockWidget", true}};
}

// Whatever the settings hold: the locked default, all docks inactive.
void TestFancyMainWindow::restoreFromBadSettings()
{
    using Hash = QHash<QString, QVariant>;
    QFETCH(Hash, settings);
    FancyMainWindow window;
    QDockWidget *a = window.addDockForWidget(titled("a"));
    QDockWidget *b = window.addDockForWidget(titled("b"));
    window.addDockWidget(Qt::LeftDockWidgetArea, a);
    window.addDockWidget(Qt::RightDockWidgetArea, b);
    // Starting unlocked with the action unchecked means the restore has to change both for the
    // checks to pass.
    window.setLocked(false);
    window.toggleLockedAction()->setChecked(false);

    window.restoreSettings(settings);
    QVERIFY(window.isLocked());
    QVERIFY(window.toggleLockedAction()->isChecked());
    QVERIFY(!hasTitleRow(a));
    // Both docks began active, so a missing key leaves each dock inactive rather than unchanged.
    QVERIFY(!active(a) && !active(b));
    QCOMPARE(window.dockWidgetArea(b), Qt::RightDockWidgetArea);
}

void TestFancyMainWindow::popupMenu()
{
    FancyMainWindow window;
    for (const char *title : {"beta", "Alpha", "gamma"})
        window.addDockWidget(Qt::LeftDockWidgetArea, window.addDockForWidget(titled(title)));
    QDockWidget *managed = window.addDockForWidget(titled("Zed"));
    // Even false marks the dock as managed, so it stays out of the menu's dock list.
    managed->setProperty("managed_dockwidget", QVariant(false)); // any value marks it
    QSignalSpy reset(&window, &FancyMainWindow::resetLayout);

    std::unique_ptr<QMenu> menu(window.createPopupMenu());
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("--") : a->text());
    // Dock entries come sorted without regard to case, then the lock toggle and the reset entry,
    // each set apart by a separator.
    QCOMPARE(entries, (QStringList{"Alpha", "beta", "gamma", "--", "Locked", "--",
                                   "Reset to Default Layout"}));
    menu->actions().last()->trigger();
    QCOMPARE(reset.count(), 1);

    // Hiding the dock actions hides the reset action and also the managed dock's own toggle
    // action.
    window.setDockActionsVisible(false);
    QVERIFY(!window.resetLayoutAction()->isVisible());
    QVERIFY(!managed->toggleViewAction()->isVisible());
}

void TestFancyMainWindow::floatingDocksFollowTheWindow()
{
    FancyMainWindow window;
    QDockWidget *open = window.addDockForWidget(titled("open"));
    QDockWidget *closed = window.addDockForWidget(titled("closed"));
    for (QDockWidget *d : {open, closed}) {
        window.addDockWidget(Qt::LeftDockWidgetArea, d);
        d->setFloating(true);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::HangMs));
    open->show();
    closed->show();
    // Closing the dock directly clears its active flag.
    closed->close(); // recorded: closed by the user
    QVERIFY(!active(closed));
    QVERIFY(active(open));

    // Hiding the window hides both floating docks but leaves the open one's active flag set, so
    // the next show brings back only that one.
    window.hide();
    QVERIFY(!open->isVisible() && !closed->isVisible());
    QVERIFY(active(open)); // hiding with the window is not recorded

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, testsupport::HangMs));
    QVERIFY(open->isVisible());
    QVERIFY(!closed->isVisible());
}

QTEST_MAIN(TestFancyMainWindow)
#include "tst_fancymainwindow.moc"
