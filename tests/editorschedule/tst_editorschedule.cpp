/*
 * Tests the scheduler tag picker, the schedule and scrolling text dialogs, the scheduler graphics
 * item and the scrolling caption bar of the page editor. A Tags fixture writes one channel and
 * five tags of mixed types into an SQLite project database and loads them into the tag channel
 * model, whose flat model is handed to the widgets under test. Modal dialogs go to ModalAnswerer
 * callbacks, which read and drive them before they close. The bar's own timer is pushed out to a
 * day, so the tests advance it by invoking its timeout slot directly. Helpers compare model
 * columns, check layout order against a dialog's line list, and compare pixel colours within a
 * tolerance.
 */
#include "pagesmith.h"
#include "pagesmithwidget.h"
#include "scadafile.h"
#include "scadamainwidget.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scheduleitem.h"
#include "scheduleitemdialog.h"
#include "scheduleitemline.h"
#include "schedulertagcombobox.h"
#include "scrolltext.h"
#include "scrolltextdialog.h"
#include "scrolltextitemline.h"

#include "modalanswerer.h"
#include "projectdata.h"
#include "projectdatabase.h"
#include "projectexplorer/sessionmanager.h"
#include "tagchannelitemmodel.h"
#include "tagselectbox.h"
#include "tagdefinitions.h"
#include "testsupport.h"
#include "zentriplexproject.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace pagesmith;
using testsupport::ModalAnswerer;

namespace {

// Reads column `column` of every top-level row as text, in row order; an empty model gives an
// empty list.
QStringList listTexts(const QAbstractItemModel *model, int column)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, column).data().toString();
    return out;
}

// One tag written to the database; `type` becomes the tag's TagType after a cast to qint8.
struct TagRow
{
    int id;
    const char *name;
    int type;
};

// 10 is a plain tag, 11, 12 and 14 scheduler tags; 13's type text is no number.
const TagRow kTags[] = {{10, "Pump", 0}, {11, "Valve", 1}, {12, "Timer", 2}, {13, "Odd", 1}, {14, "Shift", 1}};

// The project's tags in an SQLite project database, loaded into the real
// channel and tag model. (The database fixture links the static database
// library, which the plug-in's shared one already brings.)
class Tags
{
public:
    // Creates project.db in the temporary directory, writes channel 1 and every kTags row under
    // it, then builds the item model. Returns false with a reason in *why when the tables cannot
    // be made or the loaded types differ from the expected list.
    bool open(QString *why)
    {
        LoginData login;
        login.dbName = m_dir.filePath(QStringLiteral("project.db"));
        pdb.setLoginInfo(login);
        if (!pdb.connectOnlyDataBase() || !pdb.createTables()) {
            *why = QStringLiteral("cannot create the project database");
            return false;
        }
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("PLC1");
        pdb.insertChannelWithId(&ch);
        for (const TagRow &row : kTags) {
            pEtiketDef_t t;
            t.Id = row.id;
            t.Kanal_Id = 1;
            t.KanalName = ch.Name;
            t.Name = QLatin1String(row.name);
            t.TagType = static_cast<qint8>(row.type);
            pdb.insertTagWithId(&t);
        }
        // Must follow the inserts, since the type check below reads the tags back from this model.
        pdb.initTagChannelItemModel();
        // after the placeholder tag -1
        if (listTexts(flat(), TgIndex_TagType) != QStringList({"0", "0", "1", "2", "1", "1"})) {
            *why = QStringLiteral("tag types not loaded: ") + listTexts(flat(), TgIndex_TagType).join(",");
            return false;
        }
        // the loader writes numbers only
        model()->updateTagData(13, TgIndex_TagType, QStringLiteral("x1"));
        return true;
    }
    // The model held by pdb; the fixture hands it out without giving up ownership.
    TagChannelItemModel *model() const { return pdb.tagChannelItemModel(); }
    // The pickers watch this model, so edits made through model() reach them, as the end of
    // pickerOffersSchedulerTags shows.
    QStandardItemModel *flat() const { return model()->getTagModel(); }
    // Makes every tag a plain one.
    void dropSchedulerTags()
    {
        // Writes "0" for each kTags id, which also overwrites tag 13's "x1".
        for (const TagRow &row : kTags)
            model()->updateTagData(row.id, TgIndex_TagType, QStringLiteral("0"));
    }

private:
    // Declared before pdb, so the directory exists when pdb is built and outlives it on
    // destruction; QTemporaryDir removes it and project.db by default.
    QTemporaryDir m_dir;

public:
    // Public so that fixture users can reach the database directly; built after m_dir by member
    // order.
    ProjectDatabase pdb{DB_SQLITE, QStringLiteral("editorschedule")};
};

// Declares a Tags with the given name in the caller's scope and opens it; on failure QVERIFY2
// reports the reason and returns from the calling test function.
#define OPEN_TAGS(tags)                                                                                                \
    Tags tags;                                                                                                         \
    {                                                                                                                  \
        QString why;                                                                                                   \
        QVERIFY2(tags.open(&why), qPrintable(why));                                                                    \
    }

// The tag id shown by each line, in the dialog's list order.
QList<int> lineIds(const ScheduleItemDialog &dialog)
{
    QList<int> ids;
    for (ScheduleItemLine *line : dialog.lines())
        ids << line->getTagId();
    return ids;
}

// The lines as the layout stacks them: the list and the layout must agree.
template<typename Dialog>
bool layoutFollowsList(const Dialog &dialog)
{
    const auto &lines = dialog.lines();
    // An empty list yields no layout, and the check then fails.
    auto *layout = lines.isEmpty() ? nullptr : lines.first()->parentWidget()->layout();
    // The layout must hold one item per line plus exactly one more.
    if (!layout || layout->count() != lines.size() + 1)
        return false;
    for (int i = 0; i < lines.size(); ++i)
        if (layout->itemAt(i)->widget() != lines[i])
            return false;
    // That extra item, last in the layout, must be a spacer.
    return layout->itemAt(lines.size())->spacerItem() != nullptr;
}

// Clicks the line's named tool button, then destroys widgets that the click scheduled for deferred
// deletion, so a removed line is gone before the caller checks the layout.
void press(QWidget *line, const char *button)
{
    line->findChild<QToolButton *>(QLatin1String(button))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clicks the chosen standard button of the first button box found in the dialog.
void clickButton(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox *>()->button(which)->click();
}

// Builds a left-button event at a scene point, maps it into item coordinates and feeds it to the
// item's matching force handler. Any type other than press, move or release is sent as a double
// click.
void mouse(ScheduleItem *item, QEvent::Type type, QPointF scenePos)
{
    QGraphicsSceneMouseEvent e(type);
    e.setButton(Qt::LeftButton);
    // No button is held once it has been released.
    e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    e.setScenePos(scenePos);
    e.setPos(item->mapFromScene(scenePos));
    if (type == QEvent::GraphicsSceneMousePress)
        item->forcemousePressEvent(&e);
    else if (type == QEvent::GraphicsSceneMouseMove)
        item->forcemouseMoveEvent(&e);
    else if (type == QEvent::GraphicsSceneMouseRelease)
        item->forcemouseReleaseEvent(&e);
    else
        item->forcemouseDoubleClieckEvent(&e);
}

// Starts from a transparent image of the bar's size, so the alpha values read back show only what
// the bar and its children painted.
QImage renderBar(ScrollText *bar)
{
    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The bar's own timer stays out of the tests: they step it themselves.
constexpr int NeverMs = 24 * 3600 * 1000;

// Each call runs one animation step synchronously, on the calling thread.
void step(ScrollText *bar, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(bar, "timer_timeout", Qt::DirectConnection);
}

// Compares red, green and blue, each within `slack`; alpha is ignored. With slack 12, pixel (130,
// 5, 120) is near (127, 0, 127).
bool near(QRgb pixel, QColor expected, int slack = 12)
{
    return qAbs(qRed(pixel) - expected.red()) <= slack && qAbs(qGreen(pixel) - expected.green()) <= slack
        && qAbs(qBlue(pixel) - expected.blue()) <= slack;
}

} // namespace

// QtTest runs each private slot as a test, and runs a slot that has a _data partner once per data
// row.
class tst_EditorSchedule : public QObject
{
    Q_OBJECT
private slots:
    void pickerOffersSchedulerTags();
    void pickerSearchAndWheel();
    void scheduleLines_data();
    void scheduleLines();
    void scheduleLinesWithoutSchedulerTags();
    void schedulerItemGeometryAndCopy();
    void schedulerClockPixels();
    void schedulerDoubleClick();
    void scrollTextLines_data();
    void scrollTextLines();
    void barGeometry();
    void barMotion();
    void barFadeAndEmptyRun();
    void barEditing();
};

// The picker offers only tags whose type text is 1 or 2: Valve, Timer and Shift; Pump is plain and
// Odd's "x1" is no number. The first offered tag becomes current.
void tst_EditorSchedule::pickerOffersSchedulerTags()
{
    OPEN_TAGS(tags);
    SchedulerTagComboBox box;
    box.setModel(tags.flat());
    // Column 1 holds the tag names.
    box.setModelColumn(1);
    QCOMPARE(listTexts(box.comboBox()->model(), 1), QStringList({"Valve", "Timer", "Shift"}));
    QCOMPARE(listTexts(box.selector()->listView()->model(), 1), QStringList({"Valve", "Timer", "Shift"}));
    QCOMPARE(box.currentText(), QStringLiteral("Valve"));
    QCOMPARE(box.getCurrentTagId(), 11);

    QSignalSpy invalid(&box, &SchedulerTagComboBox::iAmInvalid);
    QSignalSpy changed(&box, &SchedulerTagComboBox::currentIndexChanged);
    // Tag 14 is offered, so exactly one index change is signalled.
    box.setCurrentTagId(14);
    QCOMPARE(box.getCurrentTagId(), 14);
    QCOMPARE(changed.count(), 1);
    for (int id : {10, 13, -1, 99}) // plain, non-numeric type, placeholder: invalid; unknown: nothing
        box.setCurrentTagId(id);
    // Tags 10, 13 and -1 each raise iAmInvalid; unknown tag 99 raises neither signal, and 14 stays
    // current.
    QCOMPARE(invalid.count(), 3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(box.getCurrentTagId(), 14);

    // With no scheduler tag left, the list empties and the current id drops to -1.
    tags.dropSchedulerTags();
    QCOMPARE(box.comboBox()->count(), 0);
    QCOMPARE(box.getCurrentTagId(), -1);
}

// The search button opens a modal selector; typing "SH" leaves only Shift, so the match ignores
// case, and a double click on that row picks it.
void tst_EditorSchedule::pickerSearchAndWheel()
{
    OPEN_TAGS(tags);
    SchedulerTagComboBox box;
    box.setModel(tags.flat());
    box.setModelColumn(1);
    QString keptFilter;
    QStringList filtered;
    {
        // A failing QVERIFY inside the callback returns only from the callback, but the failure is
        // still recorded.
        ModalAnswerer answer([&](QWidget *w) {
            auto *selector = qobject_cast<SchedulerTagSelector *>(w);
            QVERIFY(selector);
            QVERIFY(selector->lineEdit()->text().isEmpty());
            selector->lineEdit()->setText(QStringLiteral("SH"));
            filtered = listTexts(selector->listView()->model(), 1);
            emit selector->listView()->doubleClicked(selector->listView()->model()->index(0, 1));
        });
        box.searchButton()->click();
        // Exactly one dialog was answered, with this title.
        QCOMPARE(answer.titles, QStringList{"Select Scheduler Tag"});
    }
    QCOMPARE(filtered, QStringList{"Shift"});
    QCOMPARE(box.getCurrentTagId(), 14);
    // Set to 11 first, so that the cancelled second search can be seen to keep it.
    box.setCurrentTagId(11);
    {
        // the same dialog opens again: a fresh answerer
        ModalAnswerer answer([&](QWidget *w) {
            auto *selector = qobject_cast<SchedulerTagSelector *>(w);
            keptFilter = selector->lineEdit()->text();
            selector->findChild<QPushButton *>(QStringLiteral("pushButton_cancel"))->click();
        });
        box.searchButton()->click();
    }
    // The selector keeps the filter text typed at the previous opening.
    QCOMPARE(keptFilter, QStringLiteral("SH"));
    QCOMPARE(box.getCurrentTagId(), 11); // cancelled

    // An angle delta of -120 is one notch down, which moves from Valve to the next offered tag,
    // Timer (12).
    QWheelEvent wheel(QPointF(5, 5), box.comboBox()->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.comboBox(), &wheel);
    QCOMPARE(box.getCurrentTagId(), 12);
}

// Each row gives the stored ids, an optional button press on line N, and the ids expected
// afterwards.
void tst_EditorSchedule::scheduleLines_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("press"); // "add N" / "remove N" on line N, or empty
    QTest::addColumn<QList<int>>("result");
    QTest::newRow("empty list: the first scheduler tag") << QList<int>{} << "" << QList<int>{11};
    QTest::newRow("order kept") << QList<int>{14, 11, 12} << "" << QList<int>{14, 11, 12};
    QTest::newRow("same tag twice") << QList<int>{12, 12} << "" << QList<int>{12, 12};
    // Unknown 99, plain 10 and non-numeric 13 are each replaced by the first offered tag, 11.
    QTest::newRow("deleted and plain tags fall back") << QList<int>{99, 10, 13} << "" << QList<int>{11, 11, 11};
    QTest::newRow("add on the first of three") << QList<int>{14, 11, 12} << "add 0" << QList<int>{14, 11, 11, 12};
    QTest::newRow("add on the last") << QList<int>{14, 12} << "add 1" << QList<int>{14, 12, 11};
    // The remove button leaves the last remaining line in place.
    QTest::newRow("remove the only line") << QList<int>{12} << "remove 0" << QList<int>{12};
    QTest::newRow("remove one of three") << QList<int>{14, 11, 12} << "remove 1" << QList<int>{14, 12};
}

// An empty stored list still yields one line.
void tst_EditorSchedule::scheduleLines()
{
    QFETCH(QList<int>, stored);
    QFETCH(QString, press);
    QFETCH(QList<int>, result);
    OPEN_TAGS(tags);
    ScheduleItemDialog dialog(tags.flat());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Schedule Configuration"));
    dialog.setTagList(stored);
    QCOMPARE(dialog.lines().size(), qMax(1, stored.size()));
    if (!press.isEmpty()) {
        // "add 0" splits into the action "add" and the line index 0.
        const QStringList parts = press.split(' ');
        ::press(dialog.lines().at(parts[1].toInt()), parts[0] == "add" ? "toolButton_add" : "toolButton_remove");
    }
    // After the press, the layout must still stack the lines in list order.
    QVERIFY(layoutFollowsList(dialog));
    QCOMPARE(lineIds(dialog), result);
    // getTagList agrees with the ids the lines show.
    QCOMPARE(dialog.getTagList(), result);
    // a plain tag's line says it was not offered
    for (int i = 0; i < stored.size() && press.isEmpty(); ++i)
        QCOMPARE(dialog.lines().at(i)->valid(), stored[i] != 10 && stored[i] != 13);
}

// With no scheduler tag offered, the single default line holds -1.
void tst_EditorSchedule::scheduleLinesWithoutSchedulerTags()
{
    OPEN_TAGS(tags);
    tags.dropSchedulerTags();
    ScheduleItemDialog dialog(tags.flat());
    dialog.setTagList({});
    QCOMPARE(dialog.getTagList(), QList<int>{-1});
}

// A new scheduler item is user type 9, 64 x 64 and named Scheduler, and its schedule data points
// at the item's own root data.
void tst_EditorSchedule::schedulerItemGeometryAndCopy()
{
    ScadaScene scene;
    scene.setSceneRect(0, 0, 1000, 800);
    auto *item = new ScheduleItem(&scene);
    QCOMPARE(item->type(), int(QGraphicsItem::UserType + 9));
    QCOMPARE(QSize(item->scadaItemW(), item->scadaItemH()), QSize(64, 64));
    QCOMPARE(item->scadaItemName(), QStringLiteral("Scheduler"));
    QCOMPARE(item->scadaItemType(), ITEM_SCHEDULER);
    QVERIFY(item->schdata()->scheduleTags.isEmpty());
    QCOMPARE(item->schdata()->rootData, item->rootData());

    // the box is the item's own w x h, also when turned
    item->rotateItem(45);
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 64, 64));
    // Back to no rotation before the resize drag.
    item->rotateItem(0);

    // The item is selected and hovered near its bottom-right corner, then dragged from (60, 60) to
    // (80, 65). The 20 right and 5 down grow both sides to 84, so the item stays square.
    scene.addItem(item);
    item->setSelected(true);
    QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverMove);
    hover.setPos(QPointF(60, 60));
    item->forcehoverMoveEvent(&hover);
    mouse(item, QEvent::GraphicsSceneMousePress, QPointF(60, 60));
    mouse(item, QEvent::GraphicsSceneMouseMove, QPointF(80, 65));
    mouse(item, QEvent::GraphicsSceneMouseRelease, QPointF(80, 65));
    // Pops every override cursor the drag pushed, so that later tests do not inherit them.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    QCOMPARE(QSize(item->scadaItemW(), item->scadaItemH()), QSize(84, 84));
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 84, 84));

    // The copy constructor must take the tags, rotation, z value and position, while holding its
    // own schedule and root data.
    item->schdata()->scheduleTags = {3, 7};
    item->rotateItem(90);
    item->rootData()->groupZVal = 4;
    item->setPos(120, 40);
    ScheduleItem copy(item, &scene);
    QCOMPARE(copy.schdata()->scheduleTags, QList<int>({3, 7}));
    QVERIFY(copy.schdata() != item->schdata());
    QVERIFY(copy.rootData() != item->rootData());
    QCOMPARE(copy.schdata()->rootData, copy.rootData());
    QCOMPARE(copy.pos(), QPointF(120, 40));
    QCOMPARE(copy.scadaItemRotation(), 90);
    QCOMPARE(copy.rootData()->groupZVal, 4);
    QCOMPARE(copy.scadaItemName(), QStringLiteral("Scheduler"));
    // Appending to the copy leaves the original's tags untouched.
    copy.schdata()->scheduleTags.append(9);
    QCOMPARE(item->schdata()->scheduleTags, QList<int>({3, 7}));

    // a page-file record is adopted, its type set
    ScheduleItemLoadData_t record;
    // The record is allocated here; the loaded item uses the record itself rather than a copy, and
    // sets its item type.
    record.rootData = new RootScadaData;
    record.rootData->w = 30;
    record.scheduleTags = {5};
    {
        ScheduleItem loaded(&scene, &record);
        QCOMPARE(loaded.schdata(), &record);
        QCOMPARE(record.rootData->itemType, ITEM_SCHEDULER);
    }
    // Freed only after `loaded` has gone, because that item pointed at the record.
    delete record.rootData;
}

// Paints the clock face into an image of the item's size, then checks single pixels against the
// hour and minute colours.
void tst_EditorSchedule::schedulerClockPixels()
{
    const QColor hour(127, 0, 127);
    const QColor minute(64, 159, 159); // 75 % over white

    // at 200 x 100 the clock is drawn at scale 0.5 about (100, 50)
    ScadaScene scene;
    ScheduleItem item(&scene);
    item.setItemWidth(200);
    item.setItemHeight(100);
    // Same size as the item, so image pixels map one to one onto item coordinates.
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        QStyleOptionGraphicsItem option;
        // A default style option and no widget are enough for the item to paint.
        item.paint(&p, &option, nullptr);
    }
    // A corner outside the ellipse keeps its transparent fill.
    QCOMPARE(qAlpha(image.pixel(2, 2)), 0); // outside the ellipse
    QVERIFY(near(image.pixel(0, 50), hour, 40)); // the ellipse reaches the box's left edge
    QVERIFY(near(image.pixel(100, 0), hour, 40)); // and its top edge
    QVERIFY(near(image.pixel(143, 50), hour)); // the 3 o'clock mark, 39..48 right of the centre
    QVERIFY(near(image.pixel(57, 50), hour)); // the 9 o'clock mark
    QVERIFY(near(image.pixel(100, 93), hour)); // the 6 o'clock mark, 39..48 below the centre
    QVERIFY(near(image.pixel(185, 50), Qt::white)); // where an unscaled 3 o'clock mark would be

    // hands at 3:00, scaled the same way
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        // Drawn with a fixed time, so the hands' pixels are deterministic.
        ScheduleItem::drawClock(&p, 200, 100, QTime(3, 0));
    }
    QVERIFY(near(image.pixel(105, 50), hour)); // hour hand toward 3
    QVERIFY(near(image.pixel(100, 40), minute)); // minute hand toward 12
    QVERIFY(near(image.pixel(85, 50), Qt::white));
}

// A double click opens the schedule dialog on the item's tags; Cancel must leave the tags as they
// were and signal no modification.
void tst_EditorSchedule::schedulerDoubleClick()
{
    OPEN_TAGS(tags);
    ScadaMainWidget main;
    main.updateTgchData(tags.model());
    auto *item = new ScheduleItem(main.scene());
    main.scene()->addItem(item);
    item->schdata()->scheduleTags = {12};
    QSignalSpy modified(&main, &ScadaMainWidget::modified);

    QList<int> shown;
    {
        ModalAnswerer answer({[&](QWidget *w) {
            auto *dialog = qobject_cast<ScheduleItemDialog *>(w);
            QVERIFY(dialog);
            shown = lineIds(*dialog);
            // Changed to 14 just before Cancel, which must discard the change.
            dialog->lines().first()->setTagId(14);
            clickButton(dialog, QDialogButtonBox::Cancel);
        }});
        mouse(item, QEvent::GraphicsSceneMouseDoubleClick, QPointF(5, 5));
        QCOMPARE(answer.titles, QStringList{"Schedule Configuration"});
    }
    QCOMPARE(shown, QList<int>{12});
    QCOMPARE(item->schdata()->scheduleTags, QList<int>{12});
    QCOMPARE(modified.count(), 0);

    // Two accepted rounds: one stores {14, 11}, the other an empty list, and each must reach the
    // item exactly.
    for (const QList<int> &accepted : {QList<int>{14, 11}, QList<int>{}}) {
        ModalAnswerer answer({[&](QWidget *w) {
            auto *dialog = qobject_cast<ScheduleItemDialog *>(w);
            // Empties the dialog by deleting its first line until none is left.
            while (!dialog->lines().isEmpty())
                dialog->deleteLine(dialog->lines().first(), true);
            ScheduleItemLine *previous = nullptr;
            for (int id : accepted)
                (previous = dialog->addNewLine(previous))->setTagId(id);
            clickButton(dialog, QDialogButtonBox::Ok);
        }});
        mouse(item, QEvent::GraphicsSceneMouseDoubleClick, QPointF(5, 5));
        QCOMPARE(item->schdata()->scheduleTags, accepted);
    }
    // Only the two accepted rounds count; the cancelled one added nothing.
    QCOMPARE(modified.count(), 2);
}

// Each row gives entries as tag ids and texts, an optional action on line N, and the expected ids
// and texts. A new line starts with tag -1 and `def`.
void tst_EditorSchedule::scrollTextLines_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("act");
    QTest::addColumn<QList<int>>("resultIds");
    QTest::addColumn<QStringList>("resultTexts");
    const QString def = QStringLiteral("Current value is %.3f");
    QTest::newRow("no entries") << QList<int>{} << QStringList{} << "" << QList<int>{-1} << QStringList{def};
    QTest::newRow("entries kept") << QList<int>{12, -1} << QStringList{"Timer %.0f", "Hello"} << ""
                                  << QList<int>{12, -1} << QStringList{"Timer %.0f", "Hello"};
    // An unknown tag's id reads back as -1, while its text is kept.
    QTest::newRow("unknown tag") << QList<int>{99} << QStringList{"Gone %.1f"} << "" << QList<int>{-1}
                                 << QStringList{"Gone %.1f"};
    QTest::newRow("add below a filled line") << QList<int>{12, 11} << QStringList{"A", "B"} << "add 0"
                                             << QList<int>{12, -1, 11} << QStringList{"A", def, "B"};
    // A message cleared in the edit is kept as an empty string rather than replaced by `def`.
    QTest::newRow("emptied message") << QList<int>{12} << QStringList{"A"} << "empty 0" << QList<int>{12}
                                     << QStringList{""};
    // The tag box's clear button resets the id to -1 and leaves the message.
    QTest::newRow("cleared tag") << QList<int>{12} << QStringList{"A"} << "clear 0" << QList<int>{-1}
                                 << QStringList{"A"};
    QTest::newRow("remove the only line") << QList<int>{12} << QStringList{"A"} << "remove 0" << QList<int>{12}
                                          << QStringList{"A"};
    QTest::newRow("remove the first of two") << QList<int>{12, 11} << QStringList{"A", "B"} << "remove 0"
                                             << QList<int>{11} << QStringList{"B"};
}

void tst_EditorSchedule::scrollTextLines()
{
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, texts);
    QFETCH(QString, act);
    QFETCH(QList<int>, resultIds);
    QFETCH(QStringList, resultTexts);
    OPEN_TAGS(tags);
    ScrollTextDialog dialog(tags.flat());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add scrolling text messages"));
    QList<ScrollingText> entries;
    // Ids and texts are paired by index.
    for (int i = 0; i < ids.size(); ++i)
        entries << ScrollingText(ids[i], texts[i]);
    dialog.setTagList(entries);
    for (ScrollTextItemLine *line : dialog.lines())
        QCOMPARE(line->messageEdit()->text(), line->getTextMessage());
    if (!act.isEmpty()) {
        const QStringList parts = act.split(' ');
        ScrollTextItemLine *line = dialog.lines().at(parts[1].toInt());
        if (parts[0] == "empty")
            line->messageEdit()->clear();
        else if (parts[0] == "clear")
            line->tagBox()->findChild<QToolButton *>(QStringLiteral("toolButton"))->click();
        else
            press(line, parts[0] == "add" ? "toolButton_add" : "toolButton_remove");
    }
    QVERIFY(layoutFollowsList(dialog));
    QList<int> gotIds;
    QStringList gotTexts;
    // The entries as the dialog reports them after the action.
    for (const ScrollingText &entry : dialog.tagList()) {
        gotIds << entry.tagId;
        gotTexts << entry.scrollText;
    }
    QCOMPARE(gotIds, resultIds);
    QCOMPARE(gotTexts, resultTexts);
    // an unknown tag leaves the box empty
    for (int i = 0; i < ids.size() && act.isEmpty(); ++i)
        if (ids[i] == 99)
            QVERIFY(dialog.lines().at(i)->tagBox()->findChild<QLineEdit *>()->text().isEmpty());
}

// The style sheet fixes the scroll bars at 15 px, so the expected geometry is exact.
void tst_EditorSchedule::barGeometry()
{
    ScadaView view;
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setStyleSheet(QStringLiteral("QScrollBar:horizontal { height: 15px; } QScrollBar:vertical { width: 15px; }"));
    view.resize(800, 600);
    auto *bar = new ScrollText(&view);
    bar->setStepInterval(NeverMs);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::HangMs));
    // Bar height is 1.5 line heights, truncated; a 25 px line gives 37, and then a margin of 37 /
    // 3 = 12.
    const int h = static_cast<int>(1.5 * bar->fontMetrics().height());
    QCOMPARE(bar->font().pointSize(), 16);
    // Full width, along the bottom of the view.
    QCOMPARE(bar->geometry(), QRect(0, 600 - h, 800, h));
    QCOMPARE(bar->margin(), h / 3);

    // scroll bars alone leave the bar until the next zoom
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QCoreApplication::processEvents();
    QCOMPARE(bar->geometry(), QRect(0, 600 - h, 800, h));
    // The zoom signal lays the bar out again: 800 - 15 = 785 wide, raised by the 15 px horizontal
    // bar.
    emit view.zoomChanged();
    const int hb = view.horizontalScrollBar()->height();
    const int vb = view.verticalScrollBar()->width();
    QCOMPARE(QSize(vb, hb), QSize(15, 15));
    QCOMPARE(bar->geometry(), QRect(0, 600 - h - 15, 785, h));

    // A resize alone lays the bar out again: 640 - 15 = 625 wide, at 480 - h - 15.
    view.resize(640, 480);
    QCoreApplication::processEvents();
    QCOMPARE(bar->geometry(), QRect(0, 480 - h - 15, 625, h));

    // children() lists widgets in stacking order with the topmost last, so the bar stays above a
    // widget created after it.
    auto *later = new QWidget(&view);
    Q_UNUSED(later);
    QWidgetList widgets;
    for (QObject *child : view.children())
        if (auto *w = qobject_cast<QWidget *>(child))
            widgets << w;
    QCOMPARE(widgets.last(), bar);
}

void tst_EditorSchedule::barMotion()
{
    ScadaView view;
    view.resize(800, 600);
    auto *bar = new ScrollText(&view);
    bar->setStepInterval(NeverMs);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::HangMs));
    bar->setText(QStringLiteral("Tank level"));
    // A new caption starts 64 px before the margin, and the bar is scrolling.
    QCOMPARE(bar->offset(), -64);
    QVERIFY(bar->isScrolling());
    const int run = bar->runSize().width();
    // One run is the text followed by the separator "   ---   ".
    QCOMPARE(run, bar->fontMetrics().horizontalAdvance(QStringLiteral("Tank level   ---   ")));
    // From -64, 32 steps land on 0; each step after that adds 2.
    step(bar, 32); // 1.6 s at rest at the margin
    QCOMPARE(bar->offset(), 0);
    step(bar);
    QCOMPARE(bar->offset(), 2);
    // the position runs on modulo the run width, without a jump
    for (int i = 0; i < run; ++i) {
        const int before = bar->offset();
        step(bar);
        QCOMPARE(bar->offset(), (before + 2) % run);
    }

    // a caption that fits beside the margin starts again on a resize
    step(bar, 5);
    // After a resize, a caption that fits starts again at -64.
    view.resize(700, 600);
    QCoreApplication::processEvents();
    QCOMPARE(bar->width(), 700);
    QCOMPARE(bar->offset(), -64);
    // a caption longer than the bar keeps running
    bar->setText(QString(QStringLiteral("Long caption ")).repeated(80));
    QVERIFY(bar->textWidth() > bar->width());
    // 40 steps from -64 reach 16, and the resize that follows keeps that offset.
    step(bar, 40);
    view.resize(760, 600);
    QCoreApplication::processEvents();
    QCOMPARE(bar->offset(), 16);
}

void tst_EditorSchedule::barFadeAndEmptyRun()
{
    ScadaView view;
    view.resize(800, 600);
    auto *bar = new ScrollText(&view);
    bar->setStepInterval(NeverMs);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::HangMs));
    // With no separator and no text, the run is 0 wide and stepping leaves the offset at 0.
    bar->setSeparator(QString());
    bar->setText(QString());
    QCOMPARE(bar->runSize().width(), 0);
    step(bar, 3);
    QCOMPARE(bar->offset(), 0);
    // Samples the middle row of the bar.
    const int y = bar->height() / 2;
    QImage wide = renderBar(bar);
    // The middle shows only the background, at alpha 200, blue or close to (10, 10, 255).
    QCOMPARE(qAlpha(wide.pixel(400, y)), 200); // only the background
    QVERIFY(near(wide.pixel(400, y), QColor(10, 10, 255), 2) || qBlue(wide.pixel(400, y)) > 150);
    // Alpha drops at both ends and rises inward, so the pixel at x 40 is more opaque than the one
    // at x 10.
    QVERIFY(qAlpha(wide.pixel(0, y)) < 10); // faded at both ends
    QVERIFY(qAlpha(wide.pixel(799, y)) < 10);
    QVERIFY(qAlpha(wide.pixel(40, y)) > qAlpha(wide.pixel(10, y)));

    // At 60 px wide the bar is drawn without a fade, at alpha 200 across the row.
    view.resize(60, 600);
    QCoreApplication::processEvents();
    QCOMPARE(bar->width(), 60);
    QImage narrow = renderBar(bar);
    for (int x : {0, 30, 59})
        QCOMPARE(qAlpha(narrow.pixel(x, y)), 200); // no fade
}

// Writes one minimal page file both loose and inside a project folder with a project.ini, then
// checks that a double click on the bar edits the page's scrolling texts only when the page
// belongs to an open project.
void tst_EditorSchedule::barEditing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("plant"));
    QDir().mkpath(folder);
    const QByteArray page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n    <ScaFileVersion>0.9.59</ScaFileVersion>\n"
                            "    <PageProperties>\n        <pageName>p.sca</pageName>\n        <pageID>-1</pageID>\n"
                            "        <pageOrder>-1</pageOrder>\n        <pageType>0</pageType>\n        <pageBgImage></pageBgImage>\n"
                            "        <pageGeometry W=\"250\" H=\"100\"/>\n    </PageProperties>\n</ScadaFile>\n";
    QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("loose.sca")), page));
    QVERIFY(testsupport::writeFile(folder + "/p.sca", page));
    QVERIFY(testsupport::writeFile(folder + "/project.ini", "[General]\nName=plant\nDbType=0\n"));

    // outside a project a double click opens nothing
    {
        PageSmithWidget widget;
        auto *editor = new PageSmith(&widget);
        // The editor's document is the ScadaFile that the page is opened into.
        ScadaFile &loose = *qobject_cast<ScadaFile *>(editor->document());
        QVERIFY(loose.open(dir.filePath(QStringLiteral("loose.sca")), false));
        QVERIFY(!loose.project());
        ScadaView view;
        view.resize(400, 300);
        auto *bar = new ScrollText(&view);
        bar->setScnData(&loose);
        // Rejects any dialog that opens, and counts it.
        ModalAnswerer answer([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        QTest::mouseDClick(bar, Qt::LeftButton);
        // Gives any dialog a moment to appear before the count is checked.
        QTest::qWait(30);
        QCOMPARE(answer.answered, 0);
        QVERIFY(!loose.isModified());
    }

    // The guard is declared after `project`, so it removes the project from the session before the
    // project is destroyed.
    ProjectExplorer::SessionManager session;
    ProjectDeck::ZentriplexProject project;
    QString why;
    QVERIFY2(project.open(folder, &why), qPrintable(why));
    ProjectExplorer::SessionManager::addProject(&project);
    auto cleanup = qScopeGuard([&] { ProjectExplorer::SessionManager::removeProject(&project); });
    // The project's own tag model gets the same tags as the database fixture.
    for (const TagRow &row : kTags) {
        pEtiketDef_t t;
        t.Id = row.id;
        t.Name = QLatin1String(row.name);
        t.TagType = static_cast<qint8>(row.type);
        project.tchModel()->addTag(t);
    }
    PageSmithWidget widget;
    auto *editor = new PageSmith(&widget);
    ScadaFile &doc = *qobject_cast<ScadaFile *>(editor->document());
    QVERIFY(doc.open(folder + "/p.sca", false));
    QVERIFY(doc.project());
    // Set directly on the file data, so the dialog should show exactly this entry.
    doc.fileData()->sceneData.scrollingTextList = {ScrollingText(12, QStringLiteral("Timer %.0f"))};
    ScadaView view;
    view.resize(400, 300);
    auto *bar = new ScrollText(&view);
    // Set before binding, so the end can check that the accepted edit leaves the bar's text alone.
    bar->setText(QStringLiteral("placeholder"));
    bar->setScnData(&doc);

    QStringList shown;
    ModalAnswerer answer({[&](QWidget *w) {
        auto *dialog = qobject_cast<ScrollTextDialog *>(w);
        QVERIFY(dialog);
        // Records each entry as "tag:text".
        for (const ScrollingText &e : dialog->tagList())
            shown << QStringLiteral("%1:%2").arg(e.tagId).arg(e.scrollText);
        // Edits the first line's message, then accepts with Ok.
        dialog->lines().first()->setTextMessage(QStringLiteral("Timer now %.0f"));
        clickButton(dialog, QDialogButtonBox::Ok);
    }});
    QTest::mouseDClick(bar, Qt::LeftButton);
    QCOMPARE(shown, QStringList{"12:Timer %.0f"});
    QCOMPARE(doc.fileData()->sceneData.scrollingTextList.size(), 1);
    QCOMPARE(doc.fileData()->sceneData.scrollingTextList.first().tagId, 12);
    QCOMPARE(doc.fileData()->sceneData.scrollingTextList.first().scrollText, QStringLiteral("Timer now %.0f"));
    // The accepted edit is written to the page data and marks the document modified.
    QVERIFY(doc.isModified());
    QCOMPARE(bar->text(), QStringLiteral("placeholder"));
}

// Creates the application object and runs every test slot; the .moc include below is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_EditorSchedule)
#include "tst_editorschedule.moc"
