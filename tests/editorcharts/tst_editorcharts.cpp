/*
 * Qt Test cases for two editor items: the real-time chart item with its RTChartItemDialog, and the
 * database query text item with its DbQueryTextItemDialog. initTestCase opens one project database
 * for the whole run and adds three channel tags. m_tags is that database's tag model, which has an
 * extra -1 row, and m_plain copies the same tags without that row. Modal dialogs are answered by a
 * ModalAnswerer that runs its queued lambdas in order as each dialog opens. Drawing is checked on
 * images from render(), and the double-click cases run through a ScadaMainWidget and count its
 * modified signal.
 */
#include "dbquerytextitem.h"
#include "dbquerytextitemdialog.h"
#include "realtimechartitem.h"
#include "rtchartitemdialog.h"
#include "rtchartitemline.h"
#include "scadamainwidget.h"
#include "scadascene.h"

#include "modalanswerer.h"
#include "projectdbfixture.h"
#include "tagchannelitemmodel.h"
#include "tagcombobox.h"
#include "tagselectbox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGraphicsSceneMouseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

using namespace pagesmith;
using testsupport::ModalAnswerer;

// Registers ChartLineData as a metatype, so chartLines_data can use QList<ChartLineData> as a
// QTest data column.
Q_DECLARE_METATYPE(ChartLineData)

namespace {

// The tags that initTestCase puts in the database and copies into m_plain. Tag 10, "Pump", comes
// first, so it is what a line falls back to when there is no placeholder row. Ids 99 and 4711
// appear in no row and serve as unknown tags.
const QList<QPair<int, QString>> kTags = {{10, "Pump"}, {11, "Valve"}, {12, "Flow"}};

// Tag id, colour text and style joined by single spaces, so chartLine(11, "blue", 1) gives "11
// blue 1". chartLines splits this text on spaces to read the colour and the style back.
QString lineText(const ChartLineData &d)
{
    return QStringLiteral("%1 %2 %3").arg(d.tagId).arg(d.lineColor).arg(d.lineStyle);
}

// Keeps the order of the lines, so a comparison with an expected list also checks the order.
QStringList lineTexts(const QList<ChartLineData> &lines)
{
    QStringList out;
    for (const ChartLineData &d : lines)
        out << lineText(d);
    return out;
}

// Sets only the three fields that lineText prints; every other field keeps its default.
ChartLineData chartLine(int tag, const QString &color, int style)
{
    ChartLineData d;
    d.tagId = tag;
    d.lineColor = color;
    d.lineStyle = style;
    return d;
}

// findChild searches the whole subtree by object name. When nothing is found it logs the name and
// returns nullptr, so a renamed widget shows up in the test log.
template<typename T = QWidget>
T *child(const QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

// Left-clicks the named button found anywhere under parent.
void press(QWidget *parent, const char *button)
{
    QTest::mouseClick(child<QAbstractButton>(parent, button), Qt::LeftButton);
}

// Clicks one standard button of the dialog's "buttonBox". button() returns nullptr if the box does
// not have that button.
void clickButton(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(which), Qt::LeftButton);
}

// The colour dialogs the swatches open: answered with a colour, or cancelled.
ModalAnswerer::Answer pickColor(const QColor &color)
{
    // The colour is captured by value because the lambda runs later, when the colour dialog opens.
    // A failing QVERIFY returns only from this lambda.
    return [color](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        QVERIFY(dialog);
        dialog->setCurrentColor(color);
        dialog->accept();
    };
}

ModalAnswerer::Answer cancelColor()
{
    // Rejecting the dialog gives no colour, so the tests can check that the earlier colours stay.
    return [](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        QVERIFY(dialog);
        dialog->reject();
    };
}

// Builds a synthetic double-click at local point (5, 5) and hands it straight to the item's
// forcemouseDoubleClieckEvent, with no view in between. The item's handler must accept the event,
// otherwise the QVERIFY fails.
void doubleClick(RootScadaItem *item)
{
    QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMouseDoubleClick);
    e.setButton(Qt::LeftButton);
    e.setButtons(Qt::LeftButton);
    e.setScenePos(item->mapToScene(QPointF(5, 5)));
    e.setPos(QPointF(5, 5));
    item->forcemouseDoubleClieckEvent(&e);
    QVERIFY(e.isAccepted());
}

// The scene around (0, 0)-(w, h) with a 4-pixel margin, on white; pixel (x, y)
// of the item is at (x + 4, y + 4).
QImage render(QGraphicsScene &scene, int w, int h)
{
    // The image is 8 pixels larger than the item in each direction. The source rectangle starting
    // at (-4, -4) maps scene point (0, 0) to pixel (4, 4), so for w = 128 the image is 136×136.
    // The margin lets tests look just outside the item, for example at x = -1.
    QImage image(w + 8, h + 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    scene.render(&p, QRectF(0, 0, w + 8, h + 8), QRectF(-4, -4, w + 8, h + 8));
    return image;
}

// Takes item coordinates, so at(image, -1, 60) reads image pixel (3, 64).
QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x + 4, y + 4);
}

// Pixels darker than mid-grey in the rows from..to.
int inkRows(const QImage &image, int from, int to, int *count = nullptr)
{
    // Counts the rows that hold at least one pixel with qGray below 128 and, if count is given,
    // the total number of such pixels. Every column is scanned, so callers crop the image with
    // copy() when they want to limit the columns. Rows past the image height are ignored.
    int rows = 0, n = 0;
    for (int y = from; y < to && y < image.height(); ++y) {
        bool any = false;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                any = true;
                ++n;
            }
        rows += any;
    }
    if (count)
        *count = n;
    return rows;
}

} // namespace

// Test fixture. The database and both tag models are built once in initTestCase and shared by
// every test slot.
class tst_EditorCharts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void chartLines_data();
    void chartLines();
    void chartLineListButtons();
    void chartLimitsAndSeconds();
    void chartColors();
    void chartItemNew();
    void chartItemPixels();
    void chartDoubleClick();

    void dbHint_data();
    void dbHint();
    void dbRecord();
    void dbBackground();
    void dbItemNewAndPixels();
    void dbDoubleClick();

private:
    // A project database backed by SQLite. Its pdb member gives the tag/channel model that the
    // dialogs and ScadaMainWidget read.
    testsupport::ProjectDb m_db{DB_SQLITE};
    QStandardItemModel *m_tags = nullptr; // the database's flat tag model, with tag -1
    QStandardItemModel m_plain;           // the same columns, no placeholder row
};

// If the database fails to open, the reason it reports becomes the failure message. No test runs
// without the tags added here.
void tst_EditorCharts::initTestCase()
{
    QString why;
    QVERIFY2(m_db.open(&why), qPrintable(why));
    testsupport::addChannelTags(m_db.pdb.get(), kTags);
    m_tags = m_db.pdb->tagChannelItemModel()->getTagModel();
    // Three tags plus the placeholder row give 4 rows.
    QCOMPARE(m_tags->rowCount(), kTags.size() + 1);

    // Only the id and name columns are filled. The column count is copied from m_tags, so every
    // other column stays empty.
    m_plain.setColumnCount(m_tags->columnCount());
    for (const auto &tag : kTags)
        m_plain.appendRow({new QStandardItem(QString::number(tag.first)), new QStandardItem(tag.second)});
}

void tst_EditorCharts::cleanupTestCase()
{
    // Releases the project database before the fixture is destroyed. m_tags is not used after this
    // point.
    m_db.pdb.reset();
}

// ---------------------------------------------------------------------------
// Chart dialog

void tst_EditorCharts::chartLines_data()
{
    // placeholder chooses m_tags or m_plain, stored is passed to setTagList, and returned is the
    // expected lineTexts of getTagList.
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<QList<ChartLineData>>("stored");
    QTest::addColumn<QStringList>("returned");

    // An empty list still gives one line: tag -1 from the placeholder row, red, style 0. Without a
    // placeholder row the tag becomes 10, the first one.
    QTest::newRow("empty list: the new line") << true << QList<ChartLineData>{} << QStringList{"-1 #ff0000 0"};
    QTest::newRow("empty list, no placeholder: first tag")
        << false << QList<ChartLineData>{} << QStringList{"10 #ff0000 0"};
    // Known tags and their order are kept. "blue" comes back as "#0000ff" and "#FFF" as "#ffffff".
    // "no colour" becomes "#000000". Style 3 becomes -1, since the style box lists only Line and
    // Step. The unknown tag 99 falls to the placeholder -1.
    QTest::newRow("stored forms kept in order")
        << true
        << QList<ChartLineData>{chartLine(12, "#123456", 1), chartLine(11, "blue", 0), chartLine(10, "no colour", 3),
                                chartLine(99, "#FFF", 0)}
        << QStringList{"12 #123456 1", "11 #0000ff 0", "10 #000000 -1", "-1 #ffffff 0"};
    // With no placeholder row, the unknown tag 99 becomes the first tag, 10, while the colour and
    // style are kept.
    QTest::newRow("unknown tag, no placeholder: first tag")
        << false << QList<ChartLineData>{chartLine(99, "#00ff00", 1)} << QStringList{"10 #00ff00 1"};
}

void tst_EditorCharts::chartLines()
{
    QFETCH(bool, placeholder);
    QFETCH(QList<ChartLineData>, stored);
    QFETCH(QStringList, returned);

    // The model chosen here decides what an empty or unknown tag turns into.
    RTChartItemDialog dialog(placeholder ? m_tags : &m_plain);
    dialog.setTagList(stored);
    // One line widget must exist for each expected record. This includes the empty case, where one
    // default line is added.
    QCOMPARE(dialog.lines().size(), returned.size());
    QCOMPARE(lineTexts(dialog.getTagList()), returned);
    // what the lines show agrees with what they return
    for (int i = 0; i < returned.size(); ++i) {
        RTChartItemLine *line = dialog.lines().at(i);
        const QStringList parts = returned.at(i).split(' ');
        // The colour button's text shows the same normalised name that getTagList returns.
        QCOMPARE(child<QToolButton>(line, "toolButton_color")->text(), parts.at(1));
        // For style -1, QStringList::value returns an empty string. That matches the text of a
        // combo box with nothing selected.
        QCOMPARE(child<QComboBox>(line, "comboBox")->currentText(),
                 QStringList({"Line", "Step"}).value(parts.at(2).toInt()));
    }
    // For an empty list the tag picker shows the placeholder "-1" or the first tag's name, "Pump".
    if (stored.isEmpty())
        QCOMPARE(dialog.lines().first()->picker()->currentText(), placeholder ? QStringLiteral("-1") : "Pump");
}

void tst_EditorCharts::chartLineListButtons()
{
    RTChartItemDialog dialog(m_tags);
    dialog.setTagList({chartLine(10, "#010101", 0), chartLine(11, "#020202", 1), chartLine(12, "#030303", 0)});
    dialog.show();

    press(dialog.lines().at(1), "toolButton_remove");
    // Delivers pending DeferredDelete events, so a line widget scheduled with deleteLater is gone
    // before the list is read again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(lineTexts(dialog.getTagList()), QStringList({"10 #010101 0", "12 #030303 0"}));

    // a new line goes below the line whose add button was pressed
    press(dialog.lines().at(0), "toolButton_add");
    QCOMPARE(lineTexts(dialog.getTagList()), QStringList({"10 #010101 0", "-1 #ff0000 0", "12 #030303 0"}));
    // the style the user picks is what the line returns
    child<QComboBox>(dialog.lines().at(1), "comboBox")->setCurrentIndex(1);
    QCOMPARE(dialog.lines().at(1)->getLineStyle(), 1);

    // Removes lines from the end until one is left. Pressing remove on that last line keeps it, as
    // the expected single record "10 #010101 0" shows.
    while (dialog.lines().size() > 1)
        press(dialog.lines().last(), "toolButton_remove");
    press(dialog.lines().first(), "toolButton_remove");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(lineTexts(dialog.getTagList()), QStringList({"10 #010101 0"}));
}

void tst_EditorCharts::chartLimitsAndSeconds()
{
    RTChartItemDialog dialog(m_tags);
    auto *group = child<QGroupBox>(&dialog, "groupBox_valueAxisLimit");
    auto *lower = child<QSpinBox>(&dialog, "spinBox_lowerLimit");
    auto *upper = child<QSpinBox>(&dialog, "spinBox_upperLimit");

    // Limits of 0 and 0 mean no fixed range: the group is unchecked and both spin boxes are
    // disabled.
    dialog.setLimits(0, 0);
    QVERIFY(!group->isChecked());
    QVERIFY(!lower->isEnabled() && !upper->isEnabled());

    // Any nonzero limit checks the group. Here -5 alone is enough, even with an upper limit of 0.
    dialog.setLimits(-5, 0);
    QVERIFY(group->isChecked());
    QVERIFY(lower->isEnabled() && upper->isEnabled());
    QCOMPARE(dialog.getLowerLimit(), -5);
    QCOMPARE(dialog.getUpperLimit(), 0);

    // the user types a range, then switches the group off and confirms
    dialog.show();
    upper->setValue(40);
    QCOMPARE(dialog.getUpperLimit(), 40);
    // The space key toggles the checkable group the way a user would. Unchecking keeps -5 and 40
    // in the boxes, but the getters then report 0.
    group->setFocus();
    QTest::keyClick(group, Qt::Key_Space);
    QVERIFY(!group->isChecked());
    QCOMPARE(lower->value(), -5);
    QCOMPARE(upper->value(), 40);
    QVERIFY(!lower->isEnabled());
    QCOMPARE(dialog.getLowerLimit(), 0);
    QCOMPARE(dialog.getUpperLimit(), 0);
    // on again: still no range until a box changes
    QTest::keyClick(group, Qt::Key_Space);
    QVERIFY(group->isChecked() && lower->isEnabled());
    QCOMPARE(dialog.getLowerLimit(), 0);
    QCOMPARE(dialog.getUpperLimit(), 0);

    // Setting the upper limit to 0 unchecks the group even though the lower limit is still -5.
    // Setting the lower limit to 3 checks it again.
    dialog.setLimits(-5, 40);
    dialog.setUpperLimit(0);
    QVERIFY(!group->isChecked());
    QCOMPARE(dialog.getLowerLimit(), 0);
    dialog.setLowerLimit(3);
    QVERIFY(group->isChecked());
    QCOMPARE(dialog.getLowerLimit(), 3);

    // A value of 5 comes back as 10 in both the spin box and the getter, so values below 10 are
    // raised to 10. 7200 is kept as given.
    dialog.setLastSeconds(5);
    QCOMPARE(child<QSpinBox>(&dialog, "spinBox_lastSeconds")->value(), 10);
    QCOMPARE(dialog.getLastSeconds(), 10);
    dialog.setLastSeconds(7200);
    QCOMPARE(dialog.getLastSeconds(), 7200);
}

void tst_EditorCharts::chartColors()
{
    RTChartItemDialog dialog(m_tags);
    // An empty tag list gives one default red line, which the line colour button below edits.
    dialog.setTagList({});
    dialog.setBgColor(QColor("#000"));
    dialog.setTxtColor(QColor("#FFF"));
    auto *bgSwatch = child<QLabel>(&dialog, "label_bgcolor");
    auto *txtSwatch = child<QLabel>(&dialog, "label_textcolor");
    // The background swatch shows the colour name in long form, so "#000" appears as "#000000".
    // The text swatch shows its colour as the background of its palette.
    QCOMPARE(bgSwatch->text(), QStringLiteral("#000000"));
    QCOMPARE(txtSwatch->palette().color(QPalette::Window), QColor(Qt::white));
    dialog.show();
    RTChartItemLine *line = dialog.lines().first();

    {
        // Each of the three presses opens one modal colour dialog, and the answers are used in
        // that order: background, text, line. The block scope limits this answerer to these
        // presses.
        ModalAnswerer answer({cancelColor(), cancelColor(), cancelColor()});
        press(&dialog, "toolButton_bgColor");
        press(&dialog, "toolButton_textColor");
        press(line, "toolButton_color");
        QCOMPARE(answer.answered, 3);
    }
    QCOMPARE(dialog.getBgColor(), QColor(Qt::black));
    QCOMPARE(bgSwatch->text(), QStringLiteral("#000000"));
    QCOMPARE(dialog.getTxtColor(), QColor(Qt::white));
    // With every dialog cancelled, the line keeps its default red.
    QCOMPARE(line->getLineColor(), QColor(Qt::red));
    QCOMPARE(child<QToolButton>(line, "toolButton_color")->text(), QStringLiteral("#ff0000"));

    {
        ModalAnswerer answer({pickColor(QColor(0x12, 0x34, 0x56)), pickColor(Qt::yellow), pickColor(Qt::green)});
        press(&dialog, "toolButton_bgColor");
        press(&dialog, "toolButton_textColor");
        press(line, "toolButton_color");
        QCOMPARE(answer.answered, 3);
    }
    QCOMPARE(dialog.getBgColor().name(), QStringLiteral("#123456"));
    QCOMPARE(bgSwatch->text(), QStringLiteral("#123456"));
    // A picked colour updates the swatch's text and its palette background together.
    QCOMPARE(bgSwatch->palette().color(QPalette::Window).name(), QStringLiteral("#123456"));
    QCOMPARE(txtSwatch->text(), QStringLiteral("#ffff00"));
    // The tag stays -1 because the line came from an empty list over m_tags. Only its colour
    // changed, to green.
    QCOMPARE(lineTexts(dialog.getTagList()), QStringList{"-1 #00ff00 0"});
}

// ---------------------------------------------------------------------------
// Chart item

void tst_EditorCharts::chartItemNew()
{
    // Checks the defaults of a new chart item. The record's rootData is the same object as the
    // item's rootData.
    ScadaScene scene;
    RealTimeChartItem item(&scene);
    const RealTimeChartItemLoadData_t *r = item.chrtdata();
    QCOMPARE(item.type(), QGraphicsItem::UserType + 7);
    QCOMPARE(r->rootData, item.rootData());
    QCOMPARE(r->rootData->itemType, ITEM_RTCHART);
    QCOMPARE(QSize(r->rootData->w, r->rootData->h), QSize(128, 128));
    QCOMPARE(r->rootData->name, QStringLiteral("RTChart"));
    QCOMPARE(r->bgColor, QStringLiteral("#000"));
    QCOMPARE(r->txtColor, QStringLiteral("#FFF"));
    QVERIFY(r->showLegend && r->followLastVal && r->rescaleValAxis);
    QCOMPARE(r->showLastSeconds, 360);
    QCOMPARE(r->lowerLimit, 0);
    QCOMPARE(r->upperLimit, 0);
    QVERIFY(r->chartTags.isEmpty());
    // The bounding rectangle matches the 128×128 size stored in rootData.
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 128, 128));

    // a copy has a record of its own with every field, at the source's place
    item.chrtdata()->chartTags = {chartLine(11, "#00ff00", 1)};
    item.chrtdata()->upperLimit = 50;
    item.rootData()->x = 30;
    item.rootData()->y = 40;
    item.rootData()->rotation = 90;
    // The copy constructor takes the source item. The copy gets its own record, but the chart
    // lines, limits, position (from x and y) and rotation come from the source.
    RealTimeChartItem copy(&item, &scene);
    QVERIFY(copy.chrtdata() != item.chrtdata());
    QCOMPARE(copy.chrtdata()->rootData, copy.rootData());
    QCOMPARE(lineTexts(copy.chrtdata()->chartTags), QStringList{"11 #00ff00 1"});
    QCOMPARE(copy.chrtdata()->upperLimit, 50);
    QCOMPARE(copy.pos(), QPointF(30, 40));
    QCOMPARE(copy.rootData()->rotation, 90);
    // the rotation does not turn the sketch's box
    QCOMPARE(copy.boundingRect(), QRectF(0, 0, 128, 128));
}

void tst_EditorCharts::chartItemPixels()
{
    ScadaScene scene;
    auto *item = new RealTimeChartItem(&scene);
    scene.addItem(item);
    // The image is 136×136, with the item at offset 4.
    const QImage image = render(scene, 128, 128);
    const QColor white(Qt::white), black(Qt::black), red(Qt::red);

    // The outer three pixels on each side are white, and black starts at 3. Pixel 127 is the last
    // column and row of the item.
    QCOMPARE(at(image, 0, 60), white); // the 3-pixel frame
    QCOMPARE(at(image, 2, 2), white);
    QCOMPARE(at(image, 127, 127), white);
    QCOMPARE(at(image, 3, 3), black); // the face
    QCOMPARE(at(image, 124, 50), black);
    QCOMPARE(at(image, 20, 30), black);

    // the plot rectangle (8, 12, 112, 104): solid axes, a dotted frame and middle lines
    for (int x = 10; x < 118; ++x)
        QVERIFY2(at(image, x, 116) == white, qPrintable(QString::number(x)));
    for (int y = 14; y < 114; ++y)
        QVERIFY2(at(image, 8, y) == white, qPrintable(QString::number(y)));
    int top = 0, middleV = 0, middleH = 0, right = 0;
    // The top edge and the middle horizontal line are checked across 108 columns. The middle
    // vertical line and the right edge are checked across 100 rows. A dotted line lights some of
    // these pixels but not all.
    for (int x = 10; x < 118; ++x) {
        top += at(image, x, 12) == white;
        middleH += at(image, x, 64) == white;
    }
    for (int y = 14; y < 114; ++y) {
        middleV += at(image, 64, y) == white;
        right += at(image, 120, y) == white;
    }
    for (int n : {top, middleH, middleV, right})
        QVERIFY2(n > 20 && n < 90, qPrintable(QString::number(n))); // dotted, not solid
    QCOMPARE(at(image, 118, 116), white);

    // the sample curve from (16, 98) to (112, 42)
    QCOMPARE(at(image, 16, 98), red);
    QCOMPARE(at(image, 112, 42), red);
    QCOMPARE(at(image, 32, 64), red);

    // "Date" below the plot from x = 64, "Value" upright in the left margin
    // (its glyphs lean left of the baseline at x = 12, beside the axis at 8);
    // the 5-pixel text is smoothed, so its pixels are light rather than white
    auto whiteIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(at(image, x, y).rgb()) > 100;
        return n;
    };
    // Date text appears right of x = 64 in rows 118–124, and nothing appears left of x = 62. Value
    // text appears in columns 9–11, and nothing appears in the margin at x 3–7.
    QVERIFY(whiteIn(64, 120, 118, 125) > 0);
    QCOMPARE(whiteIn(3, 62, 118, 125), 0);
    QVERIFY(whiteIn(9, 12, 30, 64) > 0);
    QCOMPARE(whiteIn(3, 8, 14, 114), 0);

    // the blue dashed frame only while selected
    const QColor frame(QStringLiteral("#2196F3"));
    // Unselected, the pixel just left of the item is not frame blue. Selected, more than 30 of the
    // 128 rows at x = -1 are frame blue; a dashed frame does not fill every row.
    QVERIFY(at(image, -1, 60) != frame);
    item->setSelected(true);
    const QImage selected = render(scene, 128, 128);
    int blue = 0;
    for (int y = 0; y < 128; ++y)
        blue += at(selected, -1, y) == frame;
    QVERIFY2(blue > 30, qPrintable(QString::number(blue)));
}

void tst_EditorCharts::chartDoubleClick()
{
    // The main widget supplies the tag model to the dialog that the double-click opens, and it
    // emits modified when an edit is accepted.
    ScadaMainWidget main;
    main.updateTgchData(m_db.pdb->tagChannelItemModel());
    auto *item = new RealTimeChartItem(main.scene());
    main.scene()->addItem(item);
    RealTimeChartItemLoadData_t *r = item->chrtdata();
    r->chartTags = {chartLine(11, "blue", 1)};
    r->lowerLimit = -10;
    r->upperLimit = 90;
    QSignalSpy modified(&main, &ScadaMainWidget::modified);

    QStringList shown;
    {
        // colours changed in the dialog, then Cancel
        ModalAnswerer answer({[&](QWidget *w) {
                                  auto *dialog = qobject_cast<RTChartItemDialog *>(w);
                                  QVERIFY(dialog);
                                  shown << lineTexts(dialog->getTagList()) << dialog->getBgColor().name()
                                        << dialog->getTxtColor().name()
                                        << QString::number(dialog->getLowerLimit())
                                        << QString::number(dialog->getUpperLimit())
                                        << QString::number(dialog->getLastSeconds())
                                        << QString::number(dialog->getShowLegend());
                                  // from the event loop: the answerer's timer does not run nested
                                  QTimer::singleShot(0, dialog, [dialog] { press(dialog, "toolButton_bgColor"); });
                              },
                              pickColor(Qt::blue),
                              [&](QWidget *w) {
                                  clickButton(w, QDialogButtonBox::Cancel);
                              }});
        doubleClick(item);
        // The first modal to open must be the chart dialog, with this title.
        QCOMPARE(answer.titles.first(), QStringLiteral("Select Chart Tags"));
    }
    // The dialog shows the stored values in normalised form: "blue" as "#0000ff", "#000" as
    // "#000000", and legend true as 1. It also shows the default 360 seconds.
    QCOMPARE(shown, QStringList({"11 #0000ff 1", "#000000", "#ffffff", "-10", "90", "360", "1"}));
    // Cancel leaves the record exactly as stored, "#000" and "blue" included, and emits no
    // modified signal.
    QCOMPARE(r->bgColor, QStringLiteral("#000"));
    QCOMPARE(lineTexts(r->chartTags), QStringList{"11 blue 1"});
    QCOMPARE(modified.count(), 0);

    ModalAnswerer answer({[&](QWidget *w) {
        auto *dialog = qobject_cast<RTChartItemDialog *>(w);
        dialog->setBgColor(QColor("#AbC"));
        dialog->setTxtColor(QColor(Qt::yellow));
        dialog->setShowLegend(false);
        dialog->setFollowLast(false);
        dialog->setRescaleValueAxis(false);
        dialog->setLastSeconds(600);
        dialog->setLimits(-3, 7);
        // addNewLine puts a default red, style 0 line after the first line, and this line's tag is
        // then set to 12.
        dialog->addNewLine(dialog->lines().first())->setTagId(12);
        clickButton(dialog, QDialogButtonBox::Ok);
    }});
    doubleClick(item);
    QCOMPARE(lineTexts(r->chartTags), QStringList({"11 #0000ff 1", "12 #ff0000 0"}));
    // Colours are stored in long lowercase form, so "#AbC" becomes "#aabbcc".
    QCOMPARE(r->bgColor, QStringLiteral("#aabbcc"));
    QCOMPARE(r->txtColor, QStringLiteral("#ffff00"));
    QVERIFY(!r->showLegend && !r->followLastVal && !r->rescaleValAxis);
    QCOMPARE(r->showLastSeconds, 600);
    QCOMPARE(r->lowerLimit, -3);
    QCOMPARE(r->upperLimit, 7);
    QCOMPARE(modified.count(), 1);

    // without an editing widget the item still works, over no model
    ScadaScene bare;
    auto *loose = new RealTimeChartItem(&bare);
    bare.addItem(loose);
    ModalAnswerer okOnly({[&](QWidget *w) { clickButton(w, QDialogButtonBox::Ok); }});
    doubleClick(loose);
    QCOMPARE(lineTexts(loose->chrtdata()->chartTags), QStringList{"-1 #ff0000 0"});
    QCOMPARE(loose->chrtdata()->bgColor, QStringLiteral("#000000"));
}

// ---------------------------------------------------------------------------
// Database value dialog

void tst_EditorCharts::dbHint_data()
{
    // type and unit are combo box indexes and refresh is the update value. hint is the expected
    // label text, the two flags are the expected enabled states, and factorAfter is the timeFactor
    // that data() should return.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("refresh");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("intervalOn");
    QTest::addColumn<bool>("factorOn");
    QTest::addColumn<int>("factorAfter");

    // Type 0 enables both the interval and the factor, and factor 3 is kept.
    QTest::newRow("averages over 3 hours")
        << 0 << 3 << 1 << 15
        << "Calculate the Averages for last ... of last 3 Hours  for the\nselected tag and refresh it every 15 minutes"
        << true << true << 3;
    // Type 2 disables the interval and factor controls. data() still returns the entered factor,
    // 4.
    QTest::newRow("latest change")
        << 2 << 4 << 2 << 5 << "Get the latest change time for the selected \ntag and refresh it every 5 minutes"
        << false << false << 4;
    // Type 4 keeps the interval enabled but disables the factor and forces it to 1, so the 7 that
    // was entered is lost.
    QTest::newRow("difference: factor fixed at 1")
        << 4 << 7 << 3 << 1
        << "Calculate the Differences within previous ... of last 1 Weeks  for the\nselected tag and refresh it every 1 minutes"
        << true << false << 1;
    QTest::newRow("current averages")
        << 5 << 2 << 5 << 60
        << "Calculate the Averages for the current ... of last 2 Years  for the\nselected tag and refresh it every 60 minutes"
        << true << true << 2;
}

void tst_EditorCharts::dbHint()
{
    QFETCH(int, type);
    QFETCH(int, factor);
    QFETCH(int, unit);
    QFETCH(int, refresh);
    QFETCH(QString, hint);
    QFETCH(bool, intervalOn);
    QFETCH(bool, factorOn);
    QFETCH(int, factorAfter);

    // as the user sets the controls, factor first
    DbQueryTextItemDialog dialog(m_tags);
    child<QSpinBox>(&dialog, "spinBox_timeFactor")->setValue(factor);
    child<QComboBox>(&dialog, "comboBox_reportUnit")->setCurrentIndex(unit);
    child<QSpinBox>(&dialog, "spinBox_update")->setValue(refresh);
    child<QComboBox>(&dialog, "comboBox_reportType")->setCurrentIndex(type);
    QCOMPARE(child<QLabel>(&dialog, "label_hint")->text(), hint);
    QCOMPARE(child<QLabel>(&dialog, "label_tinterval")->isEnabled(), intervalOn);
    QCOMPARE(child<QComboBox>(&dialog, "comboBox_reportUnit")->isEnabled(), intervalOn);
    QCOMPARE(child<QSpinBox>(&dialog, "spinBox_timeFactor")->isEnabled(), factorOn);
    const DbQueryTextItemLoadData_t d = dialog.data();
    QCOMPARE(d.timeFactor, factorAfter);
    QCOMPARE(d.reportType, type);
    QCOMPARE(d.reportUnit, unit);
    QCOMPARE(d.updateInterval, refresh);

    // the same record given whole opens the same way
    DbQueryTextItemDialog reopened(m_tags);
    reopened.setData(d);
    QCOMPARE(child<QLabel>(&reopened, "label_hint")->text(), hint);
    QCOMPARE(reopened.data().timeFactor, factorAfter);
}

void tst_EditorCharts::dbRecord()
{
    const QString example = QStringLiteral("Calculate the \"Averages\" of last \"1\" \"Minutes\"  for the\nselected "
                                           "tag and refresh it every \"10\" minutes");
    DbQueryTextItemLoadData_t in;
    // data() returns a null rootData, whatever is given here.
    in.rootData = reinterpret_cast<RootScadaData *>(0x1); // never read
    in.bgColor = QStringLiteral("#FFF");
    in.txtColor = QStringLiteral("#123");
    in.labelText = QStringLiteral("Flow %.1f m3/h");
    in.labelStyleSheet = QStringLiteral("font: 12px;");
    in.lofx = 7000;
    in.lofy = -3;
    in.txtPixelSize = 17;
    in.showLegend = true;
    in.followLastVal = false;
    in.rescaleValAxis = true;
    in.showLastSeconds = 77;
    in.reportType = 0;
    in.reportUnit = 0;
    in.timeFactor = 1;
    in.updateInterval = 1;
    in.reportTag = 11;

    DbQueryTextItemDialog dialog(m_tags);
    // A new dialog shows this example hint before any data is set.
    QCOMPARE(child<QLabel>(&dialog, "label_hint")->text(), example);
    dialog.setData(in);
    // the initial controls: the example stays until one of the four changes
    QCOMPARE(child<QLabel>(&dialog, "label_hint")->text(), example);
    // The tag box shows tag 11 by name.
    QCOMPARE(child<TagSelectBox>(&dialog, "combo_tagselect")->currentText(), QStringLiteral("Valve"));
    DbQueryTextItemLoadData_t out = dialog.data();
    QCOMPARE(out.rootData, static_cast<RootScadaData *>(nullptr));
    // The offsets come back limited, 7000 as 5000 and -3 as 0. The other fields pass through
    // unchanged.
    QCOMPARE(out.lofx, 5000);
    QCOMPARE(out.lofy, 0);
    QCOMPARE(out.reportTag, 11);
    QCOMPARE(out.labelText, in.labelText);
    QCOMPARE(out.labelStyleSheet, in.labelStyleSheet);
    QCOMPARE(out.bgColor, in.bgColor);
    QCOMPARE(out.txtColor, in.txtColor);
    QCOMPARE(out.txtPixelSize, 17);
    QCOMPARE(out.showLegend, true);
    QCOMPARE(out.followLastVal, false);
    QCOMPARE(out.rescaleValAxis, true);
    QCOMPARE(out.showLastSeconds, 77);
    child<QSpinBox>(&dialog, "spinBox_update")->setValue(2);
    // Changing the refresh value, one of the four controls, replaces the example with a generated
    // hint.
    QVERIFY(child<QLabel>(&dialog, "label_hint")->text() != example);

    // an unknown tag, and a difference that was stored over several periods
    in.reportTag = 4711;
    in.reportType = 1;
    in.timeFactor = 5;
    DbQueryTextItemDialog other(m_tags);
    other.setData(in);
    out = other.data();
    QCOMPARE(out.reportTag, -1);
    QCOMPARE(out.timeFactor, 1);
    QVERIFY(!child<QSpinBox>(&other, "spinBox_timeFactor")->isEnabled());
    // the tag box's clear button gives -1 too
    DbQueryTextItemDialog cleared(m_tags);
    in.reportTag = 12;
    cleared.setData(in);
    QCOMPARE(cleared.data().reportTag, 12);
    // The TagSelectBox's child button "toolButton" clears the selection, and the tag then reads
    // -1.
    press(child<QWidget>(&cleared, "combo_tagselect"), "toolButton");
    QCOMPARE(cleared.data().reportTag, -1);
}

void tst_EditorCharts::dbBackground()
{
    DbQueryTextItemLoadData_t in;
    // "-1" marks a transparent background. The box is ticked, the select button is disabled and
    // the swatch is empty.
    in.bgColor = QStringLiteral("-1");
    DbQueryTextItemDialog dialog(m_tags);
    dialog.setData(in);
    dialog.show();
    auto *transparent = child<QCheckBox>(&dialog, "checkBox_transparent");
    auto *select = child<QPushButton>(&dialog, "selectBgColor");
    auto *swatch = child<QLabel>(&dialog, "colorLabel");
    QVERIFY(transparent->isChecked());
    QVERIFY(!select->isEnabled());
    QVERIFY(swatch->text().isEmpty());
    // Unticking enables the colour button and returns "#000000", while the swatch stays empty.
    // Ticking again returns "-1".
    QTest::mouseClick(transparent, Qt::LeftButton);
    QVERIFY(select->isEnabled());
    QCOMPARE(dialog.data().bgColor, QStringLiteral("#000000"));
    QVERIFY(swatch->text().isEmpty());
    QTest::mouseClick(transparent, Qt::LeftButton);
    QCOMPARE(dialog.data().bgColor, QStringLiteral("-1"));

    in.bgColor = QStringLiteral("#abc");
    DbQueryTextItemDialog coloured(m_tags);
    coloured.setData(in);
    coloured.show();
    auto *swatch2 = child<QLabel>(&coloured, "colorLabel");
    QVERIFY(!child<QCheckBox>(&coloured, "checkBox_transparent")->isChecked());
    // The swatch shows the long form "#aabbcc", but data() returns the stored text "#abc" until a
    // colour is picked.
    QCOMPARE(swatch2->text(), QStringLiteral("#aabbcc"));
    QCOMPARE(coloured.data().bgColor, QStringLiteral("#abc"));
    {
        ModalAnswerer answer({cancelColor()});
        press(&coloured, "selectBgColor");
    }
    QCOMPARE(coloured.data().bgColor, QStringLiteral("#abc"));
    QCOMPARE(swatch2->text(), QStringLiteral("#aabbcc"));
    {
        ModalAnswerer answer({pickColor(QColor(0x20, 0x40, 0x60))});
        press(&coloured, "selectBgColor");
    }
    QCOMPARE(coloured.data().bgColor, QStringLiteral("#204060"));
    QCOMPARE(swatch2->text(), QStringLiteral("#204060"));
    // ticked and unticked again: the chosen colour comes back
    QTest::mouseClick(child<QCheckBox>(&coloured, "checkBox_transparent"), Qt::LeftButton);
    QCOMPARE(coloured.data().bgColor, QStringLiteral("-1"));
    QTest::mouseClick(child<QCheckBox>(&coloured, "checkBox_transparent"), Qt::LeftButton);
    QCOMPARE(coloured.data().bgColor, QStringLiteral("#204060"));
}

// ---------------------------------------------------------------------------
// Database value item

void tst_EditorCharts::dbItemNewAndPixels()
{
    ScadaScene scene;
    auto *item = new DbQueryTextItem(&scene);
    scene.addItem(item);
    DbQueryTextItemLoadData_t *r = item->dbqdata();
    // Checks the defaults of a new DbQueryTextItem and its record.
    QCOMPARE(item->type(), QGraphicsItem::UserType + 8);
    QCOMPARE(r->rootData, item->rootData());
    QCOMPARE(r->rootData->itemType, ITEM_DBQTEXT);
    QCOMPARE(QSize(r->rootData->w, r->rootData->h), QSize(160, 40));
    QCOMPARE(r->rootData->name, QStringLiteral("DbqText"));
    QCOMPARE(r->bgColor, QStringLiteral("#FFF"));
    QCOMPARE(r->txtColor, QStringLiteral("#000"));
    QCOMPARE(r->txtPixelSize, 14);
    QCOMPARE(r->labelText, QStringLiteral("Value is %.3f"));
    QCOMPARE(r->labelStyleSheet, QStringLiteral("font: 22px \"Arial\";"));
    QCOMPARE(QPoint(r->lofx, r->lofy), QPoint(10, 5));
    QCOMPARE(r->updateInterval, 10);
    QCOMPARE(r->reportTag, -1);
    QCOMPARE(r->reportType + r->reportUnit + r->timeFactor, 0);
    QVERIFY(r->showLegend && r->followLastVal && r->rescaleValAxis);

    // the background colour behind the label
    r->bgColor = QStringLiteral("#00f");
    QImage image = render(scene, 160, 40);
    QCOMPARE(at(image, 2, 2), QColor(Qt::blue));
    QCOMPARE(at(image, 159, 39), QColor(Qt::blue));

    // transparent: nothing but the label, in black from (10, 5)
    r->bgColor = QStringLiteral("-1");
    image = render(scene, 160, 40);
    QCOMPARE(at(image, 2, 2), QColor(Qt::white));
    QCOMPARE(at(image, 159, 39), QColor(Qt::white));
    int ink = 0;
    // The crop holds image columns 0–13, which is item x -4 to 9 across the full height, so no ink
    // appears left of x = 10.
    inkRows(image.copy(0, 0, 14, 48), 0, 48, &ink);
    QCOMPARE(ink, 0); // nothing left of x = 10
    // The crop holds image rows 0–8, which is item y -4 to 4, so no ink appears above y = 5.
    inkRows(image.copy(0, 0, 168, 9), 0, 9, &ink);
    QCOMPARE(ink, 0); // nor above y = 5
    QVERIFY(inkRows(image, 0, image.height()) > 10);

    // a label wider than the item wraps onto further lines
    item->setItemHeight(200);
    r->labelText = QStringLiteral("short");
    const int oneLine = inkRows(render(scene, 160, 200), 0, 208);
    r->labelText = QStringLiteral("a label much longer than the item is wide, on several lines");
    const int wrapped = inkRows(render(scene, 160, 200), 0, 208);
    // The long label must cover more than twice as many ink rows as the single word.
    QVERIFY2(wrapped > 2 * oneLine, qPrintable(QStringLiteral("%1 %2").arg(oneLine).arg(wrapped)));

    // markup is interpreted: bold draws more ink than plain
    int plain = 0, bold = 0;
    r->labelText = QStringLiteral("xxxx");
    inkRows(render(scene, 160, 200), 0, 208, &plain);
    r->labelText = QStringLiteral("<b>xxxx</b>");
    inkRows(render(scene, 160, 200), 0, 208, &bold);
    // More dark pixels for <b>xxxx</b> than for xxxx shows that the label is rendered as markup.
    QVERIFY2(bold > plain, qPrintable(QStringLiteral("%1 %2").arg(plain).arg(bold)));
    // a printf placeholder and a "%1" in the label stay as written
    r->labelText = QStringLiteral("%1 %.3f");
    // The label still draws text when it holds "%1" and a printf-style placeholder.
    QVERIFY(inkRows(render(scene, 160, 200), 0, 208) > 10);
}

void tst_EditorCharts::dbDoubleClick()
{
    ScadaMainWidget main;
    main.updateTgchData(m_db.pdb->tagChannelItemModel());
    auto *item = new DbQueryTextItem(main.scene());
    main.scene()->addItem(item);
    DbQueryTextItemLoadData_t *r = item->dbqdata();
    // Set to fields that the edit lambda does not touch, so the test can check after OK that they
    // were kept.
    r->txtColor = QStringLiteral("#333");
    r->showLastSeconds = 99;
    // A copy of the geometry and name taken before the dialog opens, for comparison afterwards.
    const RootScadaData root = *r->rootData;
    QSignalSpy modified(&main, &ScadaMainWidget::modified);

    auto edit = [](QWidget *w) {
        child<QComboBox>(w, "comboBox_reportType")->setCurrentIndex(3);
        child<QComboBox>(w, "comboBox_reportUnit")->setCurrentIndex(2);
        child<QSpinBox>(w, "spinBox_timeFactor")->setValue(4);
        child<QSpinBox>(w, "spinBox_update")->setValue(30);
        child<QSpinBox>(w, "spinBox_lofx")->setValue(2);
        child<QSpinBox>(w, "spinBox_lofy")->setValue(3);
        child<QLineEdit>(w, "lineEdit_style")->setText(QStringLiteral("font: 9px;"));
        child<QLineEdit>(w, "lineEdit_labeltext")->setText(QStringLiteral("Avg %.2f"));
        // The background starts as "#FFF", so this click makes it transparent and the stored
        // result is "-1".
        child<QCheckBox>(w, "checkBox_transparent")->click();
        child<TagSelectBox>(w, "combo_tagselect")->setCurrentTagId(12);
    };
    {
        ModalAnswerer answer({[&](QWidget *w) {
            edit(w);
            clickButton(w, QDialogButtonBox::Cancel);
        }});
        doubleClick(item);
        // The only modal opened is the query dialog, with this title.
        QCOMPARE(answer.titles, QStringList{"Database Query Text Item"});
    }
    // Cancel keeps the defaults and emits no modified signal.
    QCOMPARE(r->labelText, QStringLiteral("Value is %.3f"));
    QCOMPARE(r->bgColor, QStringLiteral("#FFF"));
    QCOMPARE(r->reportTag, -1);
    QCOMPARE(modified.count(), 0);

    {
        ModalAnswerer answer({[&](QWidget *w) {
            edit(w);
            clickButton(w, QDialogButtonBox::Ok);
        }});
        doubleClick(item);
    }
    // OK stores each edited control. The next block checks that geometry, name and untouched
    // fields stayed the same.
    QCOMPARE(r->bgColor, QStringLiteral("-1"));
    QCOMPARE(r->reportTag, 12);
    QCOMPARE(r->reportType, 3);
    QCOMPARE(r->reportUnit, 2);
    QCOMPARE(r->timeFactor, 4);
    QCOMPARE(r->labelText, QStringLiteral("Avg %.2f"));
    QCOMPARE(r->updateInterval, 30);
    QCOMPARE(r->labelStyleSheet, QStringLiteral("font: 9px;"));
    QCOMPARE(QPoint(r->lofx, r->lofy), QPoint(2, 3));
    // the rest stays as it was
    QCOMPARE(r->rootData, item->rootData());
    QCOMPARE(QRect(r->rootData->x, r->rootData->y, r->rootData->w, r->rootData->h),
             QRect(root.x, root.y, root.w, root.h));
    QCOMPARE(r->rootData->name, root.name);
    QCOMPARE(r->txtColor, QStringLiteral("#333"));
    QCOMPARE(r->txtPixelSize, 14);
    QCOMPARE(r->showLastSeconds, 99);
    QVERIFY(r->showLegend && r->followLastVal && r->rescaleValAxis);
    QCOMPARE(modified.count(), 1);
}

// QTEST_MAIN supplies main() and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_EditorCharts)
#include "tst_editorcharts.moc"
