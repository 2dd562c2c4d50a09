/*
 * Reads and writes page files. A page is a ScadaFile document with an ItemList of Item elements
 * followed by PageProperties. loadFileData checks nesting depth, parses the bytes, and sends each
 * Item by its ItemType to one of the *FromXML builders. Each builder allocates a load record with
 * its own RootScadaData placement record, then PageProperties and its scroll tags fill sceneData.
 * saveFileData writes the same structure through PageWriter, whose per-type methods mirror the
 * builders' element and attribute names, so a name change must be made on both sides. The reading
 * helpers return a default when an element or attribute is absent and 0 when its text is not an
 * integer.
 */
#include "scafileprocessor.h"

#include "projectdata.h"
#include "xmltext.h"
#include "xmldepthguard.h"

#include <QDebug>
#include <QDomDocument>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

namespace {

// ---- reading -------------------------------------------------------------

int toIntOr0(const QString &s)
{
    // QString::toInt fails on decimals and overflow as well as on letters: "abc", "3.5" and
    // "99999999999" all give 0.
    return s.toInt(); // 0 when not a number
}

int childInt(const QDomElement &parent, const char *name, int missing)
{
    const QDomElement e = parent.firstChildElement(QLatin1String(name));
    // An absent element gives the caller's default, while a present but non-numeric one gives 0.
    // For example, a tag id can read -1 when missing but 0 when it is "x".
    return e.isNull() ? missing : toIntOr0(e.text());
}

bool childBool(const QDomElement &parent, const char *name, bool missing)
{
    const QDomElement e = parent.firstChildElement(QLatin1String(name));
    // Any non-zero integer counts as true, e.g. "2"; a word such as "true" parses to 0 and reads
    // false.
    return e.isNull() ? missing : toIntOr0(e.text()) != 0;
}

float childFloat(const QDomElement &parent, const char *name, float missing)
{
    const QDomElement e = parent.firstChildElement(QLatin1String(name));
    // A present element with non-numeric text gives 0, not the default.
    return e.isNull() ? missing : e.text().toFloat();
}

QString childText(const QDomElement &parent, const char *name, const QString &missing = QString())
{
    const QDomElement e = parent.firstChildElement(QLatin1String(name));
    // A present but empty element returns an empty string, not the default.
    return e.isNull() ? missing : e.text();
}

int attrInt(const QDomElement &e, const char *name, int missing)
{
    const QString n = QLatin1String(name);
    // hasAttribute is false on a null element, so attributes of a missing element all read as
    // their defaults.
    return e.hasAttribute(n) ? toIntOr0(e.attribute(n)) : missing;
}

// Positions may be stored as floating-point numbers; truncate toward zero.
int truncatedPosition(const QString &s)
{
    const double v = s.toDouble();
    // Non-finite values have no integer form, so they become 0.
    if (!std::isfinite(v))
        return 0;
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined; "1e12" gives 2147483647.
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

// The enumeration must run contiguously from 0 to last. With last 3, the value 2 stays 2, while 5
// and -1 both become the enumeration's value 0.
template <typename Enum>
Enum enumFromInt(int v, int last)
{
    // values outside the enumeration fall back to its first value
    return Enum((v >= 0 && v <= last) ? v : 0);
}

void readGeometry(const QDomElement &item, RootScadaData *root)
{
    // With no Geometry element, g is null and every field below reads 0.
    const QDomElement g = item.firstChildElement(QStringLiteral("Geometry"));
    // X and Y go through truncatedPosition, while W, H and the rest use attrInt, which reads
    // "12.5" as 0.
    root->x = g.hasAttribute(QStringLiteral("X")) ? truncatedPosition(g.attribute(QStringLiteral("X"))) : 0;
    root->y = g.hasAttribute(QStringLiteral("Y")) ? truncatedPosition(g.attribute(QStringLiteral("Y"))) : 0;
    root->w = attrInt(g, "W", 0);
    root->h = attrInt(g, "H", 0);
    root->rotation = attrInt(g, "Rot", 0);
    root->zVal = attrInt(g, "ZVAL", 0);
    root->groupZVal = attrInt(g, "GZVAL", 0);
    // Flip flags are true for any non-zero integer, matching the 1 and 0 that PageWriter::geometry
    // writes.
    root->hFlipped = attrInt(g, "HFlip", 0) != 0;
    root->vFlipped = attrInt(g, "VFlip", 0) != 0;
}

quint64 readGroupId(const QDomElement &props)
{
    // A missing GroupId or one that does not parse as unsigned, such as "-1", gives 0.
    return props.attribute(QStringLiteral("GroupId")).toULongLong();
}

void readSceneData(const QDomElement &pp, SceneLoadData_t *scene)
{
    scene->pageName = childText(pp, "pageName");
    scene->fileName = childText(pp, "fileName");
    scene->relativePath = childText(pp, "relativePath");
    // A page without pageID reads -1.
    scene->pageID = childInt(pp, "pageID", -1);
    // ScadaPageLink is taken as the last PageType value; anything outside 0..ScadaPageLink reads
    // as the first value.
    scene->pageType = enumFromInt<PageType>(childInt(pp, "pageType", 0), ScadaPageLink);
    scene->customPageSize = childBool(pp, "customPageSize", false);
    scene->addScrollingText = childBool(pp, "addScrollingText", false);
    scene->scaleToWindow = enumFromInt<ScaleType>(childInt(pp, "scaleToWindow", 0), ScaleToHeight);
    scene->bgImage = childText(pp, "pageBgImage");
    scene->pageIcon = childText(pp, "pageIcon");
    const QDomElement r1 = pp.firstChildElement(QStringLiteral("pageAccessRights"));
    // Missing or non-numeric rights read 0.
    scene->rights = r1.isNull() ? 0 : r1.text().toLongLong();
    const QDomElement r2 = pp.firstChildElement(QStringLiteral("pageAccessRights2"));
    scene->rights2 = r2.isNull() ? 0 : r2.text().toLongLong();
    const QDomElement geo = pp.firstChildElement(QStringLiteral("pageGeometry"));
    // A missing pageGeometry gives 250 by 150; a present one lacking W or H takes 250 or 150 for
    // that side alone.
    scene->pageGeometry = QSize(attrInt(geo, "W", 250), attrInt(geo, "H", 150));
    // The page file carries no order, so every page read here starts at -1.
    scene->pageOrder = -1;
}

// ---- writing -------------------------------------------------------------

QString xmlSafe(const QString &s)
{
    // Every string the writer emits passes through xmlSafeText before it reaches the stream.
    return xmlSafeText(s);
}

class PageWriter
{
public:
    // The writer only borrows the device. The caller starts and ends the document on xml.
    explicit PageWriter(QIODevice *dev) : xml(dev)
    {
        xml.setCodec("UTF-8");
        xml.setAutoFormatting(true);
        xml.setAutoFormattingIndent(4);
    }

    void text(const char *name, const QString &value)
    {
        xml.writeTextElement(QLatin1String(name), xmlSafe(value));
    }
    // Free text that may span lines goes into a CDATA section inside its own element.
    void cdata(const char *name, const QString &value)
    {
        xml.writeStartElement(QLatin1String(name));
        xml.writeCDATA(xmlSafe(value)); // splits a "]]>" over two sections
        xml.writeEndElement();
    }
    void num(const char *name, qint64 value) { text(name, QString::number(value)); }
    // Booleans are written as "1" and "0", which childBool reads back as true and false.
    void flag(const char *name, bool value) { text(name, value ? QStringLiteral("1") : QStringLiteral("0")); }
    // Six significant digits: 123.456789 is written as "123.457", so a reload does not restore the
    // full float.
    void real(const char *name, float value) { text(name, QString::number(double(value), 'g', 6)); }
    void attr(const char *name, const QString &value) { xml.writeAttribute(QLatin1String(name), xmlSafe(value)); }
    // This integer overload also carries int fields and the 1 or 0 flip flags.
    void attr(const char *name, qint64 value) { xml.writeAttribute(QLatin1String(name), QString::number(value)); }
    // GroupId goes through the unsigned overload, so values above the qint64 range keep their
    // digits; readGroupId reads them back with toULongLong.
    void attrU(const char *name, quint64 value) { xml.writeAttribute(QLatin1String(name), QString::number(value)); }

    void geometry(const RootScadaData &r)
    {
        // writeEmptyElement leaves the tag open for attributes, so the attr calls must follow
        // directly; the next element closes it.
        xml.writeEmptyElement(QStringLiteral("Geometry"));
        attr("X", r.x);
        attr("Y", r.y);
        attr("W", r.w);
        attr("H", r.h);
        attr("Rot", r.rotation);
        attr("ZVAL", r.zVal);
        attr("GZVAL", r.groupZVal);
        attr("HFlip", r.hFlipped ? 1 : 0);
        attr("VFlip", r.vFlipped ? 1 : 0);
    }
    void groupProperties(const RootScadaData &r)
    {
        xml.writeEmptyElement(QStringLiteral("Properties"));
        // Only GroupId is written here, which is all readGroupId looks for in Properties.
        attrU("GroupId", r.groupId);
    }

    void object(const ScadaObjectLoadData_t &o, const RootScadaData &r);
    void textItem(const TextItemLoadData_t &t, const RootScadaData &r);
    void schedule(const ScheduleItemLoadData_t &s, const RootScadaData &r);
    void chart(const RealTimeChartItemLoadData_t &c, const RootScadaData &r);
    void dbqText(const DbQueryTextItemLoadData_t &d, const RootScadaData &r);
    void table(const TableItemLoadData_t &t, const RootScadaData &r);
    void properties(const SceneLoadData_t &s, const QString &path);

    QXmlStreamWriter xml;
};

void PageWriter::object(const ScadaObjectLoadData_t &o, const RootScadaData &r)
{
    // The element order matches scadaObjectFromXML: Geometry, Properties with Name, Uid, Type and
    // GroupId, a TagIDs element with one attribute per tag, then the child elements.
    xml.writeStartElement(QStringLiteral("Item"));
    text("ItemType", QStringLiteral("ScadaObject"));
    geometry(r);
    xml.writeEmptyElement(QStringLiteral("Properties"));
    attr("Name", r.name);
    attr("Uid", o.uid);
    attr("Type", o.type);
    attrU("GroupId", r.groupId);
    xml.writeEmptyElement(QStringLiteral("TagIDs"));
    attr("tagID_image", o.tagID_image);
    attr("tagID_label", o.tagID_label);
    attr("tagID_width", o.tagID_width);
    attr("tagID_height", o.tagID_height);
    attr("tagID_posx", o.tagID_posx);
    attr("tagID_posy", o.tagID_posy);
    attr("tagID_rotAng", o.tagID_rotAng);
    attr("tagID_txtColor", o.tagID_txtColor);
    attr("tagID_maskColor", o.tagID_maskColor);
    attr("tagID_maskOpac", o.tagID_maskOpac);
    attr("tagID_eventTarget", o.tagID_eventTarget);
    attr("tagID_cusProp1", o.tagID_cusProp1);
    attr("tagID_cusProp2", o.tagID_cusProp2);
    attr("tagID_cusProp3", o.tagID_cusProp3);
    attr("tagID_cusProp4", o.tagID_cusProp4);
    attr("tagID_cusProp5", o.tagID_cusProp5);
    attr("tagID_cusProp6", o.tagID_cusProp6);
    attr("tagID_cusProp7", o.tagID_cusProp7);
    // Macro, tooltip, weblink, style sheet and label text go as CDATA; the remaining fields are
    // plain text elements.
    cdata("MacroText", o.macro);
    cdata("Tooltip", o.tooltip);
    flag("weblinkActive", o.weblinkActive);
    cdata("weblink", o.weblink);
    flag("limitsActive", o.limitsActive);
    real("lowLimit", o.lowLimit);
    real("highLimit", o.highLimit);
    num("lofx", o.lofx);
    num("lofy", o.lofy);
    cdata("labelStyleSheet", o.labelStyleSheet);
    cdata("labelText", o.labelText);
    num("eventAction", o.eventAction);
    num("eventType", o.eventType);
    num("userConst1", o.userConst1);
    num("userConst2", o.userConst2);
    text("componentUid", o.componentUid);
    xml.writeEndElement();
}

void PageWriter::textItem(const TextItemLoadData_t &t, const RootScadaData &r)
{
    xml.writeStartElement(QStringLiteral("Item"));
    // A text item writes its placement as child elements (Width, Height, Rot, ItemPosX, ItemPosY)
    // instead of Geometry, as textItemFromXML expects. Width and Height are always written, so a
    // reload never has to measure the text.
    text("ItemType", QStringLiteral("TextItem"));
    cdata("ItemText", t.itemText);
    text("TextColor", t.txtColor);
    text("BgColor", t.bgColor);
    num("TextPixelSize", t.txtPixelSize);
    num("Alignment", int(t.textAlign));
    // ZVal is a child element here, while the group stacking value goes as the GZVAL attribute on
    // Properties below.
    num("ZVal", r.zVal);
    flag("DrawPaper", t.drawPaper);
    flag("IsItalic", t.isItalic);
    flag("IsUnderlined", t.isUnderlined);
    text("Family", t.family);
    flag("IsBold", t.isBold);
    text("SvgElement", t.svgElement);
    num("Width", r.w);
    num("Height", r.h);
    num("Rot", r.rotation);
    num("ItemPosX", r.x);
    num("ItemPosY", r.y);
    xml.writeEmptyElement(QStringLiteral("Properties"));
    attrU("GroupId", r.groupId);
    attr("GZVAL", r.groupZVal);
    xml.writeEndElement();
}

void PageWriter::schedule(const ScheduleItemLoadData_t &s, const RootScadaData &r)
{
    xml.writeStartElement(QStringLiteral("Item"));
    text("ItemType", QStringLiteral("ScheduleItem"));
    geometry(r);
    groupProperties(r);
    xml.writeStartElement(QStringLiteral("TagIDs"));
    // Each schedule tag id gets its own Tag element; schItemFromXML reads them in order.
    for (int id : s.scheduleTags)
        num("Tag", id);
    xml.writeEndElement();
    xml.writeEndElement();
}

void PageWriter::chart(const RealTimeChartItemLoadData_t &c, const RootScadaData &r)
{
    xml.writeStartElement(QStringLiteral("Item"));
    text("ItemType", QStringLiteral("RTChartItem"));
    geometry(r);
    groupProperties(r);
    xml.writeStartElement(QStringLiteral("TagIDs"));
    // Each chart line is an empty TagData element with attributes. The bare Tag form accepted by
    // rtchartItemFromXML is never written.
    for (const ChartLineData &line : c.chartTags) {
        xml.writeEmptyElement(QStringLiteral("TagData"));
        attr("Tag", line.tagId);
        attr("LineStyle", line.lineStyle);
        attr("LineColor", line.lineColor);
    }
    xml.writeEndElement();
    text("BgColor", c.bgColor);
    text("TxtColor", c.txtColor);
    flag("ShowLegend", c.showLegend);
    flag("FollowLastVal", c.followLastVal);
    flag("RescaleValAxis", c.rescaleValAxis);
    num("ShowLastSeconds", c.showLastSeconds);
    num("UpperLimit", c.upperLimit);
    num("LowerLimit", c.lowerLimit);
    xml.writeEndElement();
}

void PageWriter::dbqText(const DbQueryTextItemLoadData_t &d, const RootScadaData &r)
{
    xml.writeStartElement(QStringLiteral("Item"));
    text("ItemType", QStringLiteral("DbqTextItem"));
    geometry(r);
    groupProperties(r);
    text("bgColor", d.bgColor);
    text("txtColor", d.txtColor);
    text("labelText", d.labelText);
    num("txtPixelSize", d.txtPixelSize);
    num("reportUnit", d.reportUnit);
    num("reportType", d.reportType);
    num("reportTag", d.reportTag);
    num("updateInterval", d.updateInterval);
    num("timeFactor", d.timeFactor);
    text("labelStyleSheet", d.labelStyleSheet);
    num("lofx", d.lofx);
    num("lofy", d.lofy);
    xml.writeEndElement();
}

void PageWriter::table(const TableItemLoadData_t &t, const RootScadaData &r)
{
    xml.writeStartElement(QStringLiteral("Item"));
    text("ItemType", QStringLiteral("TableItem"));
    geometry(r);
    groupProperties(r);
    xml.writeStartElement(QStringLiteral("TableData"));
    xml.writeStartElement(QStringLiteral("ColumnGroup"));
    // Each column width becomes a Column element; tableItemFromXML falls back to 30 for a Column
    // without width.
    for (int width : t.columnData.colsizes) {
        xml.writeEmptyElement(QStringLiteral("Column"));
        attr("width", width);
    }
    xml.writeEndElement();
    // Rows are written as given, so rows of different lengths stay ragged after a reload.
    for (const QStringList &row : t.tableData) {
        xml.writeStartElement(QStringLiteral("Row"));
        for (const QString &cell : row)
            cdata("CellText", cell);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

void PageWriter::properties(const SceneLoadData_t &s, const QString &path)
{
    xml.writeStartElement(QStringLiteral("PageProperties"));
    text("pageName", s.pageName);
    // The path being saved to is stored as fileName, not s.fileName.
    text("fileName", path);
    text("relativePath", s.relativePath);
    num("pageID", s.pageID);
    num("pageType", int(s.pageType));
    flag("customPageSize", s.customPageSize);
    flag("addScrollingText", s.addScrollingText);
    num("scaleToWindow", int(s.scaleToWindow));
    text("pageBgImage", s.bgImage);
    text("pageIcon", s.pageIcon);
    num("pageAccessRights", s.rights);
    num("pageAccessRights2", s.rights2);
    xml.writeEmptyElement(QStringLiteral("pageGeometry"));
    attr("W", s.pageGeometry.width());
    attr("H", s.pageGeometry.height());
    xml.writeStartElement(QStringLiteral("ScrollTags"));
    // ScrollTags sits inside PageProperties, which is where loadFileData looks for it.
    for (const ScrollingText &st : s.scrollingTextList) {
        xml.writeEmptyElement(QStringLiteral("Tag"));
        attr("TagID", st.tagId);
        attr("ScrollText", st.scrollText);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

ScaFileProcessor::ScaFileProcessor(QObject *parent)
    : QObject(parent)
{
}

ScaFileData *ScaFileProcessor::loadFileData(const QByteArray &content, QString fileName, QString *errorString)
{
    QDomDocument doc;
    QString reason;
    int line = 0;
    int column = 0;
    // The depth check runs on the raw bytes before any DOM is built; on failure the guard fills
    // errorString.
    if (!XmlDepthGuard::withinBound(content, XmlDepthGuard::MaxDepth, errorString))
        return nullptr;
    if (!doc.setContent(content, false, &reason, &line, &column)) {
        if (errorString)
            *errorString = QObject::tr("line %1, column %2: %3").arg(line).arg(column).arg(reason);
        return nullptr;
    }

    auto *page = new ScaFileData();
    const QDomElement root = doc.documentElement();
    const QDomElement itemList = root.firstChildElement(QStringLiteral("ItemList"));
    // Items are read in document order, so each list keeps the file's order for its type.
    for (QDomElement item = itemList.firstChildElement(QStringLiteral("Item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("Item"))) {
        const QDomElement typeEl = item.firstChildElement(QStringLiteral("ItemType"));
        const QString type = typeEl.text();
        // An Item without ItemType is read as a component object; an unknown type is skipped
        // without notice.
        if (typeEl.isNull() || type == QLatin1String("ScadaObject")) {
            ScadaObjectLoadData_t *obj = scadaObjectFromXML(&item);
            page->objects.append(obj);
            // The label tag id of each object is recorded, -1 when absent, and duplicates are
            // kept.
            page->tagIdsInUse.append(obj->tagID_label);
        } else if (type == QLatin1String("TextItem")) {
            page->textItems.append(textItemFromXML(&item));
        } else if (type == QLatin1String("ScheduleItem")) {
            page->scheduleItems.append(schItemFromXML(&item));
        } else if (type == QLatin1String("RTChartItem")) {
            page->rtchartItems.append(rtchartItemFromXML(&item));
        } else if (type == QLatin1String("DbqTextItem")) {
            page->dbqTextItems.append(dbqTextItemFromXML(&item));
        } else if (type == QLatin1String("TableItem")) {
            page->tableItems.append(tableItemFromXML(&item));
        }
    }

    // Without PageProperties, pp is null and the scene takes the defaults of readSceneData, e.g.
    // pageID -1 and size 250 by 150.
    const QDomElement pp = root.firstChildElement(QStringLiteral("PageProperties"));
    readSceneData(pp, &page->sceneData);
    // Only a null QString leaves the stored name alone; an empty but non-null string replaces it
    // with empty.
    if (!fileName.isNull())
        page->sceneData.fileName = fileName;

    const QDomElement scroll = pp.firstChildElement(QStringLiteral("ScrollTags"));
    for (QDomElement tag = scroll.firstChildElement(QStringLiteral("Tag")); !tag.isNull();
         tag = tag.nextSiblingElement(QStringLiteral("Tag"))) {
        // A Tag without TagID gets tag 0, and one without ScrollText gets the text "Text".
        page->sceneData.scrollingTextList.append(ScrollingText(
            attrInt(tag, "TagID", 0),
            tag.hasAttribute(QStringLiteral("ScrollText")) ? tag.attribute(QStringLiteral("ScrollText"))
                                                           : QStringLiteral("Text")));
    }
    // The caller owns the page, each record and each record's placement record.
    return page;
}

SceneLoadData_t *ScaFileProcessor::loadSceneData(const QByteArray &content)
{
    QDomDocument doc;
    // Only PageProperties is read; items and scroll tags are ignored, and the caller owns the
    // result.
    if (!XmlDepthGuard::setContent(doc, content))
        return nullptr;
    auto *scene = new SceneLoadData_t();
    readSceneData(doc.documentElement().firstChildElement(QStringLiteral("PageProperties")), scene);
    return scene;
}

bool ScaFileProcessor::saveFileData(ScaFileData *page, QString path)
{
    if (!page)
        return false;
    // Written aside and renamed on success, so a failed write keeps the old page.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "page file could not be opened for writing:" << path;
        return false;
    }

    PageWriter w(&file);
    // Records without a placement record are written with a default-constructed RootScadaData
    // instead of being dropped.
    const RootScadaData noPlacement;
    auto rootOf = [&noPlacement](const RootScadaData *r) -> const RootScadaData & {
        return r ? *r : noPlacement;
    };

    // Items are grouped by kind: objects, text, schedules, charts, query texts, tables. A reload
    // keeps the order within each kind but not the original interleaving.
    w.xml.writeStartDocument();
    w.xml.writeStartElement(QStringLiteral("ScadaFile"));
    w.xml.writeStartElement(QStringLiteral("ItemList"));
    for (const ScadaObjectLoadData_t *o : qAsConst(page->objects))
        if (o) w.object(*o, rootOf(o->rootData));
    for (const TextItemLoadData_t *t : qAsConst(page->textItems))
        if (t) w.textItem(*t, rootOf(t->rootData));
    for (const ScheduleItemLoadData_t *s : qAsConst(page->scheduleItems))
        if (s) w.schedule(*s, rootOf(s->rootData));
    for (const RealTimeChartItemLoadData_t *c : qAsConst(page->rtchartItems))
        if (c) w.chart(*c, rootOf(c->rootData));
    for (const DbQueryTextItemLoadData_t *d : qAsConst(page->dbqTextItems))
        if (d) w.dbqText(*d, rootOf(d->rootData));
    for (const TableItemLoadData_t *t : qAsConst(page->tableItems))
        if (t) w.table(*t, rootOf(t->rootData));
    w.xml.writeEndElement(); // ItemList
    // PageProperties follows ItemList inside ScadaFile, matching where the reader looks.
    w.properties(page->sceneData, path);
    w.xml.writeEndElement(); // ScadaFile
    w.xml.writeEndDocument();

    // QSaveFile::commit() misses a write error that only shows when its
    // buffer is flushed (a full disk): flush first, or a cut page would
    // replace the whole one.
    if (w.xml.hasError() || !file.flush() || !file.commit()) {
        // Returning without commit leaves the temporary file uncommitted, so QSaveFile discards it
        // and path keeps its previous content.
        qDebug() << "page file could not be written:" << path << file.errorString();
        return false;
    }
    return true;
}

// A null item is read as an empty element, which yields a record made of defaults throughout.
ScadaObjectLoadData_t *ScaFileProcessor::scadaObjectFromXML(QDomElement *item)
{
    auto *o = new ScadaObjectLoadData_t();
    // The record points at its own placement record; freeItems deletes both together.
    auto *r = new RootScadaData();
    o->rootData = r;
    const QDomElement it = item ? *item : QDomElement();

    readGeometry(it, r);
    r->itemType = ITEM_SCADAOBJECT;

    const QDomElement props = it.firstChildElement(QStringLiteral("Properties"));
    r->name = props.attribute(QStringLiteral("Name"));
    // Uid and Type read 0 when absent.
    o->uid = attrInt(props, "Uid", 0);
    o->type = attrInt(props, "Type", 0);
    r->groupId = readGroupId(props);

    const QDomElement tags = it.firstChildElement(QStringLiteral("TagIDs"));
    // Each tag id is -1 when its attribute is absent and 0 when its text is not an integer.
    o->tagID_image = attrInt(tags, "tagID_image", -1);
    o->tagID_label = attrInt(tags, "tagID_label", -1);
    o->tagID_width = attrInt(tags, "tagID_width", -1);
    o->tagID_height = attrInt(tags, "tagID_height", -1);
    o->tagID_posx = attrInt(tags, "tagID_posx", -1);
    o->tagID_posy = attrInt(tags, "tagID_posy", -1);
    o->tagID_rotAng = attrInt(tags, "tagID_rotAng", -1);
    o->tagID_txtColor = attrInt(tags, "tagID_txtColor", -1);
    o->tagID_maskColor = attrInt(tags, "tagID_maskColor", -1);
    o->tagID_maskOpac = attrInt(tags, "tagID_maskOpac", -1);
    o->tagID_eventTarget = attrInt(tags, "tagID_eventTarget", -1);
    o->tagID_cusProp1 = attrInt(tags, "tagID_cusProp1", -1);
    o->tagID_cusProp2 = attrInt(tags, "tagID_cusProp2", -1);
    o->tagID_cusProp3 = attrInt(tags, "tagID_cusProp3", -1);
    o->tagID_cusProp4 = attrInt(tags, "tagID_cusProp4", -1);
    o->tagID_cusProp5 = attrInt(tags, "tagID_cusProp5", -1);
    o->tagID_cusProp6 = attrInt(tags, "tagID_cusProp6", -1);
    o->tagID_cusProp7 = attrInt(tags, "tagID_cusProp7", -1);

    o->macro = childText(it, "MacroText");
    o->tooltip = childText(it, "Tooltip");
    o->weblinkActive = childBool(it, "weblinkActive", false);
    o->weblink = childText(it, "weblink");
    o->limitsActive = childBool(it, "limitsActive", false);
    o->lowLimit = childFloat(it, "lowLimit", 0);
    // A missing highLimit reads 100, while a missing lowLimit reads 0.
    o->highLimit = childFloat(it, "highLimit", 100);
    o->lofx = childInt(it, "lofx", 0);
    o->lofy = childInt(it, "lofy", 0);
    o->labelStyleSheet = childText(it, "labelStyleSheet");
    o->labelText = childText(it, "labelText");
    o->eventAction = childInt(it, "eventAction", 0);
    o->eventType = childInt(it, "eventType", 0);
    o->userConst1 = childInt(it, "userConst1", 0);
    o->userConst2 = childInt(it, "userConst2", 0);
    o->componentUid = childText(it, "componentUid");
    return o;
}

TextItemLoadData_t *ScaFileProcessor::textItemFromXML(QDomElement *item)
{
    auto *t = new TextItemLoadData_t();
    auto *r = new RootScadaData();
    t->rootData = r;
    // Text items have no Geometry element; their placement is read from separate child elements
    // below.
    r->itemType = ITEM_TEXT;
    const QDomElement it = item ? *item : QDomElement();

    t->itemText = childText(it, "ItemText");
    t->txtColor = childText(it, "TextColor");
    // An empty TextColor is treated like a missing one and becomes black.
    if (t->txtColor.isEmpty())
        t->txtColor = QStringLiteral("#000000");
    t->bgColor = childText(it, "BgColor");
    if (t->bgColor.isEmpty())
        t->bgColor = QStringLiteral("#FFFFFF");
    t->txtPixelSize = childInt(it, "TextPixelSize", 0);
    // A size of 0 or -1 falls back to the older TextSize element; when that is missing too, the
    // size is 0.
    if (t->txtPixelSize == 0 || t->txtPixelSize == -1)
        t->txtPixelSize = childInt(it, "TextSize", 0); // older files
    // The stored integer is taken as Qt alignment flags without checking.
    t->textAlign = Qt::Alignment(childInt(it, "Alignment", 0));
    r->zVal = childInt(it, "ZVal", 0);
    t->drawPaper = childBool(it, "DrawPaper", false);
    t->isItalic = childBool(it, "IsItalic", false);
    t->isUnderlined = childBool(it, "IsUnderlined", false);
    // Arial applies only when Family is absent; an empty Family element stays empty.
    t->family = childText(it, "Family", QStringLiteral("Arial"));
    t->isBold = childBool(it, "IsBold", false);
    t->svgElement = childText(it, "SvgElement");
    r->rotation = childInt(it, "Rot", 0);
    const QDomElement px = it.firstChildElement(QStringLiteral("ItemPosX"));
    // Positions go through truncatedPosition, so "10.9" becomes 10.
    r->x = px.isNull() ? 0 : truncatedPosition(px.text());
    const QDomElement py = it.firstChildElement(QStringLiteral("ItemPosY"));
    r->y = py.isNull() ? 0 : truncatedPosition(py.text());

    // GroupId comes from Properties, as PageWriter::textItem writes it.
    const QDomElement props = it.firstChildElement(QStringLiteral("Properties"));
    r->groupId = readGroupId(props);
    // The writer keeps the group stacking value in "GZVAL"; older files had a "GZVal" element.
    if (props.hasAttribute(QStringLiteral("GZVAL")))
        r->groupZVal = toIntOr0(props.attribute(QStringLiteral("GZVAL")));
    else
        r->groupZVal = childInt(it, "GZVal", 0);

    const QDomElement wEl = it.firstChildElement(QStringLiteral("Width"));
    const QDomElement hEl = it.firstChildElement(QStringLiteral("Height"));
    // A present size is read even when the other one must be measured.
    if (!wEl.isNull())
        r->w = toIntOr0(wEl.text());
    if (!hEl.isNull())
        r->h = toIntOr0(hEl.text());
    // QFont and QFontMetrics need a GUI application, so measuring happens only when the running
    // instance is a QGuiApplication.
    if (wEl.isNull() || hEl.isNull()) {
        // Older files carry no size: measure the text in its own font.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QFont font = QGuiApplication::font();
            font.setFamily(t->family);
            font.setStyleHint(QFont::Decorative);
            // A non-positive pixel size leaves the application font's own size in place.
            if (t->txtPixelSize > 0)
                font.setPixelSize(t->txtPixelSize);
            font.setBold(t->isBold);
            font.setItalic(t->isItalic);
            font.setUnderline(t->isUnderlined);
            const QFontMetrics fm(font);
            if (wEl.isNull())
                r->w = qMin(800, 2 * fm.horizontalAdvance(t->itemText));
            // The height is four line heights, e.g. a font 16 pixels high gives 64.
            if (hEl.isNull())
                r->h = 4 * fm.height();
        } else {
            qDebug() << "text item without size read outside a GUI application; size left 0";
        }
    }
    return t;
}

ScheduleItemLoadData_t *ScaFileProcessor::schItemFromXML(QDomElement *item)
{
    auto *s = new ScheduleItemLoadData_t();
    auto *r = new RootScadaData();
    s->rootData = r;
    const QDomElement it = item ? *item : QDomElement();
    readGeometry(it, r);
    r->itemType = ITEM_SCHEDULER;
    r->groupId = readGroupId(it.firstChildElement(QStringLiteral("Properties")));
    const QDomElement tags = it.firstChildElement(QStringLiteral("TagIDs"));
    // Each Tag's text becomes one tag id, 0 when it is not an integer.
    for (QDomElement tag = tags.firstChildElement(QStringLiteral("Tag")); !tag.isNull();
         tag = tag.nextSiblingElement(QStringLiteral("Tag")))
        s->scheduleTags.append(toIntOr0(tag.text()));
    return s;
}

RealTimeChartItemLoadData_t *ScaFileProcessor::rtchartItemFromXML(QDomElement *item)
{
    auto *c = new RealTimeChartItemLoadData_t();
    auto *r = new RootScadaData();
    c->rootData = r;
    const QDomElement it = item ? *item : QDomElement();
    readGeometry(it, r);
    r->itemType = ITEM_RTCHART;
    r->groupId = readGroupId(it.firstChildElement(QStringLiteral("Properties")));

    const QDomElement tags = it.firstChildElement(QStringLiteral("TagIDs"));
    for (QDomElement td = tags.firstChildElement(QStringLiteral("TagData")); !td.isNull();
         td = td.nextSiblingElement(QStringLiteral("TagData"))) {
        ChartLineData line;
        // A TagData without Tag gets tag id -1 and a line style of 0.
        line.tagId = attrInt(td, "Tag", -1);
        line.lineStyle = attrInt(td, "LineStyle", 0);
        // The line colour defaults to red when the attribute is absent.
        line.lineColor = td.hasAttribute(QStringLiteral("LineColor")) ? td.attribute(QStringLiteral("LineColor"))
                                                                     : QStringLiteral("#FF0000");
        c->chartTags.append(line);
    }
    // older files listed bare tag ids
    for (QDomElement tag = tags.firstChildElement(QStringLiteral("Tag")); !tag.isNull();
         tag = tag.nextSiblingElement(QStringLiteral("Tag"))) {
        // Bare Tag entries are appended after the TagData lines, so a file holding both forms
        // keeps every line.
        ChartLineData line;
        line.tagId = toIntOr0(tag.text());
        line.lineStyle = 0;
        line.lineColor = QStringLiteral("#FF0000");
        c->chartTags.append(line);
    }

    // Missing colours default to black background and white text.
    c->bgColor = childText(it, "BgColor", QStringLiteral("#000"));
    c->txtColor = childText(it, "TxtColor", QStringLiteral("#FFF"));
    c->showLegend = childBool(it, "ShowLegend", true);
    c->followLastVal = childBool(it, "FollowLastVal", true);
    c->rescaleValAxis = childBool(it, "RescaleValAxis", true);
    // With no ShowLastSeconds, the chart shows the last 300 seconds.
    c->showLastSeconds = childInt(it, "ShowLastSeconds", 300);
    c->upperLimit = childInt(it, "UpperLimit", 0);
    c->lowerLimit = childInt(it, "LowerLimit", 0);
    return c;
}

DbQueryTextItemLoadData_t *ScaFileProcessor::dbqTextItemFromXML(QDomElement *item)
{
    auto *d = new DbQueryTextItemLoadData_t();
    auto *r = new RootScadaData();
    d->rootData = r;
    const QDomElement it = item ? *item : QDomElement();
    readGeometry(it, r);
    r->itemType = ITEM_DBQTEXT;
    r->groupId = readGroupId(it.firstChildElement(QStringLiteral("Properties")));

    // This item uses lower-case element names, unlike the chart's BgColor and TxtColor; they must
    // match PageWriter::dbqText.
    d->bgColor = childText(it, "bgColor", QStringLiteral("#000"));
    d->txtColor = childText(it, "txtColor", QStringLiteral("#FFF"));
    d->labelText = childText(it, "labelText", QStringLiteral("Val is "));
    d->txtPixelSize = childInt(it, "txtPixelSize", 14);
    d->reportUnit = childInt(it, "reportUnit", 1);
    d->reportType = childInt(it, "reportType", 0);
    // A missing reportTag reads -1, while the interval and time factor default to 100.
    d->reportTag = childInt(it, "reportTag", -1);
    d->updateInterval = childInt(it, "updateInterval", 100);
    d->timeFactor = childInt(it, "timeFactor", 100);
    d->labelStyleSheet = childText(it, "labelStyleSheet", QStringLiteral("font: 12px \"Arial\";"));
    d->lofx = childInt(it, "lofx", 0);
    d->lofy = childInt(it, "lofy", 0);
    return d;
}

TableItemLoadData_t *ScaFileProcessor::tableItemFromXML(QDomElement *item)
{
    auto *t = new TableItemLoadData_t();
    auto *r = new RootScadaData();
    t->rootData = r;
    const QDomElement it = item ? *item : QDomElement();
    readGeometry(it, r);
    r->itemType = ITEM_TABLE;
    r->groupId = readGroupId(it.firstChildElement(QStringLiteral("Properties")));

    const QDomElement tableData = it.firstChildElement(QStringLiteral("TableData"));
    const QDomElement columns = tableData.firstChildElement(QStringLiteral("ColumnGroup"));
    for (QDomElement col = columns.firstChildElement(QStringLiteral("Column")); !col.isNull();
         col = col.nextSiblingElement(QStringLiteral("Column")))
        t->columnData.colsizes.append(attrInt(col, "width", 30));
    for (QDomElement row = tableData.firstChildElement(QStringLiteral("Row")); !row.isNull();
         row = row.nextSiblingElement(QStringLiteral("Row"))) {
        QStringList cells;
        // Cells keep document order; a Row without CellText adds an empty row.
        for (QDomElement cell = row.firstChildElement(QStringLiteral("CellText")); !cell.isNull();
             cell = cell.nextSiblingElement(QStringLiteral("CellText")))
            cells.append(cell.text());
        t->tableData.append(cells);
    }
    return t;
}
