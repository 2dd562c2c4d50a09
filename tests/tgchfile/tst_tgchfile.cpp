/*
 * Tests the channel, tag and alarm definition file code in TgchFileProcessor. The XML reader gets
 * broken, sparse and out-of-range documents as well as single elements. The two XML writers (one
 * from a FileDataTree, one from a pair of item models) are compared byte for byte with golden
 * files, read back, and run against a nearly full folder. The semicolon CSV tag import is checked
 * cell by cell. Helpers build the sample records and models behind the golden files, and each tree
 * the processor returns is wrapped in Tree so its records are freed. initTestCase sets a non-UTF-8
 * locale codec for the whole run, and csvImport swaps it for UTF-8 only around its own load.
 */
#include "tgchfileprocessor.h"

#include "testsupport.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Frees a tree and all its records, as every owner of a tree must.
struct TreeDeleter
{
    // Deletes the records held by each of the three lists before the tree itself; a null pointer
    // does nothing, so a Tree holding a failed load can still be destroyed.
    void operator()(FileDataTree *t) const
    {
        if (!t)
            return;
        qDeleteAll(t->channels);
        qDeleteAll(t->tags);
        qDeleteAll(t->alarms);
        delete t;
    }
};
using Tree = std::unique_ptr<FileDataTree, TreeDeleter>;

// Independent well-formedness check; python3's xml.etree when xmllint is missing.
void checkWellFormed(const QString &path)
{
    // Runs a checker outside Qt, so the written files are not judged only by the Qt parser that
    // also reads them back; exit code 0 from either tool means the file parsed.
    QProcess p;
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    else
        p.start(testsupport::systemPython,
                {QStringLiteral("-c"), QStringLiteral("import sys,xml.etree.ElementTree as E; E.parse(sys.argv[1])"), path});
    // A checker that never finishes fails the test after testsupport::HangMs instead of stalling
    // the run; on failure its stderr becomes the message.
    QVERIFY(p.waitForFinished(testsupport::HangMs));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
}

// Takes ownership of whatever loadFileData returns for raw bytes; for bytes,
// readDegenerateDocuments expects a tree even when they are not XML.
Tree readXml(const QByteArray &xml)
{
    return Tree(TgchFileProcessor::loadFileData(xml));
}

// Each call resets the same static document, so a caller uses the returned element before asking
// for another. The result of setContent is not checked, so the snippets must be well-formed.
QDomElement element(const QString &xml)
{
    static QDomDocument doc; // keeps the returned element's document alive
    doc.setContent(xml);
    return doc.documentElement();
}

// Name and Station mix non-ASCII letters with <, > and &, so the writers' encoding and escaping
// show in the golden files. treeRoundTrip and modelWriterGolden compare read-back channels with
// this record field by field.
pKanalDef_t sampleChannel()
{
    pKanalDef_t c;
    c.Name = QStringLiteral("Kuzey İstasyonu ğüşöç");
    c.Id = 7;
    c.MediaType = E_MEDIATYPE_RS232;
    c.SocketType = E_SOCKETTYPE_TCP_CLIENT;
    c.ProtokolType = E_PROTOCOLTYPE_MACRO;
    c.ServerIP = QStringLiteral("10.0.0.5");
    c.ServerPORT = 502;
    c.ListenPORT = 0;
    c.FilterIP = QStringLiteral("192.168.1.0");
    c.Comport = 2;
    c.Baudrate = 9600;
    c.Databit = 7;
    c.Stopbit = 2;
    c.Paritybit = Parity_Even;
    c.ResponseTimeout = 1000;
    c.ConnectionTimeout = 2000;
    c.FrameTimeout = 300;
    c.GroupID = 4;
    c.Station = QStringLiteral("Şantiye <A&B>");
    c.Enabled = false;
    c.LogicProPath = QStringLiteral("/opt/logic.prg");
    c.Description = QStringLiteral("açıklama");
    return c;
}

// Holds edge values: Id 63999, a negative TagType, and right words with only the top bits set.
pEtiketDef_t sampleTag()
{
    pEtiketDef_t t;
    t.Name = QStringLiteral("Sıcaklık_1");
    t.Id = 63999;
    t.PollFrequency = 3;
    t.KanalName = QStringLiteral("Kuzey İstasyonu ğüşöç");
    t.Kanal_Id = 7;
    t.DeviceAddress = QStringLiteral("1");
    t.VariableAddress = QStringLiteral("40001");
    t.VariableSize = 4;
    t.VariableType = E_VARIABLETYPE_INVERSE_FLT;
    t.Macro = QStringLiteral("[[a]]>5 && x<y"); // "]]>" cannot sit in one CDATA section
    t.IsLogging = 1;
    t.PriLevel = 200;
    t.TagType = -56;
    t.SchedulerIndex = 5;
    t.LoggingFreq = 0.5;
    t.LoggingMethod = 1;
    t.ReadRight1 = -1; // all 64 bits
    // Only bit 62 is set, which is 4611686018427387904 in decimal, as the model row in fillModels
    // spells it.
    t.ReadRight2 = Q_INT64_C(0x4000000000000000);
    // Only bit 63 is set; the reader has to accept the text -9223372036854775808 to restore it.
    t.WriteRight1 = std::numeric_limits<qint64>::min();
    t.WriteRight2 = 1;
    t.Keywords = QStringLiteral("k1 k2");
    t.Enabled = true;
    t.Description = QString();
    t.UnitName = QStringLiteral("°C");
    t.Protocolobjecttype = -3;
    return t;
}

// tagID 63999 is sampleTag's Id. limitVal 0.1 and checkVal2 1e-7 have no exact float form, so
// compareAlarm's single-precision rule applies to them.
pAlarmItem_t sampleAlarm()
{
    pAlarmItem_t a;
    a.Id = 12;
    a.alarm_name = QStringLiteral("Yüksek sıcaklık");
    a.alarm_desc = QStringLiteral("a & b");
    a.alarm_class = QStringLiteral("Kazan");
    a.enabled = 1;
    a.ackrequired = 0;
    a.islogging = 1;
    a.tagID = 63999;
    a.alarm_type = 2;
    a.alarm_level = -1;
    a.comp_type = 4;
    a.limitVal = 0.1;
    a.checkVal1 = -2.5;
    a.checkVal2 = 1e-7;
    a.limit_tag_id = -1;
    a.limit_tag2_id = 5;
    a.readRight1 = -1;
    a.readRight2 = 3;
    a.subscribers = {3, 7, 12};
    a.currentState = ALRM_STATE_ACKNOWLEDGED;
    return a;
}

// Compares every field the document carries.
void compareChannel(const pKanalDef_t &a, const pKanalDef_t &e)
{
    // QCOMPARE returns only from this helper, so callers check QTest::currentTestFailed to stop
    // after the first mismatch.
    QCOMPARE(a.Name, e.Name);
    QCOMPARE(a.Id, e.Id);
    QCOMPARE(a.MediaType, e.MediaType);
    QCOMPARE(a.SocketType, e.SocketType);
    QCOMPARE(a.ProtokolType, e.ProtokolType);
    QCOMPARE(a.ServerIP, e.ServerIP);
    QCOMPARE(a.ServerPORT, e.ServerPORT);
    QCOMPARE(a.ListenPORT, e.ListenPORT);
    QCOMPARE(a.FilterIP, e.FilterIP);
    QCOMPARE(a.Comport, e.Comport);
    QCOMPARE(a.Baudrate, e.Baudrate);
    QCOMPARE(a.Databit, e.Databit);
    QCOMPARE(a.Stopbit, e.Stopbit);
    QCOMPARE(a.Paritybit, e.Paritybit);
    QCOMPARE(a.ResponseTimeout, e.ResponseTimeout);
    QCOMPARE(a.ConnectionTimeout, e.ConnectionTimeout);
    QCOMPARE(a.FrameTimeout, e.FrameTimeout);
    QCOMPARE(a.GroupID, e.GroupID);
    QCOMPARE(a.Station, e.Station);
    QCOMPARE(a.Enabled, e.Enabled);
    QCOMPARE(a.LogicProPath, e.LogicProPath);
    QCOMPARE(a.Description, e.Description);
}

// LoggingFreq is a double, and QCOMPARE compares it with Qt's fuzzy floating-point rule.
void compareTag(const pEtiketDef_t &a, const pEtiketDef_t &e)
{
    QCOMPARE(a.Name, e.Name);
    QCOMPARE(a.Id, e.Id);
    QCOMPARE(a.PollFrequency, e.PollFrequency);
    QCOMPARE(a.KanalName, e.KanalName);
    QCOMPARE(a.Kanal_Id, e.Kanal_Id);
    QCOMPARE(a.DeviceAddress, e.DeviceAddress);
    QCOMPARE(a.VariableAddress, e.VariableAddress);
    QCOMPARE(a.VariableSize, e.VariableSize);
    QCOMPARE(a.VariableType, e.VariableType);
    QCOMPARE(a.Macro, e.Macro);
    QCOMPARE(a.IsLogging, e.IsLogging);
    QCOMPARE(a.PriLevel, e.PriLevel);
    QCOMPARE(a.TagType, e.TagType);
    QCOMPARE(a.SchedulerIndex, e.SchedulerIndex);
    QCOMPARE(a.LoggingFreq, e.LoggingFreq);
    QCOMPARE(a.LoggingMethod, e.LoggingMethod);
    QCOMPARE(a.ReadRight1, e.ReadRight1);
    QCOMPARE(a.ReadRight2, e.ReadRight2);
    QCOMPARE(a.WriteRight1, e.WriteRight1);
    QCOMPARE(a.WriteRight2, e.WriteRight2);
    QCOMPARE(a.Keywords, e.Keywords);
    QCOMPARE(a.Enabled, e.Enabled);
    QCOMPARE(a.Description, e.Description);
    QCOMPARE(a.UnitName, e.UnitName);
    QCOMPARE(a.Protocolobjecttype, e.Protocolobjecttype);
}

// Example: 0.1 becomes about 0.100000001490116 after the float step. That is too far from 0.1 for
// QCOMPARE's fuzzy rule, so the expected values are rounded the same way.
void compareAlarm(const pAlarmItem_t &a, const pAlarmItem_t &e)
{
    QCOMPARE(a.Id, e.Id);
    QCOMPARE(a.alarm_name, e.alarm_name);
    QCOMPARE(a.alarm_desc, e.alarm_desc);
    QCOMPARE(a.alarm_class, e.alarm_class);
    QCOMPARE(a.enabled, e.enabled);
    QCOMPARE(a.ackrequired, e.ackrequired);
    QCOMPARE(a.islogging, e.islogging);
    QCOMPARE(a.tagID, e.tagID);
    QCOMPARE(a.alarm_type, e.alarm_type);
    QCOMPARE(a.alarm_level, e.alarm_level);
    QCOMPARE(a.comp_type, e.comp_type);
    // limits travel in single precision
    QCOMPARE(a.limitVal, double(float(e.limitVal)));
    QCOMPARE(a.checkVal1, double(float(e.checkVal1)));
    QCOMPARE(a.checkVal2, double(float(e.checkVal2)));
    QCOMPARE(a.limit_tag_id, e.limit_tag_id);
    QCOMPARE(a.limit_tag2_id, e.limit_tag2_id);
    QCOMPARE(a.readRight1, e.readRight1);
    QCOMPARE(a.readRight2, e.readRight2);
    QCOMPARE(a.subscribers, e.subscribers);
    QCOMPARE(a.currentState, e.currentState);
}

// The tree a reader would hand back for the golden file: "None", one channel,
// one tag, three alarms with three, one and no subscribers.
Tree sampleTree()
{
    // Except for Id and subscribers on the second one, the last two alarms hold constructor
    // defaults, so the golden file also fixes how default values are written.
    Tree tree(new FileDataTree);
    auto none = new pKanalDef_t;
    none->Name = QStringLiteral("None");
    // The "None" placeholder comes first, where the reader puts it; its other fields keep their
    // defaults.
    tree->channels << none << new pKanalDef_t(sampleChannel());
    tree->tags << new pEtiketDef_t(sampleTag());
    auto a2 = new pAlarmItem_t;
    a2->Id = 13;
    a2->subscribers = {5};
    tree->alarms << new pAlarmItem_t(sampleAlarm()) << a2 << new pAlarmItem_t;
    return tree;
}

// The items are created unowned; the model takes them over when the row is appended.
QList<QStandardItem *> rowOf(const QStringList &texts)
{
    QList<QStandardItem *> row;
    for (const QString &t : texts)
        row << new QStandardItem(t);
    return row;
}

// Channel and tag rows as the project's item models hold them: display text only.
void fillModels(QStandardItemModel &ch, QStandardItemModel &tags)
{
    // The column counts are set before appending, so a row shorter than the count, like the short
    // tag row, leaves its remaining cells without items.
    ch.setColumnCount(ChIndex_ChannelMAX);
    tags.setColumnCount(TgIndex_MAX);
    // sampleChannel's values as display text in column order; modelWriterGolden expects this row
    // to read back equal to sampleChannel.
    ch.appendRow(rowOf({"7", "Kuzey İstasyonu ğüşöç", "3", "3", "12", "10.0.0.5", "502", "0", "192.168.1.0", "2",
                        "9600", "7", "2", "2", "1000", "2000", "300", "4", "Şantiye <A&B>", "0", "/opt/logic.prg",
                        "açıklama"}));
    // sampleTag's values as text; the two long numbers are ReadRight2 and WriteRight1 written out
    // in decimal.
    tags.appendRow(rowOf({"63999", "Sıcaklık_1", "3", "Kuzey İstasyonu ğüşöç", "1", "40001", "4", "14",
                          "[[a]]>5 && x<y", "7", "1", "200", "-56", "5", "0.5", "1", "-1", "4611686018427387904",
                          "-9223372036854775808", "1", "k1 k2", "1", "", "°C", "-3"}));
    // A short row: the missing cells are written as empty elements.
    tags.appendRow(rowOf({"5", "kısa"}));
}

// Makes writes in one folder fail once a few kilobytes are used: a tiny tmpfs
// when we may mount one, else a file-size limit on this process.
class FullDisk
{
public:
    // Only root may mount, and the mount's exit code alone sets m_mounted. If mounting fails or is
    // not tried, the file-size limit is used instead.
    explicit FullDisk(const QString &dir)
        : m_dir(dir)
    {
        if (::geteuid() == 0) {
            m_mounted = QProcess::execute(QStringLiteral("mount"),
                                          {"-t", "tmpfs", "-o", "size=32k", "tmpfs", dir}) == 0;
        }
    }
    // Lifts any file-size limit still in force before unmounting; umount's result is ignored.
    ~FullDisk()
    {
        limitFileSize(false);
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir});
    }
    // Without a tmpfs the limit only goes on around the failing write.
    void limitFileSize(bool on)
    {
        // On a tmpfs the folder fills up by itself, so no process limit is needed.
        if (m_mounted)
            return;
        // The m_limited guard keeps a second call from saving the lowered limit as m_old. Going
        // past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
        // ignored, the write fails with EFBIG instead.
        if (on && !m_limited) {
            ::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &m_old);
            rlimit small = m_old;
            // 32 * 1024 = 32768 bytes, the same size as the tmpfs. The limit covers every file
            // this process writes, not just the folder. If setrlimit fails, m_limited stays false
            // and nothing is restored later.
            small.rlim_cur = 32 * 1024;
            m_limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
        } else if (!on && m_limited) {
            // Puts back the limit saved when limitFileSize(true) lowered it.
            setrlimit(RLIMIT_FSIZE, &m_old);
            m_limited = false;
        }
    }

private:
    QString m_dir;
    // Set only when mount returned 0; only then does the destructor unmount.
    bool m_mounted = false;
    bool m_limited = false;
    // The limit in force before limitFileSize(true), restored by limitFileSize(false).
    rlimit m_old {};
};

// Always the same file name, so each call overwrites the last. csvCrlfMatchesLf therefore loads
// one file before writing the next.
QString csvPath(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("tags.csv"));
    testsupport::writeFile(path, content);
    return path;
}

} // namespace

// Qt Test runs these private slots in declaration order and feeds each _data slot's rows to the
// slot of the same name. m_dir holds every written file and is removed with the object.
class TstTgchFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void readDegenerateDocuments_data();
    void readDegenerateDocuments();
    void missingAndEmptyElements();
    void numberConversion_data();
    void numberConversion();
    void subscribers_data();
    void subscribers();
    void missingFileReadsNull();

    void treeWriterGolden();
    void treeRoundTrip();
    void modelWriterGolden();
    void modelWriterEmptyModels();
    void modelWriterEscapes();

    void failedWriteKeepsOldFile();
    void controlCharactersKeepFileReadable();

    void csvImport_data();
    void csvImport();
    void csvCrlfMatchesLf();
    void csvMissingFile();

private:
    QTemporaryDir m_dir;
};

void TstTgchFile::initTestCase()
{
    // Every test writes into m_dir, so an invalid directory stops the whole run here.
    QVERIFY(m_dir.isValid());
    // A locale that is not UTF-8: the XML writers must not depend on it.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-9"));
}

void TstTgchFile::readDegenerateDocuments_data()
{
    // For each row: the bytes, the expected channel names in order, and the expected tag and alarm
    // counts.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<int>("tags");
    QTest::addColumn<int>("alarms");

    const QStringList none {"None"};
    // Every degenerate input still yields the reader's "None" channel, and nothing else.
    QTest::newRow("empty") << QByteArray() << none << 0 << 0;
    QTest::newRow("not xml") << QByteArray("Name;Id\nA;1\n") << none << 0 << 0;
    QTest::newRow("root only") << QByteArray("<CTDefinitions/>") << none << 0 << 0;
    // The root's name is not checked; the lists under any root are read.
    QTest::newRow("other root name")
        << QByteArray("<Foo><ChannelList><Channel><Name>A</Name></Channel></ChannelList>"
                      "<TagList><Tag/></TagList><AlarmList><Alarm/></AlarmList></Foo>")
        << QStringList {"None", "A"} << 1 << 1;
    // The match is case-sensitive: only the exact name "None" is dropped, since the reader already
    // adds its own.
    QTest::newRow("'None' dropped, 'none' kept")
        << QByteArray("<CTDefinitions><ChannelList><Channel><Name>None</Name></Channel>"
                      "<Channel><Name>none</Name></Channel></ChannelList></CTDefinitions>")
        << QStringList {"None", "none"} << 0 << 0;
    // The first TagList gives 2 tags: the <Alarm/> inside it is skipped, and the second TagList is
    // ignored.
    QTest::newRow("only the first list of a kind, only its own records")
        << QByteArray("<CTDefinitions><TagList><Tag/><Alarm/><Tag/></TagList><TagList><Tag/></TagList>"
                      "<ChannelList><Channel><Name>B</Name></Channel></ChannelList></CTDefinitions>")
        << QStringList {"None", "B"} << 2 << 0;
    // Records read before the damage are dropped with the rest.
    QTest::newRow("truncated")
        << QByteArray("<CTDefinitions><ChannelList><Channel><Name>A</Name></Channel></ChannelList><TagList><Tag>")
        << none << 0 << 0;
    // Trailing content after the root counts as damage too, and the channel read before it is
    // dropped.
    QTest::newRow("junk after root")
        << QByteArray("<CTDefinitions><ChannelList><Channel><Name>A</Name></Channel></ChannelList></CTDefinitions><x>")
        << none << 0 << 0;
}

void TstTgchFile::readDegenerateDocuments()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, channels);
    QFETCH(int, tags);
    QFETCH(int, alarms);

    // A tree comes back even for empty or non-XML bytes; only a missing file gives null.
    const Tree tree = readXml(xml);
    QVERIFY(tree);
    QStringList names;
    for (const pKanalDef_t *c : tree->channels)
        names << c->Name;
    QCOMPARE(names, channels);
    QCOMPARE(tree->tags.size(), tags);
    QCOMPARE(tree->alarms.size(), alarms);
}

// Checks that a missing element and an empty one read differently. For example, a missing Id gives
// -1, while <Id/> gives 0.
void TstTgchFile::missingAndEmptyElements()
{
    // A missing element takes the file's default, not the record's.
    std::unique_ptr<pKanalDef_t> bare(TgchFileProcessor::channelDataFromXML(element("<Channel/>")));
    QCOMPARE(bare->Id, -1);
    QCOMPARE(bare->GroupID, -1);
    QCOMPARE(bare->Name, QString());
    QCOMPARE(bare->ServerPORT, 0u);
    QCOMPARE(bare->Enabled, false);
    QCOMPARE(bare->Station, QString());

    // Id and GroupID are present but empty here, and Station holds a single blank that is kept as
    // it stands.
    const Tree tree = readXml("<CTDefinitions><ChannelList><Channel><Name>A</Name><Id/><GroupID></GroupID>"
                              "<Station> </Station></Channel></ChannelList></CTDefinitions>");
    // Two channels: the reader's "None" plus A.
    QCOMPARE(tree->channels.size(), 2);
    const pKanalDef_t *empty = tree->channels.at(1);
    QCOMPARE(empty->Id, 0);
    QCOMPARE(empty->GroupID, 0);
    QCOMPARE(empty->Station, QStringLiteral(" ")); // the record default survives a round trip

    // For tags, a missing Kanal_Id gives -1, while Id and VariableSize give 0, and VariableType
    // gives E_VARIABLETYPE_S16.
    std::unique_ptr<pEtiketDef_t> tag(TgchFileProcessor::tagDataFromXml(element("<Tag/>")));
    QCOMPARE(tag->Id, 0);
    QCOMPARE(tag->Kanal_Id, -1);
    QCOMPARE(tag->Name, QString());
    QCOMPARE(tag->VariableType, E_VARIABLETYPE_S16);
    QCOMPARE(tag->VariableSize, 0);
    // An empty Kanal_Id gives 0, the same missing-versus-empty split as for channels.
    std::unique_ptr<pEtiketDef_t> tag2(TgchFileProcessor::tagDataFromXml(element("<Tag><Kanal_Id/></Tag>")));
    QCOMPARE(tag2->Kanal_Id, 0);

    // Every field of a bare alarm comes out zero or empty, including the subscriber list.
    std::unique_ptr<pAlarmItem_t> alarm(TgchFileProcessor::alarmDataFromXml(element("<Alarm/>")));
    QCOMPARE(alarm->Id, 0);
    QCOMPARE(alarm->tagID, 0);
    QCOMPARE(alarm->limit_tag_id, 0);
    QCOMPARE(alarm->ackrequired, qint8(0));
    QCOMPARE(alarm->alarm_class, QString());
    QVERIFY(alarm->subscribers.isEmpty());

    // Field order does not matter; the first element of a name counts; CDATA and text join.
    std::unique_ptr<pEtiketDef_t> mixed(TgchFileProcessor::tagDataFromXml(
        element("<Tag><Extra>x</Extra><Id>9</Id><Name>a<![CDATA[<b>]]>c</Name><Id>10</Id></Tag>")));
    // The first <Id> (9) wins over the later 10, and the unknown <Extra> element is ignored.
    QCOMPARE(mixed->Id, 9);
    QCOMPARE(mixed->Name, QStringLiteral("a<b>c"));
}

void TstTgchFile::numberConversion_data()
{
    // Each row gives an element snippet, the field to read, and the expected value widened to
    // qint64.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("expected");

    // Worked numbers: 256 is 0x100, so the low byte is 0. 200 as a signed byte is 200 - 256 = -56.
    // 300 keeps 300 - 256 = 44.
    QTest::newRow("IsLogging 256 keeps low byte") << "<Tag><IsLogging>256</IsLogging></Tag>" << "IsLogging" << qint64(0);
    QTest::newRow("TagType 200 is signed") << "<Tag><TagType>200</TagType></Tag>" << "TagType" << qint64(-56);
    QTest::newRow("PriLevel 300") << "<Tag><PriLevel>300</PriLevel></Tag>" << "PriLevel" << qint64(44);
    QTest::newRow("right word all bits") << "<Tag><ReadRight1>-1</ReadRight1></Tag>" << "ReadRight1" << qint64(-1);
    QTest::newRow("right word bit 63")
        << "<Tag><WriteRight2>-9223372036854775808</WriteRight2></Tag>" << "WriteRight2"
        << std::numeric_limits<qint64>::min();
    // 18446744073709551615 is 2^64 - 1 and does not fit a qint64, so it reads as 0 rather than
    // wrapping to -1.
    QTest::newRow("right word unsigned text is out of range")
        << "<Tag><ReadRight2>18446744073709551615</ReadRight2></Tag>" << "ReadRight2" << qint64(0);
    // Text that is not a whole number reads as 0, not as its leading digits 12.
    QTest::newRow("letters") << "<Tag><Id>12a</Id></Tag>" << "Id" << qint64(0);
    QTest::newRow("not base 16") << "<Tag><Id>0x10</Id></Tag>" << "Id" << qint64(0);
    // 4294967296 is 2^32, outside the int range of Id, so it gives 0 instead of a wrapped value.
    QTest::newRow("int overflow") << "<Tag><Id>4294967296</Id></Tag>" << "Id" << qint64(0);
    // A minus sign on an unsigned field gives 0; 4294967295 (2^32 - 1) is the largest value
    // accepted.
    QTest::newRow("minus on unsigned") << "<Channel><ServerPORT>-1</ServerPORT></Channel>" << "ServerPORT" << qint64(0);
    QTest::newRow("unsigned max") << "<Channel><Baudrate>4294967295</Baudrate></Channel>" << "Baudrate"
                                  << qint64(4294967295LL);
    // Any nonzero number reads as true.
    QTest::newRow("Enabled 2 is true") << "<Channel><Enabled>2</Enabled></Channel>" << "Enabled" << qint64(1);
    QTest::newRow("alarm level -1") << "<Alarm><alarm_level>-1</alarm_level></Alarm>" << "alarm_level" << qint64(-1);
}

// Picks the parser from the root element's name and widens the named field to qint64. A field
// missing from the hash would also give 0 through QHash::value, so the keys must match the row
// names exactly.
void TstTgchFile::numberConversion()
{
    QFETCH(QString, xml);
    QFETCH(QString, field);
    QFETCH(qint64, expected);

    const QDomElement e = element(xml);
    qint64 actual = 0;
    if (e.tagName() == QLatin1String("Tag")) {
        std::unique_ptr<pEtiketDef_t> t(TgchFileProcessor::tagDataFromXml(e));
        const QHash<QString, qint64> v {{"IsLogging", t->IsLogging}, {"TagType", t->TagType},
                                        {"PriLevel", t->PriLevel},   {"ReadRight1", t->ReadRight1},
                                        {"ReadRight2", t->ReadRight2}, {"WriteRight2", t->WriteRight2},
                                        {"Id", t->Id}};
        actual = v.value(field);
    } else if (e.tagName() == QLatin1String("Channel")) {
        std::unique_ptr<pKanalDef_t> c(TgchFileProcessor::channelDataFromXML(e));
        const QHash<QString, qint64> v {{"ServerPORT", c->ServerPORT}, {"Baudrate", c->Baudrate},
                                        {"Enabled", c->Enabled}};
        actual = v.value(field);
    } else {
        std::unique_ptr<pAlarmItem_t> a(TgchFileProcessor::alarmDataFromXml(e));
        actual = a->alarm_level;
    }
    QCOMPARE(actual, expected);
}

void TstTgchFile::subscribers_data()
{
    // Each row gives the text inside <subscribers> and the ids expected from it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("three") << "{3,7,12}" << QList<int> {3, 7, 12};
    // Empty, trailing and non-numeric parts are skipped, and blanks around a number are accepted.
    QTest::newRow("empty part") << "{4,,9}" << QList<int> {4, 9};
    QTest::newRow("trailing comma") << "{4,9,}" << QList<int> {4, 9};
    QTest::newRow("blanks") << "{3 , 7}" << QList<int> {3, 7};
    QTest::newRow("none") << "{}" << QList<int> {};
    QTest::newRow("junk part") << "{1,x,2}" << QList<int> {1, 2};
}

void TstTgchFile::subscribers()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    std::unique_ptr<pAlarmItem_t> a(TgchFileProcessor::alarmDataFromXml(
        element(QStringLiteral("<Alarm><subscribers>%1</subscribers></Alarm>").arg(text))));
    QCOMPARE(a->subscribers, ids);
}

void TstTgchFile::missingFileReadsNull()
{
    // A path that does not exist gives null, unlike loading bytes, which always gives a tree.
    QVERIFY(!TgchFileProcessor::loadFileData(m_dir.filePath(QStringLiteral("nope.xml"))));
}

void TstTgchFile::treeWriterGolden()
{
    const Tree tree = sampleTree();
    const QString path = m_dir.filePath(QStringLiteral("tree.xml"));
    // The bytes are compared as QStrings, so a failure shows readable text. The external checker
    // then confirms the file is well-formed.
    QVERIFY(TgchFileProcessor::writeToFile(tree.get(), path));

    const QByteArray golden = testsupport::readFile(QStringLiteral(TEST_DATA_DIR "/tree_golden.xml"));
    QVERIFY(!golden.isEmpty());
    QCOMPARE(QString::fromUtf8(testsupport::readFile(path)), QString::fromUtf8(golden));
    checkWellFormed(path);

    // The cast states which overload gets the null tree. Both a null tree and a missing folder
    // make the writer return false.
    QVERIFY(!TgchFileProcessor::writeToFile(static_cast<const FileDataTree *>(nullptr), path));
    QVERIFY(!TgchFileProcessor::writeToFile(tree.get(), m_dir.filePath(QStringLiteral("no/such/dir/t.xml"))));
}

void TstTgchFile::treeRoundTrip()
{
    // Reading the golden file gives back the records; writing them again gives
    // the same bytes, so the "None" channel is not doubled.
    const QString golden = QStringLiteral(TEST_DATA_DIR "/tree_golden.xml");
    // Here loadFileData takes a path; readXml passes it bytes instead.
    const Tree read(TgchFileProcessor::loadFileData(golden));
    QVERIFY(read);
    const Tree expected = sampleTree();
    QCOMPARE(read->channels.size(), 2);
    QCOMPARE(read->tags.size(), 1);
    QCOMPARE(read->alarms.size(), 3);
    // Stops at the first record that differs, because the compare helpers return only from
    // themselves.
    for (int i = 0; i < 2; ++i) {
        compareChannel(*read->channels.at(i), *expected->channels.at(i));
        if (QTest::currentTestFailed())
            return;
    }
    compareTag(*read->tags.at(0), *expected->tags.at(0));
    for (int i = 0; i < 3; ++i) {
        compareAlarm(*read->alarms.at(i), *expected->alarms.at(i));
        if (QTest::currentTestFailed())
            return;
    }
    // limitVal comes back as 0.1 rounded to float, about 0.100000001490116.
    QCOMPARE(read->alarms.at(0)->limitVal, double(0.1f));

    const QString again = m_dir.filePath(QStringLiteral("again.xml"));
    QVERIFY(TgchFileProcessor::writeToFile(read.get(), again));
    // Writing what was just read reproduces the golden bytes exactly.
    QCOMPARE(testsupport::readFile(again), testsupport::readFile(golden));
    // Reading the rewritten file again still gives "None" once, at index 0, followed by the one
    // real channel.
    const Tree twice(TgchFileProcessor::loadFileData(again));
    QCOMPARE(twice->channels.size(), 2);
    QCOMPARE(twice->channels.at(0)->Name, QStringLiteral("None"));
}

void TstTgchFile::modelWriterGolden()
{
    QStandardItemModel ch, tags;
    fillModels(ch, tags);
    const QString path = m_dir.filePath(QStringLiteral("model.xml"));
    QVERIFY(TgchFileProcessor::writeToFile(&ch, &tags, path));

    const QByteArray golden = testsupport::readFile(QStringLiteral(TEST_DATA_DIR "/model_golden.xml"));
    QVERIFY(!golden.isEmpty());
    QCOMPARE(QString::fromUtf8(testsupport::readFile(path)), QString::fromUtf8(golden));
    checkWellFormed(path);

    // The open-file form writes the same document.
    OpenedFile fn;
    fn.name = m_dir.filePath(QStringLiteral("opened.xml"));
    fn.chModel = &ch;
    fn.tagModel = &tags;
    QVERIFY(TgchFileProcessor::writeToFile(fn));
    QCOMPARE(testsupport::readFile(fn.name), golden);

    // Read back: the same records as from the tree writer, and no alarms.
    const Tree read(TgchFileProcessor::loadFileData(path));
    // Two channels: the reader's "None" plus the one model row.
    QCOMPARE(read->channels.size(), 2);
    compareChannel(*read->channels.at(1), sampleChannel());
    QCOMPARE(read->tags.size(), 2);
    compareTag(*read->tags.at(0), sampleTag());
    QCOMPARE(read->tags.at(1)->Name, QStringLiteral("kısa"));
    QCOMPARE(read->tags.at(1)->Kanal_Id, 0); // present but empty
    QVERIFY(read->alarms.isEmpty());
}

void TstTgchFile::modelWriterEmptyModels()
{
    // The models have columns but no rows, so both lists are written as empty elements. The exact
    // bytes also fix the DOCTYPE line and the one-space indent.
    QStandardItemModel ch(0, ChIndex_ChannelMAX), tags(0, TgIndex_MAX);
    const QString path = m_dir.filePath(QStringLiteral("empty.xml"));
    QVERIFY(TgchFileProcessor::writeToFile(&ch, &tags, path));
    QCOMPARE(testsupport::readFile(path), QByteArray("<!DOCTYPE ChannelAndTagDefinitions>\n<CTDefinitions>\n <ChannelList/>\n"
                                       " <TagList/>\n</CTDefinitions>\n"));
    QVERIFY(!TgchFileProcessor::writeToFile(&ch, &tags, m_dir.filePath(QStringLiteral("no/such/dir/m.xml"))));
}

// The texts a writer has to escape or fence, in every kind of cell: the bytes
// stay those of the file format (a golden file), and they read back unchanged.
void TstTgchFile::modelWriterEscapes()
{
    QStandardItemModel ch, tags;
    fillModels(ch, tags);
    // Holds quotes, a "]]>", CR LF and a tab, all of which must read back unchanged.
    const QString station = QStringLiteral("a>b \"q\" 'r' ]]> s\r\nt\tu");
    const QString description = QStringLiteral("\U0001F600 ok & <done>");
    // "]]>" cannot sit inside a CDATA section, and U+1F600 is held in the QString as a surrogate
    // pair.
    ch.item(0, ChIndex_Name)->setText(QStringLiteral("A]]>B\"q'\U0001F600"));
    ch.item(0, ChIndex_FilterIp)->setText(QStringLiteral("x]]>"));
    ch.item(0, ChIndex_Station)->setText(station);
    ch.item(0, ChIndex_Description)->setText(description);
    // The macro contains two "]]>" sequences, one right after a "]".
    tags.item(0, TgIndex_Macro)->setText(QStringLiteral("[a]]]>]]>[b]"));
    tags.item(0, TgIndex_Description)->setText(QStringLiteral("cr\rlf\ntab\t"));
    tags.item(0, TgIndex_Unitname)->setText(QStringLiteral("\u00b5\"\u00a0"));
    const QString path = m_dir.filePath(QStringLiteral("escapes.xml"));
    QVERIFY(TgchFileProcessor::writeToFile(&ch, &tags, path));
    // The exact bytes are fixed by a golden file; the reads below then show the escaping is
    // undone.
    QCOMPARE(testsupport::readFile(path), testsupport::readFile(QStringLiteral(TEST_DATA_DIR "/model_escapes_golden.xml")));
    checkWellFormed(path);

    const Tree read(TgchFileProcessor::loadFileData(path));
    QCOMPARE(read->channels.size(), 2);
    QCOMPARE(read->channels.at(1)->Name, QStringLiteral("A]]>B\"q'\U0001F600"));
    QCOMPARE(read->channels.at(1)->FilterIP, QStringLiteral("x]]>"));
    QCOMPARE(read->channels.at(1)->Station, station);
    QCOMPARE(read->channels.at(1)->Description, description);
    QCOMPARE(read->tags.at(0)->Macro, QStringLiteral("[a]]]>]]>[b]"));
    QCOMPARE(read->tags.at(0)->Description, QStringLiteral("cr\rlf\ntab\t"));
    QCOMPARE(read->tags.at(0)->UnitName, QStringLiteral("\u00b5\"\u00a0"));
}

void TstTgchFile::failedWriteKeepsOldFile()
{
    const QString dir = m_dir.filePath(QStringLiteral("full"));
    QVERIFY(QDir().mkpath(dir));
    // The limit or the mount lasts until the end of scope, and the destructor lifts it after the
    // final checks.
    FullDisk disk(dir);
    const QString path = dir + QStringLiteral("/defs.xml");

    const Tree small = sampleTree();
    // The small tree is written while the folder still has room; on the limit path, no limit is in
    // force yet.
    QVERIFY(TgchFileProcessor::writeToFile(small.get(), path));
    const QByteArray before = testsupport::readFile(path);
    QVERIFY(!before.isEmpty());

    // A few hundred kilobytes: more than the folder can take.
    Tree big(new FileDataTree);
    QStandardItemModel ch, tags;
    fillModels(ch, tags);
    // 500 copies of the sample tag for the tree writer, and 500 short rows for the model writer.
    for (int i = 0; i < 500; ++i) {
        auto t = new pEtiketDef_t(sampleTag());
        t->Id = i;
        big->tags << t;
        tags.appendRow(rowOf({QString::number(i), QStringLiteral("tag")}));
    }

    // The limit is on only around the two writes, so the reads and checks below are not cut off at
    // 32 KiB.
    disk.limitFileSize(true);
    const bool treeWritten = TgchFileProcessor::writeToFile(big.get(), path);
    const bool modelWritten = TgchFileProcessor::writeToFile(&ch, &tags, path);
    disk.limitFileSize(false);

    QVERIFY(!treeWritten);
    QVERIFY(!modelWritten);
    // The failed writes must leave the earlier file's bytes exactly as they were.
    QCOMPARE(testsupport::readFile(path), before);
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList {QStringLiteral("defs.xml")}); // no temporaries left
}

void TstTgchFile::controlCharactersKeepFileReadable()
{
    // XML 1.0 cannot carry most control characters: one pasted into a
    // description must not turn the whole file into a "None"-only tree.
    Tree tree = sampleTree();
    // "\x01" "b" is split because "\x01b" would be read as the single hex escape 0x1b. The tab is
    // allowed in XML and kept, while 0x01 is removed.
    tree->channels.at(1)->Description = QStringLiteral("a\x01" "b\tc");
    // 0x1F is removed from the tag name.
    tree->tags.at(0)->Name = QStringLiteral("T\x1F" "1");
    // The vertical tab 0x0B is removed as well.
    tree->alarms.at(0)->alarm_desc = QStringLiteral("x\x0B" "y");
    const QString treePath = m_dir.filePath(QStringLiteral("ctl_tree.xml"));
    QVERIFY(TgchFileProcessor::writeToFile(tree.get(), treePath));
    checkWellFormed(treePath);
    const Tree fromTree(TgchFileProcessor::loadFileData(treePath));
    QCOMPARE(fromTree->channels.size(), 2);
    QCOMPARE(fromTree->channels.at(1)->Description, QStringLiteral("ab\tc"));
    QCOMPARE(fromTree->tags.at(0)->Name, QStringLiteral("T1"));
    QCOMPARE(fromTree->alarms.at(0)->alarm_desc, QStringLiteral("xy"));

    QStandardItemModel ch, tags;
    // The model writer gets the same treatment: the control characters are removed and the file
    // stays readable.
    fillModels(ch, tags);
    ch.item(0, ChIndex_Description)->setText(QStringLiteral("a\x01" "b"));
    tags.item(0, TgIndex_Name)->setText(QStringLiteral("T\x1F" "1"));
    const QString modelPath = m_dir.filePath(QStringLiteral("ctl_model.xml"));
    QVERIFY(TgchFileProcessor::writeToFile(&ch, &tags, modelPath));
    checkWellFormed(modelPath);
    const Tree fromModel(TgchFileProcessor::loadFileData(modelPath));
    QCOMPARE(fromModel->channels.size(), 2);
    QCOMPARE(fromModel->channels.at(1)->Description, QStringLiteral("ab"));
    QCOMPARE(fromModel->tags.at(0)->Name, QStringLiteral("T1"));
}

void TstTgchFile::csvImport_data()
{
    // Each row gives the CSV bytes and the expected tags, with the type shown as its enum's int
    // value.
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("tags"); // "name|address|type|size" per tag

    QTest::newRow("empty file") << QByteArray() << QStringList {};
    // There is no header detection, so the header row becomes a tag; its unknown type "Type" keeps
    // the defaults 1 and 2. The second cell becomes the address, the third the name and the fourth
    // the type; the first cell does not set Id.
    QTest::newRow("final LF, header imported")
        << QByteArray("No;Address;Name;Type\n1;40001;Pump;WORD\n")
        << QStringList {"Name|Address|1|2", "Pump|40001|9|2"};
    // The last row has no newline and is still imported; all three spellings give the same type as
    // WORD.
    QTest::newRow("word variants")
        << QByteArray("1;a;d;DWORD\n2;b;w;WORD16\n3;c;s;W O R D")
        << QStringList {"d|a|9|2", "w|b|9|2", "s|c|9|2"};
    QTest::newRow("logic") << QByteArray("1;0;Run;LOGIC") << QStringList {"Run|0|16|1"};
    // "LONGFLOAT" gets the float result, so text containing both words must be matched as FLOAT
    // before LONG.
    QTest::newRow("float before long") << QByteArray("1;0;F;LONGFLOAT") << QStringList {"F|0|14|4"};
    QTest::newRow("long is a 32-bit inverse type") << QByteArray("1;0;L;LONG") << QStringList {"L|0|11|4"};
    QTest::newRow("case-sensitive, unknown keeps defaults")
        << QByteArray("1;0;a;word\n2;0;b;BYTE") << QStringList {"a|0|1|2", "b|0|1|2"};
    // Only rows of exactly four cells are imported; an all-empty row still gives a tag with empty
    // name and address.
    QTest::newRow("3 and 5 cells skipped, 4 empty cells kept")
        << QByteArray("1;2;3\n1;2;3;WORD;5\n;;;\n\"x;y\";z;WORD\n")
        << QStringList {"||1|2", "z|y\"|9|2"}; // quotes mean nothing: "x;y" is two cells
    // Cells are not trimmed, and their quotes are kept.
    QTest::newRow("cells taken as they come")
        << QByteArray("0; 10 ;\"Ğ Tag\";FLOAT") << QStringList {"\"Ğ Tag\"| 10 |14|4"};
}

void TstTgchFile::csvImport()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, tags);

    // The import reads in the locale's encoding; UTF-8 for this check.
    QTextCodec *saved = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Switched only around this load. The old codec is restored before any check can return early,
    // so other tests still see ISO-8859-9.
    const Tree tree(TgchFileProcessor::loadTagsFromCSV(csvPath(m_dir, csv)));
    QTextCodec::setCodecForLocale(saved);

    // Even an empty file gives a tree, and it holds tags only.
    QVERIFY(tree);
    QVERIFY(tree->channels.isEmpty());
    QVERIFY(tree->alarms.isEmpty());
    QStringList actual;
    for (const pEtiketDef_t *t : tree->tags) {
        actual << QStringLiteral("%1|%2|%3|%4").arg(t->Name, t->VariableAddress).arg(int(t->VariableType)).arg(t->VariableSize);
        // Every imported tag carries these defaults, whatever its row holds.
        QCOMPARE(t->PollFrequency, 3);
        QCOMPARE(t->Id, 0);
        QCOMPARE(t->DeviceAddress, QStringLiteral("1"));
        QCOMPARE(t->KanalName, QString());
    }
    QCOMPARE(actual, tags);
}

void TstTgchFile::csvCrlfMatchesLf()
{
    const QByteArray lf("1;40001;Pump;WORD\n2;40003;Level;FLOAT\n3;1;Run;LOGIC\n");
    QByteArray crlf = lf;
    // Replaces every LF, so each row's Type cell is followed by CR.
    crlf.replace("\n", "\r\n");

    const Tree a(TgchFileProcessor::loadTagsFromCSV(csvPath(m_dir, lf)));
    const Tree b(TgchFileProcessor::loadTagsFromCSV(csvPath(m_dir, crlf)));
    QCOMPARE(a->tags.size(), 3);
    QCOMPARE(b->tags.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // compareTag covers every field, so equal results show the CR changes nothing in any cell.
        compareTag(*b->tags.at(i), *a->tags.at(i));
        if (QTest::currentTestFailed())
            return;
    }
}

void TstTgchFile::csvMissingFile()
{
    // A missing CSV gives null, whereas an empty file gives an empty tree.
    QVERIFY(!TgchFileProcessor::loadTagsFromCSV(m_dir.filePath(QStringLiteral("none.csv"))));
}

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TstTgchFile)
#include "tst_tgchfile.moc"
