// The spreadsheet export, read back with Python's zipfile and XML parser.
#include <QAbstractTableModel>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "reportdeskresources.h"
#include "reportengine.h"
#include "testsupport.h"

namespace {

// Runs the helper script on the workbook and parses its stdout as a JSON object keyed by cell
// name, such as "A1", whose entries carry "v", "t" and "font". A hang past the limit, a nonzero
// exit or output that is not a JSON object gives an empty object, which callers check for.
QJsonObject readSheet(const QString &path)
{
    QProcess p;
    p.start(testsupport::systemPython, { QStringLiteral(TEST_DATA_DIR "/readxlsx.py"), path });
    if (!p.waitForFinished(testsupport::HangMs) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Allocated on the heap because the model takes ownership of each item appended in a row. The
// value is stored as DisplayRole, which the export reads.
QStandardItem *item(const QVariant &v)
{
    auto *it = new QStandardItem;
    it->setData(v, Qt::DisplayRole);
    return it;
}

// Claims as many rows as asked and holds no data: the size check comes first.
class TallModel : public QAbstractTableModel {
public:
    // data() answers "x" for every index and nothing is stored per row, so a huge row count costs
    // no memory.
    explicit TallModel(int rows)
        : m_rows(rows)
    {
    }
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return 1; }
    QVariant data(const QModelIndex &, int) const override { return QStringLiteral("x"); }

private:
    int m_rows;
};

} // namespace

class tst_XlsxExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cellsAndFormats();
    void emptyAndLimits();
    void failuresKeepOlderFile();
    void engineHook();
};

void tst_XlsxExport::initTestCase()
{
    reportdesk::initResources();
}

void tst_XlsxExport::cellsAndFormats()
{
    QStandardItemModel m(0, 3);
    m.setHorizontalHeaderLabels({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    m.appendRow({ item(QStringLiteral("=1+1")), item(QStringLiteral("hidden")), item(12.5) });
    m.appendRow({ item(QStringLiteral("@x")), item(7), item(QVariant()) });
    m.appendRow({ item(qint64(1457183229000)), item(QString()), item(QString::fromUtf8("Değer\x01<&>")) });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    // Column 1 is passed in the third argument and is absent from the sheet. Header "C" lands in
    // B1 and no C1 exists, so the columns after it shift left.
    QVERIFY(ReportEngine::writeXlsxToFile(&m, path, { 1 }));
    const QJsonObject s = readSheet(path);
    QVERIFY(!s.isEmpty());

    // Header cells must carry exactly this font: bold, colour "FF0000FF" and size "12". Data cells
    // are checked below to have no font entry at all.
    const QJsonObject header { { "bold", true }, { "color", "FF0000FF" }, { "size", "12" } };
    QCOMPARE(s["A1"]["v"].toString(), QStringLiteral("A"));
    QCOMPARE(s["B1"]["v"].toString(), QStringLiteral("C"));
    QCOMPARE(s["A1"]["font"].toObject(), header);
    QCOMPARE(s["B1"]["font"].toObject(), header);
    QVERIFY(!s.contains("C1"));

    // text stays text, whatever it starts with; numbers are numbers
    const struct {
        const char *cell;
        const char *type;
        QString value;
    } cells[] = {
        { "A2", "str", QStringLiteral("=1+1") },
        { "B2", "n", QStringLiteral("12.5") },
        { "A3", "str", QStringLiteral("@x") },
        { "A4", "n", QStringLiteral("1457183229000") },
        { "B4", "str", QString::fromUtf8("Değer<&>") }, // the control character is dropped
    };
    // A text cell may come back as a shared string ("s") or an inline string ("inlineStr"), so
    // either is accepted where "str" is expected. Numbers must report "n".
    for (const auto &c : cells) {
        const QJsonObject cell = s[QLatin1String(c.cell)].toObject();
        QVERIFY2(cell["t"].toString() == QLatin1String(c.type) || (QLatin1String(c.type) == QLatin1String("str")
                     && (cell["t"] == "s" || cell["t"] == "inlineStr")),
            c.cell);
        QCOMPARE(cell["v"].toString(), c.value);
        QVERIFY2(cell["font"].isNull(), c.cell);
    }
    // a null cell is blank; an empty text holds nothing either
    QVERIFY(!s.contains("B3") || s["B3"]["v"].toString().isEmpty());
    // The header and three data rows fill rows 1 to 4, so nothing may appear in row 5.
    QVERIFY(!s.contains("A5"));
}

void tst_XlsxExport::emptyAndLimits()
{
    QTemporaryDir dir;
    QStandardItemModel empty(0, 2);
    empty.setHorizontalHeaderLabels({ QStringLiteral("Time"), QStringLiteral("Value") });
    const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
    QVERIFY(ReportEngine::writeXlsxToFile(&empty, path, {}));
    const QJsonObject s = readSheet(path);
    // A model with no rows still gets its header row, and nothing else.
    QCOMPARE(s.keys(), (QStringList { "A1", "B1" }));

    // one row more than fits under the header
    TallModel tall(1048576);
    const QString tallPath = dir.filePath(QStringLiteral("tall.xlsx"));
    // The row count alone makes the writer refuse, and the target file must not even be created.
    QVERIFY(!ReportEngine::writeXlsxToFile(&tall, tallPath, {}));
    QVERIFY(!QFile::exists(tallPath));
    // A null model is refused as well.
    QVERIFY(!ReportEngine::writeXlsxToFile(nullptr, path, {}));
}

void tst_XlsxExport::failuresKeepOlderFile()
{
    QTemporaryDir dir;
    QStandardItemModel m(0, 1);
    m.setHorizontalHeaderLabels({ QStringLiteral("Value") });
    // 20000 rows of text make the workbook far larger than the 8192-byte limit set below, so that
    // write is sure to fail.
    for (int r = 0; r < 20000; ++r)
        m.appendRow(item(QStringLiteral("row %1 with some text to fill the sheet").arg(r)));

    // The folder does not exist, so the write fails and no file appears at that path.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/report.xlsx"));
    QVERIFY(!ReportEngine::writeXlsxToFile(&m, missing, {}));
    QVERIFY(!QFile::exists(missing));

    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    QVERIFY(testsupport::writeFile(path, "older report\n"));
    {
        // Declared inside this block so that its object is gone before the older file is read
        // back. The export under it must fail.
        testsupport::FileSizeLimit limit(8192);
        QVERIFY(!ReportEngine::writeXlsxToFile(&m, path, {}));
    }
    QCOMPARE(testsupport::readFile(path), QByteArray("older report\n"));
    // nothing of the attempt is left beside it
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "report.xlsx" });
}

// The engine's file export reaches the writer only where a program installed it.
void tst_XlsxExport::engineHook()
{
    QStandardItemModel m(0, 1);
    m.setHorizontalHeaderLabels({ QStringLiteral("Value") });
    m.appendRow(item(1));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hooked.xlsx"));
    // initTestCase installed the writer through initResources, so this export reaches it.
    QVERIFY(ReportEngine::exportModelTo(FILE_XLSX, &m, path, {}));
    QCOMPARE(readSheet(path)["A2"].toObject()["v"].toString(), QStringLiteral("1"));

    ReportEngine::setXlsxWriter(nullptr); // as in the server
    const QString bare = dir.filePath(QStringLiteral("bare.xlsx"));
    QVERIFY(!ReportEngine::exportModelTo(FILE_XLSX, &m, bare, {}));
    QVERIFY(!QFile::exists(bare));
    // Installs the writer again, so later tests find it as initTestCase left it.
    reportdesk::initResources();
}

QTEST_MAIN(tst_XlsxExport)
#include "tst_xlsxexport.moc"
