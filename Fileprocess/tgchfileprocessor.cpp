/*
 * Reads and writes the channel, tag and alarm definitions document: a root holding ChannelList,
 * TagList and AlarmList, one child element per field. Loading streams the document: readDocument
 * walks the root's lists, readList gathers each record into a FieldMap, and channelFromFields,
 * tagFromFields and alarmFromFields turn those fields into structs. The public single-element DOM
 * methods reuse the same converters through FieldMap::fromElement. Saving takes one of two paths:
 * a FileDataTree goes out through QXmlStreamWriter with all three lists, and two item models go
 * out through ModelDocumentWriter with channels and tags only. Both paths go through QSaveFile and
 * replace the target only on commit. A CSV import builds tags alone.
 */
#include "tgchfileprocessor.h"

#include "subscriberlist.h"
#include "xmldepthguard.h"
#include "xmltext.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QStringList>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The placeholder channel that readDocument always puts first in a loaded tree. A channel of this
// name read from a file is discarded, so the tree holds only one.
const QString kNoneChannel = QStringLiteral("None");

// ---- reading -------------------------------------------------------------

// The field elements of one record: name and whole text of each direct child,
// the first child of a name winning. Filled from a DOM element or straight
// from the stream, so both readers convert alike.
class FieldMap
{
public:
    // Walks direct child elements only. e.text() gathers all nested text, which matches what
    // fromStream gets with IncludeChildElements, so both routes build the same map.
    static FieldMap fromElement(const QDomElement &record)
    {
        FieldMap m;
        for (QDomElement e = record.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            m.add(e.tagName(), e.text());
        return m;
    }

    // The reader stands on the record's start element; leaves it on its end.
    static FieldMap fromStream(QXmlStreamReader &xr)
    {
        FieldMap m;
        // Each readNextStartElement moves to the next child's start, and readElementText consumes
        // through that child's end. The loop stops at the record's end element, or on a read
        // error. Example: <Channel><Name>A</Name><Id>3</Id></Channel> gives {Name: "A", Id: "3"}.
        while (xr.readNextStartElement()) {
            const QString name = xr.qualifiedName().toString();
            // The name as written, prefix included, since readDocument turns namespace processing
            // off.
            m.add(name, xr.readElementText(QXmlStreamReader::IncludeChildElements));
        }
        return m;
    }

    // Linear search in document order. The returned pointer points into m_fields and stays valid
    // while the map is unchanged.
    const QString *find(const QString &name) const
    {
        for (const auto &f : m_fields)
            if (f.first == name)
                return &f.second;
        return nullptr;
    }

    // Only "Id"/"GroupID" of a channel and "Kanal_Id" of a tag tell a missing
    // element from an empty one; every other missing or malformed value reads 0.
    int toInt(const QString &name, int missing = 0) const
    {
        const QString *t = find(name);
        // Example with missing = -1: an absent Id gives -1, "<Id/>" gives 0 because an empty text
        // fails to parse, "<Id>12</Id>" gives 12, and "<Id>1.5</Id>" gives 0.
        if (!t)
            return missing;
        bool ok = false;
        const int v = t->toInt(&ok, 10);
        return ok ? v : 0;
    }

    // A missing field reads as an empty string, which fails to parse, so missing and malformed
    // both give 0. A negative text such as "-5" also fails and gives 0.
    quint32 toUInt(const QString &name) const
    {
        bool ok = false;
        const uint v = text(name).toUInt(&ok, 10);
        return ok ? v : 0;
    }

    // Used for the 64-bit right masks. Any text that is not a base-10 64-bit integer gives 0.
    qint64 toInt64(const QString &name) const
    {
        bool ok = false;
        const qint64 v = text(name).toLongLong(&ok, 10);
        return ok ? v : 0;
    }

    // Unlike toInt, this takes no caller default: an absent field always gives 0.0.
    double toDouble(const QString &name) const
    {
        bool ok = false;
        const double v = text(name).toDouble(&ok);
        return ok ? v : 0.0;
    }

    // Alarm limits are read in single precision.
    double toFloat(const QString &name) const
    {
        // Parsing as float rounds before widening, so "0.1" comes back as about 0.100000001490116
        // rather than 0.1.
        bool ok = false;
        const float v = text(name).toFloat(&ok);
        return ok ? double(v) : 0.0;
    }

    // 8-bit fields: read as int, keep the low 8 bits.
    quint8 toU8(const QString &name) const { return static_cast<quint8>(toInt(name) & 0xFF); }
    // Keeps the low byte and reads it as signed: "255" and "-1" both become -1, "128" becomes
    // -128, and "300" becomes 44. toU8 keeps the same byte unsigned, so "-1" gives 255 there.
    qint8 toS8(const QString &name) const { return static_cast<qint8>(static_cast<quint8>(toInt(name) & 0xFF)); }

    // An absent field and an empty element both give an empty string, so callers cannot tell them
    // apart here.
    QString text(const QString &name) const
    {
        const QString *t = find(name);
        return t ? *t : QString();
    }

private:
    // Only the first element of a given name is kept. A later duplicate, such as a second <Name>,
    // is ignored.
    void add(const QString &name, const QString &text)
    {
        if (!find(name))
            m_fields.append(qMakePair(name, text));
    }

    // Name and text pairs in document order, unique by name.
    QVector<QPair<QString, QString>> m_fields;
};

// The converters and readDocument are defined further down, in later anonymous-namespace blocks,
// after the public methods that use them.
pKanalDef_t *channelFromFields(const FieldMap &f);
pEtiketDef_t *tagFromFields(const FieldMap &f);
pAlarmItem_t *alarmFromFields(const FieldMap &f);
FileDataTree *readDocument(QIODevice *device);

// Reads the record elements named recordName directly under the list element
// the reader stands on; anything else inside the list is skipped. One record
// at a time is held, so a large file never becomes one DOM tree.
template <typename Record>
void readList(QXmlStreamReader &xr, const QString &recordName, QList<Record *> &out,
              Record *(*fromFields)(const FieldMap &))
{
    // The loop ends when the reader reaches the list's end element, or on a read error.
    while (xr.readNextStartElement()) {
        if (xr.qualifiedName() == recordName) {
            const FieldMap fields = FieldMap::fromStream(xr);
            // On an error the partly read record is dropped. Records already appended stay in out,
            // and readDocument frees them when it sees the error.
            if (xr.hasError())
                return;
            out.append(fromFields(fields));
        } else {
            // Consumes the whole unknown element, children included, so its content is never taken
            // for a record.
            xr.skipCurrentElement();
        }
    }
}

template <typename T>
void deleteAll(QList<T *> &list)
{
    // Frees every record, and the clear leaves no dangling pointers in the list.
    qDeleteAll(list);
    list.clear();
}

// ---- writing -------------------------------------------------------------

QString g6(double v)
{
    // %g with 6 significant digits
    return QString::number(v, 'g', 6);
}

// Booleans go out as "1" or "0". The readers take any nonzero integer as true.
QString flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Used for Name, ServerIP, Macro and alarm_name. Other strings go through writeText as escaped
// character data.
void writeCData(QXmlStreamWriter &w, const QString &name, const QString &text)
{
    w.writeStartElement(name);
    w.writeCDATA(xmlSafeText(text));
    w.writeEndElement();
}

void writeText(QXmlStreamWriter &w, const QString &name, const QString &text)
{
    w.writeTextElement(name, xmlSafeText(text));
}

// Each element name must match the one channelFromFields looks up. Order does not matter to the
// reader, since FieldMap finds fields by name. Enum fields go out as their integer values.
void writeChannel(QXmlStreamWriter &w, const pKanalDef_t &c)
{
    w.writeStartElement(QStringLiteral("Channel"));
    writeCData(w, QStringLiteral("Name"), c.Name);
    w.writeTextElement(QStringLiteral("Id"), QString::number(c.Id));
    w.writeTextElement(QStringLiteral("MediaType"), QString::number(int(c.MediaType)));
    w.writeTextElement(QStringLiteral("SocketType"), QString::number(int(c.SocketType)));
    w.writeTextElement(QStringLiteral("ProtokolType"), QString::number(int(c.ProtokolType)));
    writeCData(w, QStringLiteral("ServerIP"), c.ServerIP);
    w.writeTextElement(QStringLiteral("ServerPORT"), QString::number(c.ServerPORT));
    w.writeTextElement(QStringLiteral("ListenPORT"), QString::number(c.ListenPORT));
    writeText(w, QStringLiteral("FilterIP"), c.FilterIP);
    w.writeTextElement(QStringLiteral("Comport"), QString::number(c.Comport));
    w.writeTextElement(QStringLiteral("Baudrate"), QString::number(c.Baudrate));
    w.writeTextElement(QStringLiteral("Databit"), QString::number(c.Databit));
    w.writeTextElement(QStringLiteral("Stopbit"), QString::number(c.Stopbit));
    w.writeTextElement(QStringLiteral("Paritybit"), QString::number(int(c.Paritybit)));
    w.writeTextElement(QStringLiteral("ResponseTimeout"), QString::number(c.ResponseTimeout));
    w.writeTextElement(QStringLiteral("ConnectionTimeout"), QString::number(c.ConnectionTimeout));
    w.writeTextElement(QStringLiteral("FrameTimeout"), QString::number(c.FrameTimeout));
    w.writeTextElement(QStringLiteral("GroupID"), QString::number(c.GroupID));
    writeText(w, QStringLiteral("Station"), c.Station);
    w.writeTextElement(QStringLiteral("Enabled"), flag(c.Enabled));
    writeText(w, QStringLiteral("LogicProPath"), c.LogicProPath);
    writeText(w, QStringLiteral("Description"), c.Description);
    w.writeEndElement();
}

// LoggingFreq goes through g6, so 0.1234567 is saved as "0.123457" and reads back rounded.
// IsLogging and PriLevel print unsigned and TagType signed, which matches toU8 and toS8 on
// reading.
void writeTag(QXmlStreamWriter &w, const pEtiketDef_t &t)
{
    w.writeStartElement(QStringLiteral("Tag"));
    writeCData(w, QStringLiteral("Name"), t.Name);
    w.writeTextElement(QStringLiteral("PollFrequency"), QString::number(t.PollFrequency));
    writeText(w, QStringLiteral("KanalName"), t.KanalName);
    w.writeTextElement(QStringLiteral("Kanal_Id"), QString::number(t.Kanal_Id));
    writeText(w, QStringLiteral("DeviceAddress"), t.DeviceAddress);
    writeText(w, QStringLiteral("VariableAddress"), t.VariableAddress);
    w.writeTextElement(QStringLiteral("VariableSize"), QString::number(t.VariableSize));
    w.writeTextElement(QStringLiteral("VariableType"), QString::number(int(t.VariableType)));
    w.writeTextElement(QStringLiteral("Id"), QString::number(t.Id));
    writeCData(w, QStringLiteral("Macro"), t.Macro);
    w.writeTextElement(QStringLiteral("IsLogging"), QString::number(uint(t.IsLogging)));
    w.writeTextElement(QStringLiteral("PriLevel"), QString::number(uint(t.PriLevel)));
    w.writeTextElement(QStringLiteral("TagType"), QString::number(int(t.TagType)));
    w.writeTextElement(QStringLiteral("SchedulerIndex"), QString::number(int(t.SchedulerIndex)));
    w.writeTextElement(QStringLiteral("LoggingFreq"), g6(t.LoggingFreq));
    w.writeTextElement(QStringLiteral("LoggingMethod"), QString::number(t.LoggingMethod));
    w.writeTextElement(QStringLiteral("ReadRight1"), QString::number(t.ReadRight1));
    w.writeTextElement(QStringLiteral("ReadRight2"), QString::number(t.ReadRight2));
    w.writeTextElement(QStringLiteral("WriteRight1"), QString::number(t.WriteRight1));
    w.writeTextElement(QStringLiteral("WriteRight2"), QString::number(t.WriteRight2));
    writeText(w, QStringLiteral("Keywords"), t.Keywords);
    w.writeTextElement(QStringLiteral("Enabled"), flag(t.Enabled));
    writeText(w, QStringLiteral("Description"), t.Description);
    writeText(w, QStringLiteral("UnitName"), t.UnitName);
    w.writeTextElement(QStringLiteral("Protocolobjecttype"), QString::number(int(t.Protocolobjecttype)));
    w.writeEndElement();
}

// limitVal, checkVal1 and checkVal2 go out through g6 and come back through toFloat, so a save and
// load keeps at most six significant digits. For example, 1234567 is written "1.23457e+06" and
// read back as 1234570. subscribers uses SubscriberList::format, the counterpart of the parse call
// in alarmFromFields.
void writeAlarm(QXmlStreamWriter &w, const pAlarmItem_t &a)
{
    w.writeStartElement(QStringLiteral("Alarm"));
    w.writeTextElement(QStringLiteral("Id"), QString::number(a.Id));
    writeCData(w, QStringLiteral("alarm_name"), a.alarm_name);
    writeText(w, QStringLiteral("alarm_desc"), a.alarm_desc);
    writeText(w, QStringLiteral("alarm_class"), a.alarm_class);
    w.writeTextElement(QStringLiteral("enabled"), QString::number(int(a.enabled)));
    w.writeTextElement(QStringLiteral("ackrequired"), QString::number(int(a.ackrequired)));
    w.writeTextElement(QStringLiteral("islogging"), QString::number(int(a.islogging)));
    w.writeTextElement(QStringLiteral("tagID"), QString::number(a.tagID));
    w.writeTextElement(QStringLiteral("alarm_type"), QString::number(int(a.alarm_type)));
    w.writeTextElement(QStringLiteral("alarm_level"), QString::number(int(a.alarm_level)));
    w.writeTextElement(QStringLiteral("comp_type"), QString::number(int(a.comp_type)));
    w.writeTextElement(QStringLiteral("limitVal"), g6(a.limitVal));
    w.writeTextElement(QStringLiteral("checkVal1"), g6(a.checkVal1));
    w.writeTextElement(QStringLiteral("checkVal2"), g6(a.checkVal2));
    w.writeTextElement(QStringLiteral("limit_tag_id"), QString::number(a.limit_tag_id));
    w.writeTextElement(QStringLiteral("limit_tag2_id"), QString::number(a.limit_tag2_id));
    w.writeTextElement(QStringLiteral("readRight1"), QString::number(a.readRight1));
    w.writeTextElement(QStringLiteral("readRight2"), QString::number(a.readRight2));
    w.writeTextElement(QStringLiteral("subscribers"), SubscriberList::format(a.subscribers));
    w.writeTextElement(QStringLiteral("currentState"), QString::number(int(a.currentState)));
    w.writeEndElement();
}

// The item-model writer's document, streamed in the exact form the DOM
// serialiser gives it (one-space indentation, a document type and no
// declaration, the DOM's escaping), so the file keeps its bytes while a large
// project is never held twice in memory.
class ModelDocumentWriter
{
public:
    // The device is not owned. Reserving kFlushBytes plus slack lets the buffer grow to the flush
    // threshold without reallocating in the usual case.
    explicit ModelDocumentWriter(QIODevice *device)
        : m_device(device)
    {
        m_buffer.reserve(kFlushBytes + 4096);
    }

    void raw(const char *text) { m_buffer.append(text); }
    // One space per level: a field element at depth 3 is preceded by three spaces.
    void indent(int depth) { m_buffer.append(depth, ' '); }
    void startLine(int depth, const char *name)
    {
        indent(depth);
        m_buffer.append('<').append(name).append(">\n");
    }
    void endLine(int depth, const char *name)
    {
        indent(depth);
        m_buffer.append("</").append(name).append(">\n");
    }
    void emptyLine(int depth, const char *name)
    {
        indent(depth);
        m_buffer.append('<').append(name).append("/>\n");
    }

    // One value element on its own line: escaped text, or CDATA sections.
    void value(int depth, const char *name, const QString &text, bool cdata)
    {
        indent(depth);
        m_buffer.append('<').append(name).append('>');
        if (cdata)
            appendCData(text);
        else
            appendText(text);
        m_buffer.append("</").append(name).append(">\n");
        // Only value() checks the threshold. The short structural lines stay buffered until the
        // next value or the caller's final flush().
        if (m_buffer.size() >= kFlushBytes)
            flush();
    }

    bool flush()
    {
        // m_ok is sticky. Once any write falls short, every later flush returns false and drops
        // its buffer, so the caller's single final flush reports an earlier failure too.
        const bool ok = m_ok && m_device->write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        m_ok = ok;
        return ok;
    }

private:
    // 1 MiB. The buffer is written out once it reaches this size.
    static constexpr int kFlushBytes = 1 << 20;

    // A CDATA section cannot hold "]]>": the text is split across sections
    // after the "]]", so a macro survives instead of breaking the document.
    void appendCData(const QString &text)
    {
        // Each "]]>" ends a section right after its "]]", and its ">" opens the next section.
        // Example "a]]>b": at is 1, so the first section holds "a]]" and from becomes 3. The last
        // section holds ">b", giving <![CDATA[a]]]]><![CDATA[>b]]>. Text without "]]>" makes one
        // section, and empty text makes one empty section.
        int from = 0;
        int at;
        while ((at = text.indexOf(QLatin1String("]]>"), from)) >= 0) {
            m_buffer.append("<![CDATA[").append(text.midRef(from, at + 2 - from).toUtf8()).append("]]>");
            from = at + 2;
        }
        m_buffer.append("<![CDATA[").append(text.midRef(from).toUtf8()).append("]]>");
    }

    // The DOM's text escaping: "<" and "&" always, ">" only after "]]", and a
    // carriage return as a reference so a reader does not turn it into a line feed.
    void appendText(const QString &text)
    {
        const QChar *c = text.constData();
        const int n = text.size();
        // plain marks the start of the current run of characters that need no reference. Each run
        // is copied in a single append. Example "a<b" appends "a", then "&lt;", then "b".
        int plain = 0;
        for (int i = 0; i < n; ++i) {
            const char16_t u = c[i].unicode();
            const char *ref = nullptr;
            if (u == '<')
                ref = "&lt;";
            else if (u == '&')
                ref = "&amp;";
            else if (u == '>' && i >= 2 && c[i - 1] == QLatin1Char(']') && c[i - 2] == QLatin1Char(']'))
                ref = "&gt;";
            else if (u == '\r')
                ref = "&#xd;";
            if (!ref)
                continue;
            m_buffer.append(QStringView(c + plain, i - plain).toUtf8()).append(ref);
            plain = i + 1;
        }
        // Appends the tail after the last reference, or the whole text when none was needed.
        m_buffer.append(QStringView(c + plain, n - plain).toUtf8());
    }

    // Not owned, and must outlive the writer.
    QIODevice *m_device;
    QByteArray m_buffer;
    bool m_ok = true;
};

// Rows that lack an item in a column write an empty element.
QString cellText(const QStandardItemModel *model, int row, int column)
{
    // item() is null for a cell that was never set, and that row then writes an empty element.
    const QStandardItem *item = model->item(row, column);
    return item ? xmlSafeText(item->text()) : QString();
}

// One output element: its name, the model column it reads, and whether its text goes in a CDATA
// section instead of escaped text.
struct ModelField
{
    const char *element;
    int column;
    bool cdata;
};

// Array order is the element order in the file. To be read back, each element name here must match
// the one channelFromFields looks up.
const ModelField kChannelFields[] = {
    {"Name", ChIndex_Name, true},
    {"Id", ChIndex_ID, false},
    {"MediaType", ChIndex_MediaType, false},
    {"SocketType", ChIndex_SocketType, false},
    {"ProtokolType", ChIndex_ProtocolType, false},
    {"ServerIP", ChIndex_ServerIp, true},
    {"ServerPORT", ChIndex_ServerPort, false},
    {"ListenPORT", ChIndex_ListenPort, false},
    {"FilterIP", ChIndex_FilterIp, true},
    {"Comport", ChIndex_ComPort, false},
    {"Baudrate", ChIndex_BaudRate, false},
    {"Databit", ChIndex_DataBit, false},
    {"Stopbit", ChIndex_StopBit, false},
    {"Paritybit", ChIndex_Parity, false},
    {"ResponseTimeout", ChIndex_ResponseTmout, false},
    {"ConnectionTimeout", ChIndex_ConnectionTmout, false},
    {"FrameTimeout", ChIndex_FrameTmout, false},
    {"GroupID", ChIndex_GroupID, false},
    {"Station", ChIndex_Station, false},
    {"Enabled", ChIndex_Enabled, false},
    {"LogicProPath", ChIndex_LogicProPath, false},
    {"Description", ChIndex_Description, false},
};

// Kanal_Id follows Macro here, unlike in writeTag. The reader finds fields by name, so the order
// changes only the bytes.
const ModelField kTagFields[] = {
    {"Name", TgIndex_Name, true},
    {"PollFrequency", TgIndex_PollFreq, false},
    {"KanalName", TgIndex_ChName, true},
    {"DeviceAddress", TgIndex_DevAdr, false},
    {"VariableAddress", TgIndex_VarAdr, false},
    {"VariableSize", TgIndex_VarSize, false},
    {"VariableType", TgIndex_VarTyp, false},
    {"Id", TgIndex_Id, false},
    {"Macro", TgIndex_Macro, true},
    {"Kanal_Id", TgIndex_ChID, false},
    {"IsLogging", TgIndex_IsLogging, false},
    {"PriLevel", TgIndex_PriLevel, false},
    {"TagType", TgIndex_TagType, false},
    {"SchedulerIndex", TgIndex_ScheduleIndex, false},
    {"LoggingFreq", TgIndex_LoggingFreq, false},
    {"LoggingMethod", TgIndex_LoggingMethod, false},
    {"ReadRight1", TgIndex_ReadRight1, false},
    {"ReadRight2", TgIndex_ReadRight2, false},
    {"WriteRight1", TgIndex_WriteRight1, false},
    {"WriteRight2", TgIndex_WriteRight2, false},
    {"Keywords", TgIndex_Keywords, false},
    {"Enabled", TgIndex_Enabled, false},
    {"Description", TgIndex_Description, false},
    {"UnitName", TgIndex_Unitname, false},
    {"Protocolobjecttype", TgIndex_Protocolobjecttype, false},
};

// N is deduced from the array, so each entry of fields is written for every row.
template <size_t N>
void writeModelRows(ModelDocumentWriter &w, const char *listName, const char *recordName,
                    const QStandardItemModel *model, const ModelField (&fields)[N])
{
    const int rows = model ? model->rowCount() : 0;
    // A null model and a model with no rows both write a self-closing list, such as " <TagList/>".
    if (rows == 0) {
        w.emptyLine(1, listName);
        return;
    }
    w.startLine(1, listName);
    for (int row = 0; row < rows; ++row) {
        // Every row becomes one record with each field present: 22 elements for a channel, 25 for
        // a tag.
        w.startLine(2, recordName);
        for (const ModelField &f : fields)
            w.value(3, f.element, cellText(model, row, f.column), f.cdata);
        w.endLine(2, recordName);
    }
    w.endLine(1, listName);
}

} // namespace

TgchFileProcessor::TgchFileProcessor(QObject *parent)
    : QObject(parent)
{
}

// Returns null only when the file cannot be opened. A file that is not well-formed still gives a
// tree holding just the "None" channel.
FileDataTree *TgchFileProcessor::loadFileData(const QString &fName)
{
    QFile file(fName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Streamed from the file rather than read whole: a large definition file
    // would otherwise be held once as bytes and again decoded.
    return readDocument(&file);
}

// Wraps the caller's bytes in a read-only buffer. Since readDocument always builds a tree, this
// overload never returns null.
FileDataTree *TgchFileProcessor::loadFileData(const QByteArray &ba)
{
    QBuffer buffer;
    buffer.setData(ba);
    buffer.open(QIODevice::ReadOnly);
    return readDocument(&buffer);
}

namespace {
FileDataTree *readDocument(QIODevice *device)
{
    // The result always starts with the "None" channel. If the depth guard refuses the input or
    // any XML error occurs, nothing else is added, so a bad document and one with empty lists load
    // alike.
    auto tree = new FileDataTree;
    auto none = new pKanalDef_t;
    none->Name = kNoneChannel;
    tree->channels.append(none);
    // Field texts are read with their child elements, one recursion a level.
    if (!XmlDepthGuard::withinBound(device))
        return tree;

    // Records collect in local lists so a document that fails part way adds none of them to the
    // tree.
    QList<pKanalDef_t *> channels;
    QList<pEtiketDef_t *> tags;
    QList<pAlarmItem_t *> alarms;

    QXmlStreamReader xr(device);
    xr.setNamespaceProcessing(false);
    // The first start element is the root, and its name is not checked.
    if (xr.readNextStartElement()) {
        bool haveChannels = false;
        bool haveTags = false;
        bool haveAlarms = false;
        // Whatever the root is called, its first list of each kind counts.
        while (xr.readNextStartElement()) {
            const QStringRef name = xr.qualifiedName();
            if (name == QLatin1String("ChannelList") && !haveChannels) {
                haveChannels = true;
                readList(xr, QStringLiteral("Channel"), channels, &channelFromFields);
            } else if (name == QLatin1String("TagList") && !haveTags) {
                haveTags = true;
                readList(xr, QStringLiteral("Tag"), tags, &tagFromFields);
            } else if (name == QLatin1String("AlarmList") && !haveAlarms) {
                haveAlarms = true;
                readList(xr, QStringLiteral("Alarm"), alarms, &alarmFromFields);
            } else {
                // Other children of the root, and any repeated list of a kind already read, are
                // skipped whole.
                xr.skipCurrentElement();
            }
        }
    }
    // The rest of the document must still be well-formed.
    while (!xr.atEnd() && !xr.hasError())
        xr.readNext();

    // An error anywhere, even after the lists, frees every record read so far.
    if (xr.hasError()) {
        deleteAll(channels);
        deleteAll(tags);
        deleteAll(alarms);
        return tree;
    }

    // A "None" channel from the file is deleted, since the tree already starts with its own.
    for (pKanalDef_t *c : qAsConst(channels)) {
        if (c->Name == kNoneChannel)
            delete c; // the tree already has its own "None" channel
        else
            tree->channels.append(c);
    }
    // Ownership of the tag and alarm records passes to the tree with these assignments.
    tree->tags = tags;
    tree->alarms = alarms;
    return tree;
}
} // namespace

namespace {
// Id and GroupID are -1 when their element is absent. Other numbers are 0 when absent or
// malformed, and strings are empty. Enum fields take the stored integer as is.
pKanalDef_t *channelFromFields(const FieldMap &e)
{
    auto c = new pKanalDef_t;
    c->Name = e.text(QStringLiteral("Name"));
    c->Id = e.toInt(QStringLiteral("Id"), -1);
    c->MediaType = static_cast<Media_Type>(e.toInt(QStringLiteral("MediaType")));
    c->SocketType = static_cast<Socket_Type>(e.toInt(QStringLiteral("SocketType")));
    c->ProtokolType = static_cast<Protocol_Type>(e.toInt(QStringLiteral("ProtokolType")));
    c->ServerIP = e.text(QStringLiteral("ServerIP"));
    c->ServerPORT = e.toUInt(QStringLiteral("ServerPORT"));
    c->ListenPORT = e.toUInt(QStringLiteral("ListenPORT"));
    c->FilterIP = e.text(QStringLiteral("FilterIP"));
    c->Comport = e.toUInt(QStringLiteral("Comport"));
    c->Baudrate = e.toUInt(QStringLiteral("Baudrate"));
    c->Databit = e.toUInt(QStringLiteral("Databit"));
    c->Stopbit = e.toUInt(QStringLiteral("Stopbit"));
    c->Paritybit = static_cast<Parity>(e.toInt(QStringLiteral("Paritybit")));
    c->ResponseTimeout = e.toUInt(QStringLiteral("ResponseTimeout"));
    c->ConnectionTimeout = e.toUInt(QStringLiteral("ConnectionTimeout"));
    c->FrameTimeout = e.toUInt(QStringLiteral("FrameTimeout"));
    c->GroupID = e.toInt(QStringLiteral("GroupID"), -1);
    c->Station = e.text(QStringLiteral("Station"));
    c->Enabled = e.toInt(QStringLiteral("Enabled")) != 0;
    c->LogicProPath = e.text(QStringLiteral("LogicProPath"));
    c->Description = e.text(QStringLiteral("Description"));
    return c;
}
} // namespace

// Converts one Channel element through the same code as the streaming reader. The caller owns the
// result.
pKanalDef_t *TgchFileProcessor::channelDataFromXML(const QDomElement &innerElement)
{
    return channelFromFields(FieldMap::fromElement(innerElement));
}

namespace {
// PollFrequency and VariableSize parse as unsigned and are then cast to int, so a negative text
// reads 0. Kanal_Id is -1 only when its element is absent.
pEtiketDef_t *tagFromFields(const FieldMap &e)
{
    auto t = new pEtiketDef_t;
    t->Name = e.text(QStringLiteral("Name"));
    t->PollFrequency = int(e.toUInt(QStringLiteral("PollFrequency")));
    t->KanalName = e.text(QStringLiteral("KanalName"));
    t->Kanal_Id = e.toInt(QStringLiteral("Kanal_Id"), -1);
    t->DeviceAddress = e.text(QStringLiteral("DeviceAddress"));
    t->VariableAddress = e.text(QStringLiteral("VariableAddress"));
    t->VariableSize = int(e.toUInt(QStringLiteral("VariableSize")));
    t->VariableType = static_cast<Variable_Type>(e.toInt(QStringLiteral("VariableType")));
    t->Id = e.toInt(QStringLiteral("Id"));
    t->Macro = e.text(QStringLiteral("Macro"));
    t->IsLogging = e.toU8(QStringLiteral("IsLogging"));
    t->PriLevel = e.toU8(QStringLiteral("PriLevel"));
    t->TagType = e.toS8(QStringLiteral("TagType"));
    t->SchedulerIndex = e.toS8(QStringLiteral("SchedulerIndex"));
    t->LoggingFreq = e.toDouble(QStringLiteral("LoggingFreq"));
    t->LoggingMethod = e.toInt(QStringLiteral("LoggingMethod"));
    t->ReadRight1 = e.toInt64(QStringLiteral("ReadRight1"));
    t->ReadRight2 = e.toInt64(QStringLiteral("ReadRight2"));
    t->WriteRight1 = e.toInt64(QStringLiteral("WriteRight1"));
    t->WriteRight2 = e.toInt64(QStringLiteral("WriteRight2"));
    t->Keywords = e.text(QStringLiteral("Keywords"));
    t->Enabled = e.toInt(QStringLiteral("Enabled")) != 0;
    t->Description = e.text(QStringLiteral("Description"));
    t->UnitName = e.text(QStringLiteral("UnitName"));
    t->Protocolobjecttype = e.toS8(QStringLiteral("Protocolobjecttype"));
    return t;
}
} // namespace

pEtiketDef_t *TgchFileProcessor::tagDataFromXml(const QDomElement &innerElement)
{
    // Converts one Tag element the same way the streaming reader does. The caller owns the result.
    return tagFromFields(FieldMap::fromElement(innerElement));
}

namespace {
// Flags and small codes use toS8, so "1" reads 1 and "255" reads -1. The limits are single
// precision, and subscribers is parsed from a single text by SubscriberList::parse.
pAlarmItem_t *alarmFromFields(const FieldMap &e)
{
    auto a = new pAlarmItem_t;
    a->Id = e.toInt(QStringLiteral("Id"));
    a->alarm_name = e.text(QStringLiteral("alarm_name"));
    a->alarm_desc = e.text(QStringLiteral("alarm_desc"));
    a->alarm_class = e.text(QStringLiteral("alarm_class"));
    a->enabled = e.toS8(QStringLiteral("enabled"));
    a->ackrequired = e.toS8(QStringLiteral("ackrequired"));
    a->islogging = e.toS8(QStringLiteral("islogging"));
    a->tagID = e.toInt(QStringLiteral("tagID"));
    a->alarm_type = e.toS8(QStringLiteral("alarm_type"));
    a->alarm_level = e.toS8(QStringLiteral("alarm_level"));
    a->comp_type = e.toS8(QStringLiteral("comp_type"));
    a->limitVal = e.toFloat(QStringLiteral("limitVal"));
    a->checkVal1 = e.toFloat(QStringLiteral("checkVal1"));
    a->checkVal2 = e.toFloat(QStringLiteral("checkVal2"));
    a->limit_tag_id = e.toInt(QStringLiteral("limit_tag_id"));
    a->limit_tag2_id = e.toInt(QStringLiteral("limit_tag2_id"));
    a->readRight1 = e.toInt64(QStringLiteral("readRight1"));
    a->readRight2 = e.toInt64(QStringLiteral("readRight2"));
    a->subscribers = SubscriberList::parse(e.text(QStringLiteral("subscribers")));
    a->currentState = static_cast<AlarmState>(e.toInt(QStringLiteral("currentState")));
    return a;
}
} // namespace

pAlarmItem_t *TgchFileProcessor::alarmDataFromXml(const QDomElement &innerElement)
{
    // Converts one Alarm element the same way the streaming reader does. The caller owns the
    // result.
    return alarmFromFields(FieldMap::fromElement(innerElement));
}

bool TgchFileProcessor::writeToFile(const FileDataTree *data, const QString &name)
{
    if (!data)
        return false;
    // QSaveFile writes to a temporary file. commit replaces the target only on success, and
    // cancelWriting leaves any existing file as it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;

    // QXmlStreamWriter writes UTF-8 unless told otherwise, whatever the locale.
    QXmlStreamWriter w(&file);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("CTDefinitions"));

    w.writeStartElement(QStringLiteral("ChannelList"));
    // Null entries are skipped. Each of the three list elements is written even when its list is
    // empty.
    for (const pKanalDef_t *c : data->channels)
        if (c)
            writeChannel(w, *c);
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("TagList"));
    for (const pEtiketDef_t *t : data->tags)
        if (t)
            writeTag(w, *t);
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("AlarmList"));
    for (const pAlarmItem_t *a : data->alarms)
        if (a)
            writeAlarm(w, *a);
    w.writeEndElement();

    w.writeEndElement();
    w.writeEndDocument();

    // A write failure in any of the calls above sets the writer's error, so one check at the end
    // covers them all.
    if (w.hasError()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TgchFileProcessor::writeToFile(const OpenedFile &fn)
{
    // Saves the opened file's channel and tag models under its name. This path writes no
    // AlarmList.
    return writeToFile(fn.chModel, fn.tagModel, fn.name);
}

bool TgchFileProcessor::writeToFile(const QStandardItemModel *chModel, const QStandardItemModel *tagModel,
                                    const QString &fName)
{
    // Output carries no XML declaration: a DOCTYPE, then the CTDefinitions root with one-space
    // indentation. The target is replaced only on commit.
    QSaveFile file(fName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Always UTF-8: the reader takes a document without a declaration as UTF-8,
    // so a locale encoding would corrupt every non-ASCII name.
    ModelDocumentWriter w(&file);
    w.raw("<!DOCTYPE ChannelAndTagDefinitions>\n<CTDefinitions>\n");
    writeModelRows(w, "ChannelList", "Channel", chModel, kChannelFields);
    writeModelRows(w, "TagList", "Tag", tagModel, kTagFields);
    w.raw("</CTDefinitions>\n");
    // This last flush sends what is left in the buffer and reports whether any write, earlier ones
    // included, fell short.
    if (!w.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Returns null only when the file cannot be opened. Otherwise the tree holds tags alone, possibly
// none, and no "None" channel.
FileDataTree *TgchFileProcessor::loadTagsFromCSV(const QString &fName)
{
    QFile file(fName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;

    auto tree = new FileDataTree;
    QTextStream in(&file);
    const QString text = in.readAll();

    // Splitting on '\n' alone leaves a CRLF line's '\r' in its last cell. The contains() checks
    // below still match it.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList cells = line.split(QLatin1Char(';'));
        // Only lines of exactly four ';'-separated cells make tags, and blank lines are skipped.
        // Example: "1;%MW10;Pump;WORD" gives address "%MW10", name "Pump" and a 2-byte U16 type.
        // The first cell is not used.
        if (cells.size() != 4)
            continue;

        auto tag = new pEtiketDef_t;
        tag->VariableAddress = cells.at(1);
        tag->Name = cells.at(2);

        QString type = cells.at(3);
        type.remove(QLatin1Char(' '));
        // The tests run in this order and the first match wins, so a type text holding both LOGIC
        // and WORD becomes boolean. A type matching none keeps the struct's default type and size.
        if (type.contains(QLatin1String("LOGIC"))) {
            tag->VariableType = E_VARIABLETYPE_BOOLEAN;
            tag->VariableSize = 1;
        } else if (type.contains(QLatin1String("WORD"))) {
            tag->VariableType = E_VARIABLETYPE_INVERSE_U16;
            tag->VariableSize = 2;
        } else if (type.contains(QLatin1String("FLOAT"))) {
            tag->VariableType = E_VARIABLETYPE_INVERSE_FLT;
            tag->VariableSize = 4;
        } else if (type.contains(QLatin1String("LONG"))) {
            // A 32-bit type to go with the 4-byte size.
            tag->VariableType = E_VARIABLETYPE_INVERSE_U32;
            tag->VariableSize = 4;
        }
        // Every imported tag gets poll frequency 3, whatever the file holds.
        tag->PollFrequency = 3;
        tree->tags.append(tag);
    }
    return tree;
}
