/*
 * Tests for reading and writing page (.sca) files, plus the XML depth bound shared with the
 * component and tag file readers, and the project tree's lookups, clearing and uid handout.
 * Helpers build page records in memory. The tests save them with ScaFileProcessor::saveFileData,
 * read them back with loadFileData, and compare describe() strings, so a mismatch names the field.
 * Every loaded or built page is owned by a PagePtr, whose deleter frees each record and its
 * placement, because the test owns them. Reader tests feed hand-written XML to pin down the
 * fallback value for each missing, empty or malformed field.
 */
#include "componentfileprocessor.h"
#include "projectdata.h"
#include "scadacomponentdata.h"
#include "scafileprocessor.h"
#include "testsupport.h"
#include "tgchfileprocessor.h"
#include "xmldepthguard.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

using testsupport::FileSizeLimit;
using testsupport::readFile;
using testsupport::writeFile;
using testsupport::xmllintAccepts;

// Pages hand their records to page items, so a test frees everything itself.
template <typename T>
void freeRecords(QList<T *> &list)
{
    // The placement is reached only through a non-null record. Deleting a null record does
    // nothing, so a list holding null entries is still freed.
    for (T *r : list) {
        if (r)
            delete r->rootData;
        delete r;
    }
    // The list is emptied so no freed pointers stay reachable through the page.
    list.clear();
}

// Deleter for PagePtr: it frees all six item lists with their placements, then the page. A null
// page from a failed load is ignored, so an empty PagePtr needs no check.
struct PageDeleter
{
    void operator()(ScaFileData *p) const
    {
        if (!p)
            return;
        freeRecords(p->objects);
        freeRecords(p->textItems);
        freeRecords(p->scheduleItems);
        freeRecords(p->rtchartItems);
        freeRecords(p->dbqTextItems);
        freeRecords(p->tableItems);
        delete p;
    }
};
using PagePtr = std::unique_ptr<ScaFileData, PageDeleter>;

// A document `depth` elements deep: the outer elements as given, then plain
// nesting inside the last of them.
QByteArray nested(const QList<QByteArray> &outer, int depth, const QByteArray &inside = QByteArray())
{
    // The outer elements count toward the depth. For example, three outer elements and depth 256
    // give 253 plain <a> levels, so the deepest element sits exactly at depth.
    const int plain = depth - outer.size();
    QByteArray doc;
    for (const QByteArray &e : outer)
        doc += '<' + e + '>';
    // The inside content goes into the last outer element ahead of the chain, so for instance an
    // Item's ItemType is read at its normal place.
    doc += inside + QByteArray("<a>").repeated(plain) + QByteArray("</a>").repeated(plain);
    for (int i = outer.size() - 1; i >= 0; --i)
        doc += "</" + outer.at(i) + '>';
    return doc;
}





// Returns a new placement with the given geometry and kind; the caller owns it, and every other
// field keeps its default.
RootScadaData *root(int x, int y, int w, int h, ScadaItemType type)
{
    auto *r = new RootScadaData();
    r->x = x;
    r->y = y;
    r->w = w;
    r->h = h;
    r->itemType = type;
    return r;
}

// A component object placed at 10,20 with size 64x48. Only its uid and label tag vary; the caller
// owns it and its placement.
ScadaObjectLoadData_t *object(int uid, int labelTag)
{
    auto *o = new ScadaObjectLoadData_t();
    o->rootData = root(10, 20, 64, 48, ITEM_SCADAOBJECT);
    o->uid = uid;
    o->tagID_label = labelTag;
    return o;
}

// One page with every item kind and awkward values in every encoding.
ScaFileData *makeFullPage()
{
    // Returned as a raw pointer; callers wrap it in PagePtr.
    auto *page = new ScaFileData();

    ScadaObjectLoadData_t *o = object(1234567, 17);
    RootScadaData *r = o->rootData;
    r->x = -5;
    r->rotation = 90;
    r->zVal = 3;
    r->groupZVal = 2;
    r->hFlipped = true;
    // The largest 64-bit unsigned value, to check groupId is written and read without truncation.
    r->groupId = Q_UINT64_C(18446744073709551615);
    // Angle brackets, ampersand and quotes must be escaped by the writer.
    r->name = QStringLiteral("Pump <1> & \"A\"");
    o->type = 4;
    // The 17 listed tags get 100 through 116 in list order, so each one is distinct and a swap
    // between two fields would show.
    int id = 100;
    for (int *tag : {&o->tagID_image, &o->tagID_width, &o->tagID_height, &o->tagID_posx, &o->tagID_posy,
                     &o->tagID_rotAng, &o->tagID_txtColor, &o->tagID_maskColor, &o->tagID_maskOpac,
                     &o->tagID_eventTarget, &o->tagID_cusProp1, &o->tagID_cusProp2, &o->tagID_cusProp3,
                     &o->tagID_cusProp4, &o->tagID_cusProp5, &o->tagID_cusProp6, &o->tagID_cusProp7})
        *tag = id++;
    // Overwrites the 116 just given, so a -1 tag is also written and read back.
    o->tagID_cusProp7 = -1;
    // Holds "]]>", which would end a CDATA section early if written raw.
    o->macro = QStringLiteral("if ([a]>1) ]]> end");
    // Non-ASCII letters check the UTF-8 encoding.
    o->tooltip = QStringLiteral("Pompa \u00e7al\u0131\u015f\u0131yor");
    o->weblinkActive = true;
    // The ampersand in the query must survive escaping.
    o->weblink = QStringLiteral("http://plant.local/?a=1&b=2");
    o->limitsActive = true;
    o->lowLimit = -0.1f;
    o->highLimit = 1250.5f;
    o->lofx = -3;
    o->lofy = 7;
    o->labelText = QStringLiteral("%.1f bar");
    o->eventAction = 2;
    o->eventType = 1;
    o->userConst1 = -9;
    o->userConst2 = 65536;
    o->componentUid = QStringLiteral("1700000000000_Pump");
    // A second object with label tag -1. After reading, tagIdsInUse lists the label tags in object
    // order, {17, -1}.
    page->objects << o << object(99, -1);

    auto *t = new TextItemLoadData_t();
    t->rootData = root(300, 40, 200, 30, ITEM_TEXT);
    t->rootData->zVal = 5;
    t->rootData->groupZVal = 7;
    t->rootData->rotation = 45;
    t->rootData->groupId = 77;
    // Markup, a CDATA terminator and a non-ASCII sign in one text.
    t->itemText = QStringLiteral("<b>Flow</b> ]]> m\u00b3/h");
    t->txtColor = QStringLiteral("#112233");
    t->bgColor = QStringLiteral("#FFFFFF");
    t->svgElement = QStringLiteral("<svg/>");
    t->textAlign = Qt::AlignHCenter | Qt::AlignVCenter;
    t->txtPixelSize = 18;
    t->family = QStringLiteral("DejaVu Sans");
    t->isBold = true;
    t->isUnderlined = true;
    t->drawPaper = true;
    page->textItems << t;

    auto *s = new ScheduleItemLoadData_t();
    s->rootData = root(0, 300, 400, 100, ITEM_SCHEDULER);
    // Includes -1 and a large id, to check both survive as text.
    s->scheduleTags = {3, -1, 63999};
    page->scheduleItems << s;

    auto *c = new RealTimeChartItemLoadData_t();
    c->rootData = root(400, 300, 320, 200, ITEM_RTCHART);
    // Two chart lines, each with tag id, colour and line style.
    c->chartTags = {{5, QStringLiteral("#00FF00"), 1}, {6, QStringLiteral("#0000FF"), 3}};
    c->bgColor = QStringLiteral("#000");
    c->txtColor = QStringLiteral("#FFF");
    c->showLegend = false;
    c->followLastVal = true;
    c->rescaleValAxis = false;
    c->showLastSeconds = 600;
    c->upperLimit = 150;
    c->lowerLimit = -50;
    page->rtchartItems << c;

    auto *d = new DbQueryTextItemLoadData_t();
    d->rootData = root(20, 500, 150, 40, ITEM_DBQTEXT);
    d->bgColor = QStringLiteral("#222");
    d->txtColor = QStringLiteral("#EEE");
    d->labelText = QStringLiteral("Avg: %.2f");
    d->labelStyleSheet = QStringLiteral("font: 12px \"Arial\";");
    d->lofx = 1;
    d->lofy = 2;
    d->txtPixelSize = 16;
    d->reportUnit = 2;
    d->reportType = 5;
    d->timeFactor = 3;
    d->updateInterval = 60;
    d->reportTag = 42;
    page->dbqTextItems << d;

    auto *tb = new TableItemLoadData_t();
    tb->rootData = root(500, 500, 240, 90, ITEM_TABLE);
    tb->columnData.colsizes = {80, 120};
    // The second row starts with an empty cell, which must stay a cell rather than vanish.
    tb->tableData = {{QStringLiteral("Pump"), QStringLiteral("<on> & running")}, {QString(), QStringLiteral("x")}};
    page->tableItems << tb;

    SceneLoadData_t &sc = page->sceneData;
    sc.pageName = QStringLiteral("Ana Sayfa & <1>");
    // The reader replaces this with the path it is given, so roundTrip expects the written path
    // instead.
    sc.fileName = QStringLiteral("ignored.sca");
    sc.relativePath = QStringLiteral("pages/main.sca");
    sc.pageID = 7;
    // Not kept by the file; a read-back page has -1.
    sc.pageOrder = 3;
    sc.pageGeometry = QSize(1280, 800);
    sc.bgImage = QStringLiteral("bg.png");
    sc.pageIcon = QStringLiteral("icon.png");
    sc.pageType = ScadaDialog;
    sc.customPageSize = true;
    sc.addScrollingText = true;
    sc.rights = -1;
    // High and low bits set, which makes a negative qint64, to check the 64-bit rights value is
    // not narrowed.
    sc.rights2 = qint64(Q_UINT64_C(0x8000000000000001));
    sc.scaleToWindow = ScaleToWidth;
    // The second entry has tag 0 and empty text.
    sc.scrollingTextList = {ScrollingText(12, QStringLiteral("Pressure \"high\"")), ScrollingText(0, QString())};
    return page;
}

// The fields a page file keeps, as text, so a mismatch shows which field.
QString describe(const RootScadaData *r)
{
    // Booleans print as 0 or 1, as in the expected strings of otherKindDefaults.
    return QStringLiteral("x=%1 y=%2 w=%3 h=%4 rot=%5 z=%6 gz=%7 hf=%8 vf=%9 gid=%10 type=%11")
        .arg(r->x).arg(r->y).arg(r->w).arg(r->h).arg(r->rotation).arg(r->zVal).arg(r->groupZVal)
        .arg(r->hFlipped).arg(r->vFlipped).arg(r->groupId).arg(int(r->itemType));
}

QString describe(const ScadaObjectLoadData_t *o)
{
    QStringList tags;
    for (int t : {o->tagID_image, o->tagID_label, o->tagID_posx, o->tagID_posy, o->tagID_width, o->tagID_height,
                  o->tagID_rotAng, o->tagID_txtColor, o->tagID_maskColor, o->tagID_maskOpac, o->tagID_cusProp1,
                  o->tagID_cusProp2, o->tagID_cusProp3, o->tagID_cusProp4, o->tagID_cusProp5, o->tagID_cusProp6,
                  o->tagID_cusProp7, o->tagID_eventTarget})
        tags << QString::number(t);
    // Built from separately filled pieces, so each literal numbers its own placeholders from %1.
    // The multi-argument arg calls fill consecutive placeholders in one step.
    return describe(o->rootData)
        + QStringLiteral(" name=%1 uid=%2 type=%3 tags=%4 ev=%5/%6 lof=%7,%8 label=%9 style=%10")
              .arg(o->rootData->name).arg(o->uid).arg(o->type).arg(tags.join(',')).arg(o->eventType)
              .arg(o->eventAction).arg(o->lofx).arg(o->lofy).arg(o->labelText, o->labelStyleSheet)
        + QStringLiteral(" uc=%1,%2 macro=%3 tip=%4 web=%5:%6 lim=%7:%8..%9 comp=%10")
              .arg(o->userConst1).arg(o->userConst2).arg(o->macro, o->tooltip).arg(o->weblinkActive)
              .arg(o->weblink).arg(o->limitsActive).arg(double(o->lowLimit)).arg(double(o->highLimit))
              .arg(o->componentUid);
}

QString describe(const TextItemLoadData_t *t)
{
    return describe(t->rootData)
        + QStringLiteral(" text=%1 col=%2/%3 svg=%4 align=%5 px=%6 fam=%7 b=%8 i=%9 u=%10 paper=%11")
              .arg(t->itemText, t->txtColor, t->bgColor, t->svgElement).arg(int(t->textAlign))
              .arg(t->txtPixelSize).arg(t->family).arg(t->isBold).arg(t->isItalic).arg(t->isUnderlined)
              .arg(t->drawPaper);
}

QString describe(const ScheduleItemLoadData_t *s)
{
    QStringList tags;
    for (int t : s->scheduleTags)
        tags << QString::number(t);
    return describe(s->rootData) + QStringLiteral(" tags=") + tags.join(',');
}

QString describe(const RealTimeChartItemLoadData_t *c)
{
    QStringList lines;
    // Each line prints as tag/colour/style, and lines are joined with commas in list order.
    for (const ChartLineData &l : c->chartTags)
        lines << QStringLiteral("%1/%2/%3").arg(l.tagId).arg(l.lineColor).arg(l.lineStyle);
    return describe(c->rootData)
        + QStringLiteral(" lines=%1 col=%2/%3 flags=%4%5%6 secs=%7 lim=%8..%9")
              .arg(lines.join(','), c->bgColor, c->txtColor).arg(c->showLegend).arg(c->followLastVal)
              .arg(c->rescaleValAxis).arg(c->showLastSeconds).arg(c->lowerLimit).arg(c->upperLimit);
}

QString describe(const DbQueryTextItemLoadData_t *d)
{
    // The request fields print in the order reportType, reportUnit, timeFactor, reportTag.
    return describe(d->rootData)
        + QStringLiteral(" col=%1/%2 label=%3 style=%4 lof=%5,%6 px=%7 req=%8/%9/%10/%11 every=%12")
              .arg(d->bgColor, d->txtColor, d->labelText, d->labelStyleSheet).arg(d->lofx).arg(d->lofy)
              .arg(d->txtPixelSize).arg(d->reportType).arg(d->reportUnit).arg(d->timeFactor).arg(d->reportTag)
              .arg(d->updateInterval);
}

QString describe(const TableItemLoadData_t *t)
{
    QStringList cols, rows;
    for (int w : t->columnData.colsizes)
        cols << QString::number(w);
    // Cells print joined with '|' and rows with ';', so an empty row shows as an empty segment.
    for (const QStringList &row : t->tableData)
        rows << row.join('|');
    return describe(t->rootData) + QStringLiteral(" cols=%1 rows=%2").arg(cols.join(','), rows.join(';'));
}

QString describe(const SceneLoadData_t &s)
{
    QStringList scroll;
    for (const ScrollingText &st : s.scrollingTextList)
        scroll << QStringLiteral("%1:%2").arg(st.tagId).arg(st.scrollText);
    // fileName and pageOrder are included, so the callers adjust them before comparing.
    return QStringLiteral("name=%1 file=%2 rel=%3 id=%4 order=%5 geo=%6x%7 bg=%8 icon=%9")
               .arg(s.pageName, s.fileName, s.relativePath).arg(s.pageID).arg(s.pageOrder)
               .arg(s.pageGeometry.width()).arg(s.pageGeometry.height()).arg(s.bgImage, s.pageIcon)
        + QStringLiteral(" type=%1 custom=%2 scroll=%3 rights=%4/%5 scale=%6 entries=%7")
              .arg(int(s.pageType)).arg(s.customPageSize).arg(s.addScrollingText).arg(s.rights).arg(s.rights2)
              .arg(int(s.scaleToWindow)).arg(scroll.join(','));
}

// One string per record in list order, so QCOMPARE of two lists reports the first record that
// differs and shows all its fields.
template <typename T>
QStringList describeAll(const QList<T *> &list)
{
    QStringList out;
    for (const T *r : list)
        out << describe(r);
    return out;
}

// Null when the reader refuses the document; PagePtr accepts that.
PagePtr load(const QByteArray &xml, const QString &fileName = QString())
{
    return PagePtr(ScaFileProcessor::loadFileData(xml, fileName));
}

// Item XML goes inside ItemList, and page-property XML goes after it within the ScadaFile root.
QByteArray page(const QByteArray &items, const QByteArray &props = QByteArray())
{
    return "<ScadaFile><ItemList>" + items + "</ItemList>" + props + "</ScadaFile>";
}

} // namespace

// Each private slot runs as one test case.
class TestPageFile : public QObject
{
    Q_OBJECT
private slots:
    void writerGolden();
    void roundTrip();
    void componentObjectDefaults();
    void pagePropertyDefaults();
    void textItemDefaults();
    void otherKindDefaults();
    void badContent();
    void deepNestingReadsAsDamaged_data();
    void deepNestingReadsAsDamaged();
    void controlCharactersKeepFileReadable();
    void failedSaveKeepsOldFile();
    void treeLookups();
    void clearAndErase();
    void requestUniqueId();
};

// Byte-for-byte comparison of the writer's output with the stored allkinds.sca. The reference
// holds @PATH@ where the written file records its own path, so the temporary path is put in first.
void TestPageFile::writerGolden()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("main.sca"));
    PagePtr p(makeFullPage());
    QVERIFY(ScaFileProcessor::saveFileData(p.get(), path));

    const QByteArray actual = readFile(path);
    QByteArray expected = readFile(QStringLiteral(SUPPORT_DATA_DIR "/allkinds.sca"));
    QVERIFY(!expected.isEmpty());
    expected.replace("@PATH@", path.toUtf8());
    // On a mismatch the real output is kept in the temp directory, so it can be compared with the
    // reference by hand.
    if (actual != expected)
        writeFile(QDir::temp().filePath(QStringLiteral("allkinds.actual.sca")), actual);
    // Compared as text, so a failure prints readable XML instead of raw bytes.
    QCOMPARE(QString::fromUtf8(actual), QString::fromUtf8(expected));
    // The output must also be well-formed XML to an outside parser, not just to this reader.
    QVERIFY(xmllintAccepts(path));
}

void TestPageFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rt.sca"));
    PagePtr p(makeFullPage());
    QVERIFY(ScaFileProcessor::saveFileData(p.get(), path));
    // Read back with no file name argument, so the stored name rules.
    PagePtr back = load(readFile(path));
    QVERIFY(back);

    // Compared per item kind through describe, so every written field is checked, not just the
    // item count.
    QCOMPARE(describeAll(back->objects), describeAll(p->objects));
    QCOMPARE(describeAll(back->textItems), describeAll(p->textItems)); // groupZVal 7 included
    QCOMPARE(describeAll(back->scheduleItems), describeAll(p->scheduleItems));
    QCOMPARE(describeAll(back->rtchartItems), describeAll(p->rtchartItems));
    QCOMPARE(describeAll(back->dbqTextItems), describeAll(p->dbqTextItems));
    QCOMPARE(describeAll(back->tableItems), describeAll(p->tableItems));

    // documented differences: order is not kept, the file name is the written path
    SceneLoadData_t expected = p->sceneData;
    expected.pageOrder = -1;
    expected.fileName = path;
    QCOMPARE(describe(back->sceneData), describe(expected));
    // The label tags of the two objects in their order: 17 from the first and -1 from object(99,
    // -1).
    QCOMPARE(back->tagIdsInUse, (QList<int>{17, -1}));

    // the reader's file name argument wins over the stored one
    PagePtr named = load(readFile(path), QStringLiteral("other.sca"));
    // With a name argument, that name replaces the one stored in the file.
    QCOMPARE(named->sceneData.fileName, QStringLiteral("other.sca"));
}

void TestPageFile::componentObjectDefaults()
{
    // The first Item has no ItemType and still reads as a component object. Neither the Other
    // element nor the Mystery item adds an object, so only two are read.
    PagePtr p = load(page(
        "<Item><Geometry X='12.7' Y='-3.9' W='abc'/><TagIDs tagID_label='5'/>"
        "<highLimit></highLimit><weblinkActive>2</weblinkActive></Item>"
        "<Other/>"
        "<Item><ItemType>ScadaObject</ItemType><Properties Name='n' Uid='77'/></Item>"
        "<Item><ItemType>Mystery</ItemType></Item>"));
    QVERIFY(p);
    QCOMPARE(p->objects.size(), 2);
    const ScadaObjectLoadData_t *a = p->objects[0];
    QCOMPARE(a->rootData->itemType, ITEM_SCADAOBJECT);
    // Fractional coordinates are cut toward zero: 12.7 gives 12 and -3.9 gives -3. The non-numeric
    // W gives 0.
    QCOMPARE(a->rootData->x, 12);
    QCOMPARE(a->rootData->y, -3);
    QCOMPARE(a->rootData->w, 0);
    QCOMPARE(a->tagID_label, 5);
    const QList<int> others = {a->tagID_image, a->tagID_posx, a->tagID_posy, a->tagID_width, a->tagID_height,
                               a->tagID_rotAng, a->tagID_txtColor, a->tagID_maskColor, a->tagID_maskOpac,
                               a->tagID_cusProp1, a->tagID_cusProp2, a->tagID_cusProp3, a->tagID_cusProp4,
                               a->tagID_cusProp5, a->tagID_cusProp6, a->tagID_cusProp7, a->tagID_eventTarget};
    // Each of the 17 other tag ids that has no attribute reads as -1.
    QCOMPARE(others, QVector<int>(17, -1).toList());
    QCOMPARE(a->highLimit, 0.0f);       // present but empty
    QCOMPARE(p->objects[1]->highLimit, 100.0f); // missing
    QCOMPARE(a->weblinkActive, true);  // "2" is true
    QVERIFY(a->labelText.isEmpty());    // start values are not kept
    QVERIFY(a->labelStyleSheet.isEmpty());
    QCOMPARE(p->objects[1]->uid, 77);
    QCOMPARE(p->objects[1]->rootData->name, QStringLiteral("n"));
    QCOMPARE(p->objects[1]->tagID_label, -1);
    // Collected from the two objects' label tags, 5 and -1.
    QCOMPARE(p->tagIdsInUse, (QList<int>{5, -1}));
    QVERIFY(p->textItems.isEmpty() && p->tableItems.isEmpty());
}

void TestPageFile::pagePropertyDefaults()
{
    // no properties at all
    PagePtr none = load(page(""));
    QVERIFY(none);
    QCOMPARE(none->sceneData.pageID, -1);
    QCOMPARE(none->sceneData.pageGeometry, QSize(250, 150));
    QCOMPARE(none->sceneData.pageOrder, -1);
    QVERIFY(none->sceneData.fileName.isEmpty());

    // another root name, "W" alone, two property blocks, a bare scroll Tag
    const QByteArray doc =
        "<Page><PageProperties><pageName>first</pageName><fileName>stored.sca</fileName>"
        "<pageID>abc</pageID><pageGeometry W='800'/><pageAccessRights>-9223372036854775807</pageAccessRights>"
        "<ScrollTags><Tag/><Tag TagID='4' ScrollText='hot'/></ScrollTags></PageProperties>"
        "<PageProperties><pageName>second</pageName></PageProperties></Page>";
    PagePtr p = load(doc);
    QVERIFY(p);
    QCOMPARE(p->sceneData.pageName, QStringLiteral("first"));
    QCOMPARE(p->sceneData.fileName, QStringLiteral("stored.sca"));
    // The non-numeric pageID reads as 0, not the -1 used when it is missing.
    QCOMPARE(p->sceneData.pageID, 0);
    // Only W is given, so the height keeps its default of 150.
    QCOMPARE(p->sceneData.pageGeometry, QSize(800, 150));
    QCOMPARE(p->sceneData.rights, Q_INT64_C(-9223372036854775807));
    QCOMPARE(p->sceneData.scrollingTextList.size(), 2);
    // The bare Tag has no attributes and reads as tag 0 with text "Text".
    QCOMPARE(p->sceneData.scrollingTextList[0].tagId, 0);
    QCOMPARE(p->sceneData.scrollingTextList[0].scrollText, QStringLiteral("Text"));
    QCOMPARE(p->sceneData.scrollingTextList[1].scrollText, QStringLiteral("hot"));

    // The scene reader fills the same page properties but leaves the scroll list empty and
    // pageOrder at -1.
    std::unique_ptr<SceneLoadData_t> scene(ScaFileProcessor::loadSceneData(doc));
    QVERIFY(scene);
    QCOMPARE(scene->pageName, QStringLiteral("first"));
    QCOMPARE(scene->fileName, QStringLiteral("stored.sca"));
    QCOMPARE(scene->pageOrder, -1);
    QVERIFY(scene->scrollingTextList.isEmpty());
}

void TestPageFile::textItemDefaults()
{
    // A long single-line text, so the measured width of the second item can be checked.
    const QString longText(300, QLatin1Char('W'));
    PagePtr p = load(page(
        "<Item><ItemType>TextItem</ItemType><TextColor/><BgColor></BgColor>"
        "<TextPixelSize>0</TextPixelSize><TextSize>12</TextSize><Width>0</Width><ItemPosX>7.9</ItemPosX>"
        "<Properties GroupId='5' GZVAL='9'/><GZVal>3</GZVal></Item>"
        "<Item><ItemType>TextItem</ItemType><Family></Family><TextPixelSize>-1</TextPixelSize>"
        "<TextSize>12</TextSize><ItemText><![CDATA[" + longText.toUtf8() + "]]></ItemText>"
        "<GZVal>3</GZVal></Item>"
        "<Item><ItemType>TextItem</ItemType><TextPixelSize>9</TextPixelSize><TextSize>12</TextSize>"
        "<ItemText>ab</ItemText><Width>10</Width></Item>"));
    QVERIFY(p);
    QCOMPARE(p->textItems.size(), 3);
    const TextItemLoadData_t *a = p->textItems[0];
    const TextItemLoadData_t *b = p->textItems[1];
    const TextItemLoadData_t *c = p->textItems[2];
    QCOMPARE(a->rootData->itemType, ITEM_TEXT);
    // Empty colour elements fall back to #000000 and #FFFFFF, and a missing Family gives Arial.
    QCOMPARE(a->txtColor, QStringLiteral("#000000"));
    QCOMPARE(a->bgColor, QStringLiteral("#FFFFFF"));
    QCOMPARE(a->family, QStringLiteral("Arial"));
    // A Family element that is present but empty stays empty, unlike a missing one.
    QCOMPARE(b->family, QString());
    // A TextPixelSize of 0 or -1 falls back to TextSize 12; the positive 9 is kept.
    QCOMPARE(a->txtPixelSize, 12);
    QCOMPARE(b->txtPixelSize, 12);
    QCOMPARE(c->txtPixelSize, 9);
    QCOMPARE(a->rootData->w, 0); // present, even 0
    // 7.9 is cut to 7, as with Geometry attributes.
    QCOMPARE(a->rootData->x, 7);
    QCOMPARE(a->rootData->groupId, quint64(5));
    QCOMPARE(a->rootData->groupZVal, 9); // attribute first
    QCOMPARE(b->rootData->groupZVal, 3); // old element as fallback

    // missing sizes are measured in the item's own font
    QCOMPARE(b->rootData->w, 800);
    QFont font = QGuiApplication::font();
    font.setFamily(QString());
    font.setStyleHint(QFont::Decorative);
    font.setPixelSize(12);
    // The expected height is four lines in b's own font: empty family, Decorative hint and pixel
    // size 12.
    QCOMPARE(b->rootData->h, 4 * QFontMetrics(font).height());
    QFont cFont = QGuiApplication::font();
    cFont.setFamily(QStringLiteral("Arial"));
    cFont.setStyleHint(QFont::Decorative);
    cFont.setPixelSize(9);
    // c gives Width 10, which is kept. Its height is still measured, in Arial at pixel size 9.
    QCOMPARE(c->rootData->w, 10);
    QCOMPARE(c->rootData->h, 4 * QFontMetrics(cFont).height());
}

void TestPageFile::otherKindDefaults()
{
    // One item of each remaining kind. It mixes attribute and element forms, empty elements and
    // non-numeric values.
    PagePtr p = load(page(
        "<Item><ItemType>RTChartItem</ItemType><TagIDs>"
        "<TagData Tag='1' LineStyle='2' LineColor='#00FF00'/><Tag>9</Tag><TagData/></TagIDs></Item>"
        "<Item><ItemType>DbqTextItem</ItemType></Item>"
        "<Item><ItemType>TableItem</ItemType><TableData><ColumnGroup><Column/><Column width=''/>"
        "<Column width='55'/></ColumnGroup><Row/><Row><CellText>a</CellText><CellText><![CDATA[<b>]]></CellText></Row>"
        "</TableData></Item>"
        "<Item><ItemType>ScheduleItem</ItemType><Properties GroupId='x'/><TagIDs><Tag>4</Tag><Tag>x</Tag></TagIDs></Item>"));
    QVERIFY(p);

    QCOMPARE(p->rtchartItems.size(), 1);
    const RealTimeChartItemLoadData_t *c = p->rtchartItems[0];
    // TagData entries come first and the plain Tag after them, so 9 is last. The empty TagData
    // reads as tag -1, red, style 0. Chart defaults are black and white colours, all three flags
    // set, 300 seconds and limits 0..0.
    QCOMPARE(describe(c), QStringLiteral("x=0 y=0 w=0 h=0 rot=0 z=0 gz=0 hf=0 vf=0 gid=0 type=5 "
                                         "lines=1/#00FF00/2,-1/#FF0000/0,9/#FF0000/0 col=#000/#FFF flags=111 "
                                         "secs=300 lim=0..0"));

    QCOMPARE(p->dbqTextItems.size(), 1);
    const DbQueryTextItemLoadData_t *d = p->dbqTextItems[0];
    // With no children, the label is "Val is " with a trailing space and px is 14. The request
    // reads type 0, unit 1, factor 100, tag -1, and the interval is 100.
    QCOMPARE(describe(d), QStringLiteral("x=0 y=0 w=0 h=0 rot=0 z=0 gz=0 hf=0 vf=0 gid=0 type=6 col=#000/#FFF "
                                         "label=Val is  style=font: 12px \"Arial\"; lof=0,0 px=14 "
                                         "req=0/1/100/-1 every=100"));

    QCOMPARE(p->tableItems.size(), 1);
    // A column without width reads as 30, an empty width as 0, and 55 is kept. CDATA cell text is
    // taken literally.
    QCOMPARE(describe(p->tableItems[0]),
             QStringLiteral("x=0 y=0 w=0 h=0 rot=0 z=0 gz=0 hf=0 vf=0 gid=0 type=7 cols=30,0,55 rows=;a|<b>"));
    QCOMPARE(p->tableItems[0]->tableData.size(), 2);
    // An empty Row still adds a row, with no cells.
    QVERIFY(p->tableItems[0]->tableData[0].isEmpty());

    QCOMPARE(p->scheduleItems.size(), 1);
    // The non-numeric GroupId and tag both read as 0.
    QCOMPARE(describe(p->scheduleItems[0]),
             QStringLiteral("x=0 y=0 w=0 h=0 rot=0 z=0 gz=0 hf=0 vf=0 gid=0 type=3 tags=4,0"));
}

void TestPageFile::badContent()
{
    // Unclosed, empty and non-XML input all give null rather than a partial page.
    QVERIFY(!ScaFileProcessor::loadFileData("<ScadaFile><ItemList>", QString()));
    QVERIFY(!ScaFileProcessor::loadFileData(QByteArray(), QString()));
    QVERIFY(!ScaFileProcessor::loadSceneData("not xml at all"));
    // Nesting past the bound is refused before the DOM, which would run out
    // of stack on it; the bound itself still reads.
    const auto nested = [](int depth) {
        return "<ScadaFile>" + QByteArray("<a>").repeated(depth - 1) + QByteArray("</a>").repeated(depth - 1)
            + "</ScadaFile>";
    };
    QString why;
    // The helper's n counts the ScadaFile root, so nested(n) is n levels deep.
    QVERIFY(!ScaFileProcessor::loadFileData(nested(200000), QString(), &why));
    // The reason gives the line and column of the failure and names the bound of 256.
    QVERIFY2(why.startsWith("line 1, column ") && why.endsWith(": elements nested deeper than 256 levels"), qPrintable(why));
    // 257 levels are refused by the scene reader too, while exactly 256 still loads a page.
    QVERIFY(!ScaFileProcessor::loadSceneData(nested(257)));
    std::unique_ptr<ScaFileData, PageDeleter> deepest(ScaFileProcessor::loadFileData(nested(256)));
    QVERIFY(deepest);
    // A null page is refused.
    QVERIFY(!ScaFileProcessor::saveFileData(nullptr, QStringLiteral("/tmp/x.sca")));
}

// Qt's DOM builder recurses a level at a time: a deep enough file would end
// the process, so every reader refuses it as damaged before building one.
void TestPageFile::deepNestingReadsAsDamaged_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("readable");
    // The bound comes from XmlDepthGuard itself, so the rows follow any change to it.
    QTest::newRow("at the bound") << XmlDepthGuard::MaxDepth << true;
    QTest::newRow("one past") << XmlDepthGuard::MaxDepth + 1 << false;
    QTest::newRow("20000") << 20000 << false;
    QTest::newRow("200000") << 200000 << false;
}

void TestPageFile::deepNestingReadsAsDamaged()
{
    QFETCH(int, depth);
    QFETCH(bool, readable);

    // Item content sits at the third level, so a page at the bound still yields one text item.
    const QByteArray page = nested({"ScadaFile", "ItemList", "Item"}, depth, "<ItemType>TextItem</ItemType>");
    // The guard's own check must agree with each reader below.
    QCOMPARE(XmlDepthGuard::withinBound(page), readable);
    const PagePtr p(ScaFileProcessor::loadFileData(page, QString()));
    QCOMPARE(bool(p), readable);
    if (p)
        QCOMPARE(p->textItems.size(), 1);
    QCOMPARE(bool(std::unique_ptr<SceneLoadData_t>(ScaFileProcessor::loadSceneData(page))), readable);

    // The component reader gets the same depth under a Component root.
    const std::unique_ptr<ScadaComponentData> component(
        ComponentFileProcessor::loadFileData(nested({"Component"}, depth, "<Name>Pompa</Name>"), true));
    QCOMPARE(bool(component), readable);

    // the tag file streams from the file; the bound holds there too
    QTemporaryDir dir;
    const QString tgch = dir.filePath(QStringLiteral("tags.tgch"));
    // Written to disk because this reader takes a file path, not bytes.
    QVERIFY(writeFile(tgch, nested({"Root", "ChannelList", "Channel"}, depth, "<Name>K1</Name>")));
    FileDataTree *tree = TgchFileProcessor::loadFileData(tgch);
    QVERIFY(tree);
    // A refused tag file still yields a tree, only without the parsed channel K1.
    QCOMPARE(tree->channels.size(), readable ? 2 : 1); // "None" is always there
    // The test frees the channels and then the tree.
    qDeleteAll(tree->channels);
    delete tree;
}

void TestPageFile::controlCharactersKeepFileReadable()
{
    // XML 1.0 cannot carry most control characters; one stray byte must not cost the page
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ctl.sca"));
    // A stack page, not a PagePtr, so the end of the test frees its record by hand.
    ScaFileData p;
    p.objects << object(1, 2);
    // \x01 cannot appear in XML 1.0, while the tab and the character outside the BMP can.
    p.objects[0]->tooltip = QStringLiteral("a\x01" "b\tc \U0001F600");
    p.sceneData.pageName = QStringLiteral("x\x1F" "y");
    QVERIFY(ScaFileProcessor::saveFileData(&p, path));
    QVERIFY(xmllintAccepts(path));
    PagePtr back = load(readFile(path));
    QVERIFY(back);
    // Only the control character is dropped; the tab and the emoji come back unchanged.
    QCOMPARE(back->objects[0]->tooltip, QStringLiteral("ab\tc \U0001F600"));
    QCOMPARE(back->sceneData.pageName, QStringLiteral("xy"));
    // The placement is freed first, because erase leaves placements alive.
    delete p.objects[0]->rootData;
    p.erase();
}

void TestPageFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.sca"));
    const QByteArray old("<ScadaFile><ItemList/></ScadaFile>\n");
    QVERIFY(writeFile(path, old));

    PagePtr p(makeFullPage());
    // 200 extra objects make the output much larger than the 8 KiB limit below.
    for (int i = 0; i < 200; ++i)
        p->objects << object(i + 1000, i);
    {
        // The braces hold the limit to this block, so the later save runs without it.
        FileSizeLimit limit(8 * 1024); // the page is far larger
        // The failure must log this message, and ignoreMessage also keeps it out of the test
        // output.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^page file could not be written")));
        QVERIFY(!ScaFileProcessor::saveFileData(p.get(), path));
    }
    // The old file is unchanged, and no temporary file is left next to it.
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.sca")});

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^page file could not be opened")));
    // A missing directory fails at the open step, with a different message.
    QVERIFY(!ScaFileProcessor::saveFileData(p.get(), dir.filePath(QStringLiteral("missing/dir/x.sca"))));
}

void TestPageFile::treeLookups()
{
    // Every lookup on an empty tree yields null, empty or false.
    ProjectDataTree empty;
    QVERIFY(!empty.getBlock(1));
    QVERIFY(empty.getFileNameContainingBlock(1).isEmpty());
    QVERIFY(empty.getFileNameWithPageId(1).isEmpty());
    QVERIFY(!empty.getFiledataWithName(QStringLiteral("a.sca")));
    QVERIFY(!empty.containsFileName(QStringLiteral("a.sca")));
    QVERIFY(empty.getAllBlocks().isEmpty());

    ProjectDataTree tree;
    PagePtr a(new ScaFileData), b(new ScaFileData);
    // uid 42 is on both pages, so lookups must pick one of them.
    a->objects << object(1, -1) << object(42, -1);
    b->objects << object(42, -1);
    a->sceneData.pageID = 3;
    a->sceneData.fileName = QStringLiteral("stored/a.sca");
    b->sceneData.pageID = 4;
    tree.data.insert(QStringLiteral("a.sca"), a.get());
    tree.data.insert(QStringLiteral("b.sca"), b.get());

    // the page first in table order wins
    const QString first = tree.data.begin().key();
    ScaFileData *firstPage = tree.data.begin().value();
    QCOMPARE(tree.getBlock(42), firstPage->getBlock(42));
    QCOMPARE(tree.getFileNameContainingBlock(42), first);
    QCOMPARE(tree.getFileNameContainingBlock(1), QStringLiteral("a.sca"));
    QCOMPARE(tree.getFileNameWithPageId(3), QStringLiteral("stored/a.sca")); // stored name, not the key
    QVERIFY(tree.getFileNameWithPageId(99).isEmpty());
    // All three objects are counted, including both copies of uid 42.
    QCOMPARE(tree.getAllBlocks().size(), 3);
    QCOMPARE(tree.getFiledataWithName(QStringLiteral("b.sca")), b.get());
    tree.data.clear(); // the pages belong to the test
}

void TestPageFile::clearAndErase()
{
    ScaFileData page;
    ScadaObjectLoadData_t *kept = object(1, 2);
    page.objects << kept;
    // clear empties the lists without deleting the records, so kept is still readable.
    page.clear();
    QVERIFY(page.objects.isEmpty());
    QCOMPARE(kept->uid, 1); // still alive

    auto *text = new TextItemLoadData_t();
    text->rootData = root(0, 0, 1, 1, ITEM_TEXT);
    RootScadaData *placement = kept->rootData;
    page.objects << kept << object(2, 3);
    RootScadaData *placement2 = page.objects[1]->rootData;
    page.textItems << text;
    // erase empties objects but leaves textItems untouched.
    page.erase();
    QVERIFY(page.objects.isEmpty());
    QCOMPARE(page.textItems.size(), 1);
    // placements outlive their load records
    placement->w = 5;
    delete placement;
    delete placement2;
    freeRecords(page.textItems);

    // selfDestruct releases the pages and leaves no dangling entries
    ProjectDataTree tree;
    auto *p = new ScaFileData();
    p->objects << object(7, 1);
    RootScadaData *r7 = p->objects[0]->rootData;
    tree.data.insert(QStringLiteral("x.sca"), p);
    // selfDestruct empties the table, so a lookup can no longer reach the freed page. The
    // placement r7 is still freed by the test.
    tree.selfDestruct();
    QVERIFY(tree.data.isEmpty());
    QVERIFY(!tree.getBlock(7));
    delete r7;
}

void TestPageFile::requestUniqueId()
{
    ProjectDataTree tree;
    // Makes a generator that hands out values in order and then repeats the last forever: {5, 6,
    // 8} yields 5, 6, 8, 8 and so on.
    auto seq = [](QList<int> values) {
        auto shared = std::make_shared<QList<int>>(std::move(values));
        return [shared]() { return shared->size() > 1 ? shared->takeFirst() : shared->first(); };
    };

    // without pages the first draw is taken
    tree.setUidGenerator(seq({123}));
    QCOMPARE(tree.requestUniqueId(), 123);

    PagePtr a(new ScaFileData);
    a->objects << object(6, -1) << object(5, -1);
    tree.data.insert(QStringLiteral("a.sca"), a.get());

    // a single walk would redraw 6 after passing uid 6 and hand it out
    tree.setUidGenerator(seq({5, 6, 8}));
    // uids 5 and 6 are in use, so 5 and 6 are skipped and 8 is returned.
    QCOMPARE(tree.requestUniqueId(), 8);

    // a generator stuck on a used value still yields a free uid
    tree.setUidGenerator(seq({5}));
    const int uid = tree.requestUniqueId();
    // Only freedom from both used uids and non-negativity are checked, not any exact value.
    QVERIFY(uid != 5 && uid != 6 && uid >= 0);

    // the real generator never hands out a used uid
    tree.setUidGenerator(nullptr);
    for (int i = 0; i < 100; ++i) {
        const int u = tree.requestUniqueId();
        QVERIFY(u >= 0 && u != 5 && u != 6);
    }
    // Emptied so the tree holds no pointer to the page that PagePtr a frees.
    tree.data.clear();
}

// Runs every private slot of TestPageFile as a test case.
QTEST_MAIN(TestPageFile)
#include "tst_pagefile.moc"
