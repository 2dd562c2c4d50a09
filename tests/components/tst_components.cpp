// Component symbols on live pages without a server: the folder archive
// format, the station's component loader and the component object's display
// (image, label, geometry, mask, overlays, tooltips).
#include "comm.h"
#include "componentfileprocessor.h"
#include "componentloader.h"
#include "coreapp.h"
#include "foldercompressor.h"
#include "imagedata.h"
#include "projectdata.h"
#include "labelformat.h"
#include "scadacomponentdata.h"
#include "scadaengine.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scafileprocessor.h"
#include "stationresources.h"
#include "stationwindowrecorder.h"
#include "tagvaluecodec.h"
#include "testsupport.h"
#include "user/tagstatemessage.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace station;
using namespace kavo::mRti;

namespace {

// Home folder for the whole run; HOME and XDG_CONFIG_HOME point into it so nothing the tests run
// writes to the user's real home.
QTemporaryDir *g_home = nullptr;
int g_warnings = 0;

// Counts every message above debug and info; it is installed only around a call that must print no
// warning.
void countWarnings(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        ++g_warnings;
}

// PNG bytes of one colour, 8 by 8 unless a size is given.
QByteArray pngBytes(const QColor &colour, const QSize &size = QSize(8, 8))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Empty bytes when the file or resource cannot be opened.
QByteArray resourceBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A component file of that uid whose images are the given (bytes, suffix).
bool writeComponent(const QString &path, const QString &uid, const QList<QPair<QByteArray, QString>> &images)
{
    // Name and uid are the same text; each image's index is its position in the list.
    ScadaComponentData c;
    c.setName(uid);
    c.setUid(uid);
    c.setCategory(QStringLiteral("Test"));
    c.setDefaultSize(QSize(40, 40));
    QList<ImageData *> list;
    for (int i = 0; i < images.size(); ++i) {
        auto *image = new ImageData(images.at(i).first);
        image->suffix = images.at(i).second;
        image->index = i;
        list << image;
    }
    c.setImages(list);
    return ComponentFileProcessor::saveFileData(&c, path, false);
}

// Each image is one pixel wider than the one before (8, 9, 10 ...), so images differ in size and
// bytes; all are transparent.
QList<QPair<QByteArray, QString>> stillImages(int count)
{
    QList<QPair<QByteArray, QString>> out;
    for (int i = 0; i < count; ++i)
        out << qMakePair(pngBytes(QColor(Qt::transparent), QSize(8 + i, 8)), QStringLiteral("png"));
    return out;
}

// The archive's entries as (path, inflated bytes).
QList<QPair<QString, QByteArray>> entriesOf(const QByteArray &archive)
{
    // Reads the archive the way the tests expect FolderCompressor to write it: QDataStream pairs
    // of a QString path and a qCompress'd QByteArray, until the stream ends.
    QList<QPair<QString, QByteArray>> out;
    QDataStream in(archive);
    while (!in.atEnd()) {
        QString name;
        QByteArray packed;
        in >> name >> packed;
        out << qMakePair(name, qUncompress(packed));
    }
    return out;
}

QStringList filesBelow(const QString &folder)
{
    QStringList out;
    // Every entry below the folder, links and hidden files included, as relative paths sorted so
    // that lists compare whatever the directory order.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QByteArray archiveOf(const QList<QPair<QString, QByteArray>> &packed)
{
    // Writes already packed entries in the same QDataStream form, so tests can craft any entry,
    // damaged ones included.
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    for (const auto &e : packed)
        out << e.first << e.second;
    return archive;
}

// A station core whose connection's tag table the tests fill.
struct Station
{
    testsupport::StationWindowRecorder window;
    // Declared after window, so the core is built once the recorder it is given exists.
    CoreApp core{&window};
    Comm *comm() { return core.commer(); }

    // Tag values as the server sends them; state -1 marks a tag the user may
    // not read, stale sets the stale bit.
    void setTag(quint32 id, double value, quint32 state = 7, bool stale = false)
    {
        pEtiketItem_t it;
        it.Id = id;
        // The stale bit is ORed into the value type.
        it.Type = E_VARIABLETYPE_DBL | (stale ? pEtiketItem_t::StaleBit : 0);
        // RxCount carries the state; the default 7 counts as a normal tag in the tests below.
        it.RxCount = state;
        it.ReadTime = quint32(QDateTime::currentSecsSinceEpoch());
        // The value is encoded as a double into the item's buffer, matching the type set above.
        TagValueCodec::writeValue(E_VARIABLETYPE_DBL, value, it.buffer);
        user::TagStateMessage states;
        states.setTagData({it});
        msg::Message m;
        m.setBuffer(states.getBuffer(), states.getBufferSize());
        // Fed straight into the connection's receive handler, as a server message would be.
        comm()->onMessageReceived(m);
    }
};

// A record on the heap with its root data of w by h at z 1000 for the given component uid; Placed
// takes the pointer.
ScadaObjectLoadData_t *objectRecord(const QString &uid, int w = 40, int h = 40)
{
    auto *o = new ScadaObjectLoadData_t;
    o->rootData = new RootScadaData;
    o->rootData->w = w;
    o->rootData->h = h;
    o->rootData->zVal = 1000;
    o->rootData->itemType = ITEM_SCADAOBJECT;
    o->componentUid = uid;
    return o;
}

// One object on a scene of its own; the records outlive the item.
struct Placed
{
    std::unique_ptr<ScadaObjectLoadData_t> record;
    std::unique_ptr<RootScadaData> root;
    std::unique_ptr<ScadaScene> scene = std::make_unique<ScadaScene>(nullptr, nullptr, nullptr);
    ScadaObject *object = nullptr;

    Placed(ScadaObjectLoadData_t *r, Comm *comm)
        : record(r)
        , root(r->rootData)
    {
        // Matches the 100 by 100 area that render() paints.
        scene->setSceneRect(0, 0, 100, 100);
        object = new ScadaObject(scene.get(), r, ITEM_SCADAOBJECT);
        scene->addItem(object);
        // The connection is set after the object is on the scene, before any update pass reads
        // tags.
        object->setCommInterface(comm);
    }
    // Resetting the scene first deletes the object with it while the records it was built from are
    // still alive.
    ~Placed() { scene.reset(); }

    QImage render()
    {
        QImage image(100, 100, QImage::Format_ARGB32);
        // A transparent start, so any pixel the object does not draw keeps alpha 0.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene->render(&painter, QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100));
        return image;
    }
};

} // namespace

class TestComponents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void archiveOfAFolderAndBack();
    void archiveBytes();
    void emptyArchiveAndMissingFile();
    void hostileEntriesAreRefused_data();
    void hostileEntriesAreRefused();
    void damagedEntriesKeepOldFiles_data();
    void damagedEntriesKeepOldFiles();

    void builtInComponentsComeFirst();
    void loadingProgressAndReloads();
    void componentNamesMustBeBare_data();
    void componentNamesMustBeBare();

    void labelFormats_data();
    void labelFormats();
    void labelIsCutAtACharacter();

    void imageIndexAndDateLabel_data();
    void imageIndexAndDateLabel();
    void maskPixels_data();
    void maskPixels();
    void statusOverlays_data();
    void statusOverlays();
    void geometryFromTagsRebuildsOnce();
    void pendingComponentShowsPlaceholder();
    void hugeImageIsRefused();
    void tooltips_data();
    void tooltips();
    void changedValuesReachTooltipAndLabel();
    void onlyChangesRepaint();
    void labelIsDrawn();

private:
    QString m_components;
    QString m_compro;
    std::unique_ptr<Station> m_station;
};

void TestComponents::initTestCase()
{
    g_home = new QTemporaryDir;
    QVERIFY(g_home->isValid());
    qputenv("HOME", g_home->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_home->path() + "/.config").toUtf8());
    // UTC makes date labels compare to fixed strings such as "02.01.1970".
    qputenv("TZ", "UTC");
    // tzset makes the C library reread TZ after it was changed.
    tzset();
    initResources();
    // The station is built only after the environment above is set.
    m_station = std::make_unique<Station>();
    m_components = g_home->path() + "/components";
    QVERIFY(QDir().mkpath(m_components));
    // Three components for the display tests: "three" with three images, "still" with one and
    // "anim" with an animated gif.
    QVERIFY(writeComponent(m_components + "/three.comx", "three", stillImages(3)));
    QVERIFY(writeComponent(m_components + "/still.comx", "still", stillImages(1)));
    QVERIFY(writeComponent(m_components + "/anim.comx", "anim",
                           {qMakePair(resourceBytes(":/images/downloading.gif"), QStringLiteral("gif"))}));
    ComponentLoader::instance()->setLoadPath(m_components);
    // Setting the load path loads the three files at once.
    QCOMPARE(ComponentLoader::instance()->count(), 3);
}

void TestComponents::cleanupTestCase()
{
    // The station goes before the home folder it may use.
    m_station.reset();
    delete g_home;
}

// ---- archive format ----

void TestComponents::archiveOfAFolderAndBack()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/src/sub"));
    QVERIFY(testsupport::writeFile(dir.path() + "/src/a.sca", "page"));
    QVERIFY(testsupport::writeFile(dir.path() + "/src/sub/b.comx", "component"));
    QVERIFY(QFile::link(dir.path() + "/src", dir.path() + "/src/sub/loop")); // never followed
    FolderCompressor compressor;
    QVERIFY(compressor.compressFolder(dir.path() + "/src", dir.path() + "/project.zip"));
    const QByteArray archive = testsupport::readFile(dir.path() + "/project.zip");
    const auto entries = entriesOf(archive);
    // Two entries only: the link is neither packed nor followed into its loop.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).first, QStringLiteral("/sub/b.comx")); // subfolders first
    QCOMPARE(entries.at(1).first, QStringLiteral("/a.sca"));

    QVERIFY(compressor.decompressFolder(dir.path() + "/project.zip", dir.path() + "/out"));
    // Entry paths are relative to the packed folder, and the subfolder is made again on unpacking.
    QCOMPARE(filesBelow(dir.path() + "/out"), QStringList({"a.sca", "sub", "sub/b.comx"}));
    QCOMPARE(testsupport::readFile(dir.path() + "/out/sub/b.comx"), QByteArray("component"));

    // The components archive reads into memory, in archive order.
    QList<QByteArray> contents;
    QVERIFY(compressor.decompressCompro(dir.path() + "/project.zip", contents));
    QCOMPARE(contents, QList<QByteArray>({"component", "page"}));

    // A folder that is not there leaves the old archive alone.
    QVERIFY(!compressor.compressFolder(dir.path() + "/none", dir.path() + "/project.zip"));
    QCOMPARE(testsupport::readFile(dir.path() + "/project.zip"), archive);
}

void TestComponents::archiveBytes()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/src"));
    QVERIFY(testsupport::writeFile(dir.path() + "/src/a.sca", "hi"));
    FolderCompressor compressor;
    QVERIFY(compressor.compressFolder(dir.path() + "/src", dir.path() + "/a.zip"));
    const QByteArray archive = testsupport::readFile(dir.path() + "/a.zip");
    // path: byte length 12, UTF-16BE "/a.sca"; contents: array length, then
    // qCompress: length 2 and a zlib stream
    QCOMPARE_HEX(archive.left(16), testsupport::fromHex("0000000C002F0061002E007300630061"));
    // The big-endian word at 16 is the QByteArray's length, covering everything after the 16 name
    // bytes and these 4.
    const quint32 length = qFromBigEndian<quint32>(archive.constData() + 16);
    QCOMPARE(int(length), archive.size() - 20);
    // qCompress writes the unpacked length as 4 big-endian bytes (2 for "hi"), then a zlib stream
    // starting 78 9C.
    QCOMPARE_HEX(archive.mid(20, 6), testsupport::fromHex("00000002789C"));

    // Python's zlib reads from offset 24 (16 + 4 + 4), checking the stream is plain zlib that any
    // reader accepts.
    QProcess python;
    python.start(testsupport::systemPython,
                 {"-c", "import sys,zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))"});
    QVERIFY(python.waitForStarted(testsupport::HangMs));
    python.write(archive.mid(24));
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(testsupport::HangMs));
    QCOMPARE(python.readAllStandardOutput(), QByteArray("hi"));
}

void TestComponents::emptyArchiveAndMissingFile()
{
    QTemporaryDir dir;
    FolderCompressor compressor;
    // An empty archive counts as success and creates nothing.
    QVERIFY(compressor.decompressBinary(QByteArray(), dir.path() + "/out"));
    QCOMPARE(filesBelow(dir.path() + "/out"), QStringList());
    QList<QByteArray> contents;
    // A missing file fails and adds nothing to contents.
    QVERIFY(!compressor.decompressCompro(dir.path() + "/missing.compro", contents));
    QVERIFY(contents.isEmpty());
    // Both path forms unpack: with the leading "/" and without.
    QVERIFY(compressor.decompressBinary(
        archiveOf({{"/a.sca", qCompress("a")}, {"b/c.sca", qCompress("c")}, {"\\d\\e.sca", qCompress("e")}}),
        dir.path() + "/out"));
    // The backslash entry is unpacked as d/e.sca, each separator making a folder.
    QCOMPARE(filesBelow(dir.path() + "/out"), QStringList({"a.sca", "b", "b/c.sca", "d", "d/e.sca"}));
}

void TestComponents::hostileEntriesAreRefused_data()
{
    QTest::addColumn<QString>("path");
    // Every row must be refused while ok.sca, the entry after it, is still written.
    QTest::newRow("dot-dot after the slash") << "/../x";
    QTest::newRow("dot-dot deeper") << "/a/../../x";
    QTest::newRow("backslashes") << "\\..\\x";
    QTest::newRow("absolute after the slash") << "//x";
    QTest::newRow("empty") << "";
    QTest::newRow("just the slash") << "/";
    QTest::newRow("drive colon") << "/C:/x";
    QTest::newRow("link inside") << "/link.sca";
}

void TestComponents::hostileEntriesAreRefused()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/dest/project";
    QVERIFY(QDir().mkpath(folder));
    // A link at the target, even to a file inside, is never written through.
    QVERIFY(testsupport::writeFile(folder + "/kept.sca", "kept"));
    QVERIFY(QFile::link(folder + "/kept.sca", folder + "/link.sca"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("File name refused"));
    FolderCompressor compressor;
    // The call returns false for the hostile entry, though ok.sca after it still lands in the
    // folder.
    QVERIFY(!compressor.decompressBinary(archiveOf({{path, qCompress("evil")}, {"/ok.sca", qCompress("ok")}}), folder));
    // Exactly these entries: nothing outside project, the link is still a link, kept.sca is
    // unchanged.
    QCOMPARE(filesBelow(dir.path()), QStringList({"dest", "dest/project", "dest/project/kept.sca",
                                                  "dest/project/link.sca", "dest/project/ok.sca"}));
    QCOMPARE(testsupport::readFile(folder + "/kept.sca"), QByteArray("kept"));
    QVERIFY(!QFile::exists(dir.path() + "/x") && !QFile::exists("/x"));
}

void TestComponents::damagedEntriesKeepOldFiles_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("sizeRefused"); // told by the size check first
    // Flipping bits in byte 10 damages the zlib stream past its 4-byte length and 2-byte header.
    QByteArray corrupt = qCompress(QByteArray(100, 'n'));
    corrupt[10] = char(corrupt[10] ^ 0x55);
    QByteArray huge(4, '\xff'); // declares 4 GiB - 1
    // The 0xFFFFFFFF length is followed by a valid stream of only 16 bytes.
    huge += qCompress(QByteArray(16, 'h')).mid(4);
    const QByteArray full = archiveOf({{"/old.sca", qCompress(QByteArray(3000, 'n'))}});
    QTest::newRow("corrupt entry") << archiveOf({{"/old.sca", corrupt}}) << false;
    QTest::newRow("declares 4 GiB") << archiveOf({{"/old.sca", huge}}) << true;
    // Drops the last 5 bytes of the packed data.
    QTest::newRow("cut inside the entry") << full.left(full.size() - 5) << false;
    // 9 bytes: the 4-byte length of the name and 5 of its 16 UTF-16 bytes for "/old.sca".
    QTest::newRow("cut inside the path") << full.left(9) << false;
}

void TestComponents::damagedEntriesKeepOldFiles()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, sizeRefused);
    QTemporaryDir dir;
    QVERIFY(testsupport::writeFile(dir.path() + "/old.sca", "old bytes"));
    QVERIFY(testsupport::writeFile(dir.path() + "/other.sca", "other"));
    if (sizeRefused) // before anything is allocated or written
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: damaged, or past the unpacked size limit"));
    // Every damaged row ends with this warning.
    QTest::ignoreMessage(QtWarningMsg, "Project archive damaged; unpacking stopped");
    FolderCompressor compressor;
    // An earlier entry replaced "other.sca": a failed unpack keeps it.
    QVERIFY(!compressor.decompressBinary(archiveOf({{"/other.sca", qCompress("new")}}) + archive, dir.path()));
    // old.sca keeps its bytes, other.sca is still there, and no partial or temporary file is left.
    QCOMPARE(testsupport::readFile(dir.path() + "/old.sca"), QByteArray("old bytes"));
    QVERIFY(QFile::exists(dir.path() + "/other.sca"));
    QCOMPARE(filesBelow(dir.path()), QStringList({"old.sca", "other.sca"}));
}

// ---- component loader ----

void TestComponents::builtInComponentsComeFirst()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/builtin"));
    QVERIFY(writeComponent(dir.path() + "/builtin/three.comx", "three", stillImages(1)));
    FolderCompressor compressor;
    QVERIFY(compressor.compressFolder(dir.path() + "/builtin", dir.path() + "/components.compro"));
    ComponentLoader *loader = ComponentLoader::instance();
    // The "three" loaded from the load path in initTestCase.
    ScadaComponentData *loaded = loader->componentWithUid("three");
    QVERIFY(loaded);
    // The built-in "three" wins for that uid and goes to the front of componentsData.
    loader->loadBuiltInComponents(dir.path() + "/components.compro");
    ScadaComponentData *builtIn = loader->componentWithUid("three");
    QVERIFY(builtIn && builtIn != loaded);
    QCOMPARE(builtIn->images().size(), 1);
    QCOMPARE(loader->componentsData().first(), builtIn);
    // Components from the load path with other uids stay reachable.
    QVERIFY(loader->checkComponent("still"));

    // A missing archive: no built-ins and no message.
    g_warnings = 0;
    // The counter is installed only around this call and the earlier handler restored right after.
    const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
    loader->loadBuiltInComponents(dir.path() + "/none.compro");
    qInstallMessageHandler(previous);
    QCOMPARE(g_warnings, 0);
    // The loaded "three" is found again and the list is back to the three loaded components.
    QCOMPARE(loader->componentWithUid("three"), loaded);
    QCOMPARE(loader->componentsData().size(), 3);
}

void TestComponents::loadingProgressAndReloads()
{
    QTemporaryDir dir;
    // Twelve files c00 to c11 holding uid0 to uid11.
    for (int i = 0; i < 12; ++i)
        QVERIFY(writeComponent(QStringLiteral("%1/c%2.comx").arg(dir.path()).arg(i, 2, 10, QLatin1Char('0')),
                               QStringLiteral("uid%1").arg(i), stillImages(1)));
    // A file without the .comx suffix is not counted among the twelve.
    QVERIFY(testsupport::writeFile(dir.path() + "/notes.txt", "not a component"));
    ComponentLoader *loader = ComponentLoader::instance();
    QSignalSpy range(loader, &ComponentLoader::loadingRange);
    QSignalSpy value(loader, &ComponentLoader::loadingComponents);
    loader->setLoadPath(dir.path());
    QCOMPARE(range.size(), 1);
    QCOMPARE(range.at(0), QVariantList({0, 12}));
    QList<int> values;
    for (const QVariantList &v : qAsConst(value))
        values << v.at(0).toInt();
    // For twelve files progress is reported three times, at 0, 5 and 10, and never at 12.
    QCOMPARE(values, QList<int>({0, 5, 10}));
    // Loading the same path again does not add the components twice.
    loader->setLoadPath(dir.path());
    QCOMPARE(loader->count(), 12);
    QCOMPARE(loader->componentsData().size(), 12);
    QVERIFY(loader->componentWithUid("uid11"));
    // Switching back to the shared folder drops this folder's components and restores the state
    // later tests expect.
    loader->setLoadPath(m_components);
    QVERIFY(!loader->componentWithUid("uid11"));
}

void TestComponents::componentNamesMustBeBare_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../x.comx";
    QTest::newRow("subfolder") << "a/b.comx";
    QTest::newRow("backslash") << "a\\b.comx";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot-dot") << "..";
}

void TestComponents::componentNamesMustBeBare()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // x.comx sits above the load path and a/b.comx below it, so a name that escaped the folder
    // would find a real file.
    QVERIFY(QDir().mkpath(dir.path() + "/load/a"));
    QVERIFY(writeComponent(dir.path() + "/x.comx", "outside", stillImages(1)));
    QVERIFY(writeComponent(dir.path() + "/load/a/b.comx", "below", stillImages(1)));
    ComponentLoader *loader = ComponentLoader::instance();
    loader->setLoadPath(dir.path() + "/load");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Component file name refused"));
    loader->loadNewComponent(name);
    // The load path has no top-level .comx file, so any component counted here came from a refused
    // name.
    QCOMPARE(loader->count(), 0);
    // A bare name with blanks and non-ASCII letters loads.
    QVERIFY(writeComponent(dir.path() + "/load/pump ş.comx", "pump ş", stillImages(1)));
    loader->loadNewComponent("pump ş.comx");
    QVERIFY(loader->componentWithUid("pump ş"));
    // The shared folder again, for later tests.
    loader->setLoadPath(m_components);
}

// ---- label format ----

void TestComponents::labelFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fixed") << "%.2f" << 3.14159 << "3.14";
    QTest::newRow("width and text") << "Value %5.1f bar" << 3.14159 << "Value   3.1 bar";
    QTest::newRow("percent sign") << "100%%" << 1.0 << "100%";
    QTest::newRow("flags") << "%+08.2f%%" << 2.5 << "+0002.50%";
    QTest::newRow("exponent") << "%.1e" << 1500.0 << "1.5e+03";
    QTest::newRow("general") << "%g" << 0.5 << "0.5";
    // Each refused format comes back unchanged: non-float conversions, two conversions, star
    // widths, width or precision of 999, a lone or trailing percent sign, and length modifiers
    // such as l.
    for (const char *refused : {"%d", "%s", "%n", "%d %d", "%*f", "%.2f %.2f", "%.999f", "%999f", "%", "%.f%", "%lf"})
        QTest::newRow(refused) << refused << 3.0 << refused;
}

void TestComponents::labelFormats()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(LabelFormat::apply(format, value), expected);
}

void TestComponents::labelIsCutAtACharacter()
{
    auto *record = objectRecord("still");
    record->tagID_label = 2;
    // 299 copies of U+015F are 598 bytes in UTF-8 before the format is added.
    record->labelText = QString(299, QChar(0x015f)) + "%.1f"; // two bytes each in UTF-8
    Placed placed(record, m_station->comm());
    QVERIFY(placed.object->textLabel());
    const QByteArray shown = placed.object->labelText().toLocal8Bit();
    QVERIFY2(shown.size() <= ScadaObject::MaxLabelBytes, qPrintable(QString::number(shown.size())));
    // With two-byte characters, cutting at a character boundary loses at most one byte below the
    // limit.
    QVERIFY(shown.size() >= ScadaObject::MaxLabelBytes - 1);
    // shown.size() / 2 whole characters: an odd leftover byte would be half a character.
    QCOMPARE(QString::fromLocal8Bit(shown), QString(shown.size() / 2, QChar(0x015f))); // no half character
}

// ---- display ----

void TestComponents::imageIndexAndDateLabel_data()
{
    QTest::addColumn<double>("imageValue");
    QTest::addColumn<int>("image");
    QTest::addColumn<double>("labelValue");
    QTest::addColumn<QString>("label");
    // 7.9 is past the last image of "three" and shows index 2; 86400 seconds is one day after the
    // epoch, 02.01.1970.
    QTest::newRow("past the last") << 7.9 << 2 << 86400.0 << "02.01.1970";
    // -3 shows image 0, and -3 seconds is still 31.12.1969 in UTC.
    QTest::newRow("negative") << -3.0 << 0 << -3.0 << "31.12.1969";
    // A label value of 0 shows "No connection" rather than a date.
    QTest::newRow("zero") << 0.0 << 0 << 0.0 << "No connection";
    // 1.5 shows image 1, and 1.5 seconds is still the first day.
    QTest::newRow("fraction") << 1.5 << 1 << 1.5 << "01.01.1970";
    // 1e300 shows the last image, and the date is the one for 1e12 seconds, computed here with
    // QDateTime so it matches.
    QTest::newRow("out of range") << 1e300 << 2 << 1e300 << QDateTime::fromSecsSinceEpoch(qint64(1e12)).toString("dd.MM.yyyy");
}

void TestComponents::imageIndexAndDateLabel()
{
    QFETCH(double, imageValue);
    QFETCH(int, image);
    QFETCH(double, labelValue);
    QFETCH(QString, label);
    auto *record = objectRecord("three");
    record->tagID_image = 10;
    record->tagID_label = 11;
    // The date format is given in the parentheses after %dt.
    record->labelText = "%dt(dd.MM.yyyy)";
    Placed placed(record, m_station->comm());
    m_station->setTag(10, imageValue);
    m_station->setTag(11, labelValue);
    placed.object->scadaobj_update();
    QCOMPARE(placed.object->currentImageIndex(), image);
    QCOMPARE(placed.object->labelText(), label);
    QCOMPARE(placed.object->textLabel()->text(), label);
}

void TestComponents::maskPixels_data()
{
    QTest::addColumn<double>("mask");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<QColor>("expected"); // invalid: nothing painted
    // 16711680 is 0xFF0000, red; opacity 0 takes the default alpha of 128.
    QTest::newRow("red, default alpha") << 16711680.0 << 0.0 << QColor(255, 0, 0, 128);
    // 4095 is 0xFFF, read in short form as white.
    QTest::newRow("short form white") << 4095.0 << 0.0 << QColor(255, 255, 255, 128);
    QTest::newRow("opacity 255") << 16711680.0 << 255.0 << QColor(255, 0, 0, 128);
    // An opacity between 1 and 254 becomes the alpha as it is.
    QTest::newRow("opacity 100") << 16711680.0 << 100.0 << QColor(255, 0, 0, 100);
    QTest::newRow("no colour name") << 255.0 << 100.0 << QColor();
    // A mask colour of 0 paints nothing.
    QTest::newRow("no mask") << 0.0 << 100.0 << QColor();
}

void TestComponents::maskPixels()
{
    QFETCH(double, mask);
    QFETCH(double, opacity);
    QFETCH(QColor, expected);
    auto *record = objectRecord("still");
    record->tagID_maskColor = 20;
    record->tagID_maskOpac = 21;
    Placed placed(record, m_station->comm());
    m_station->setTag(20, mask);
    m_station->setTag(21, opacity);
    placed.object->scadaobj_update();
    // The point lies inside the 40 by 40 object, whose only image is transparent, so the pixel
    // shows the mask alone.
    const QColor pixel = placed.render().pixelColor(30, 30);
    if (!expected.isValid()) {
        QCOMPARE(pixel.alpha(), 0);
        return;
    }
    QCOMPARE(pixel.alpha(), expected.alpha());
    // A tolerance of 2 per channel allows for rounding when the half-transparent mask is blended.
    QVERIFY2(qAbs(pixel.red() - expected.red()) <= 2 && qAbs(pixel.green() - expected.green()) <= 2
                 && qAbs(pixel.blue() - expected.blue()) <= 2,
             qPrintable(pixel.name()));
}

void TestComponents::statusOverlays_data()
{
    QTest::addColumn<QList<quint32>>("states"); // of the image and label slots' tags, in slot order
    QTest::addColumn<QString>("overlay");       // resource drawn into (0, 0, 16, 16), or empty
    // Only the last slot's state picks the overlay: a first slot not allowed with a normal last
    // one shows none.
    QTest::newRow("first not allowed, last normal") << QList<quint32>{quint32(-1), 7} << QString();
    QTest::newRow("last not allowed") << QList<quint32>{7, quint32(-1)} << ":/images/no-access.png";
    QTest::newRow("last not ready") << QList<quint32>{7, Comm::NotYetReceived} << ":/images/refresh.png";
    QTest::newRow("all normal") << QList<quint32>{7, 7} << QString();
}

void TestComponents::statusOverlays()
{
    QFETCH(QList<quint32>, states);
    QFETCH(QString, overlay);
    auto *record = objectRecord("still");
    // lofy moves the label's text away from the corner checked below.
    record->lofy = 20; // the label's text away from the corner
    // A tag that is never sent stays not ready.
    const auto tagFor = [this](quint32 state, quint32 id) {
        if (state != Comm::NotYetReceived)
            m_station->setTag(id, 0, state);
        return qint64(id);
    };
    record->tagID_image = tagFor(states.at(0), 30);
    // Not ready uses id 39, never sent; tag states persist in the shared station across rows, so
    // 31 may already have been set by an earlier row.
    record->tagID_label = tagFor(states.at(1), states.at(1) == Comm::NotYetReceived ? 39 : 31);
    Placed placed(record, m_station->comm());
    placed.object->scadaobj_update();
    QImage expected(16, 16, QImage::Format_ARGB32);
    expected.fill(Qt::transparent);
    if (!overlay.isEmpty()) {
        QPainter painter(&expected);
        painter.drawPixmap(QRect(0, 0, 16, 16), QPixmap(overlay));
    }
    // The top-left 16 by 16 of the render must equal the overlay drawn alone, or stay transparent.
    QCOMPARE(placed.render().copy(0, 0, 16, 16), expected);
    // Not allowed also hides the label's value.
    QCOMPARE(placed.object->textLabel()->isHidden(), overlay.contains("no-access"));
}

void TestComponents::geometryFromTagsRebuildsOnce()
{
    auto *record = objectRecord("anim", 40, 40);
    record->tagID_posx = 40;
    record->tagID_posy = 41;
    record->tagID_width = 42;
    record->tagID_height = 43;
    Placed placed(record, m_station->comm());
    for (int id : {40, 41, 42, 43})
        m_station->setTag(quint32(id), id == 40 ? 5 : id == 41 ? 7 : 40);
    placed.object->scadaobj_update();
    const int builds = placed.object->imageBuildCount();
    // "anim" holds a gif, so its image runs as a QMovie; the same movie objects after a pass mean
    // nothing was rebuilt.
    const QList<QMovie *> movies = placed.object->findChildren<QMovie *>();
    placed.object->scadaobj_update(); // nothing changed: nothing built
    QCOMPARE(placed.object->imageBuildCount(), builds);
    QCOMPARE(placed.object->findChildren<QMovie *>(), movies);
    QCOMPARE(placed.object->pos(), QPointF(5, 7));

    // A new size of 60 by 30 must rebuild the image exactly once.
    m_station->setTag(42, 60);
    m_station->setTag(43, 30);
    placed.object->scadaobj_update();
    QCOMPARE(placed.object->imageBuildCount(), builds + 1);
    QCOMPARE(placed.object->boundingRect(), QRectF(0, 0, 60, 30));
    QCOMPARE(placed.object->size(), QSizeF(60, 30));
    placed.object->scadaobj_update();
    QCOMPARE(placed.object->imageBuildCount(), builds + 1);
}

void TestComponents::pendingComponentShowsPlaceholder()
{
    Placed placed(objectRecord("not-there", 120, 30), m_station->comm());
    QVERIFY(!placed.object->objectAddSuccesful());
    // The missing component shows a 50 by 30 placeholder instead of the record's 120 by 30.
    QCOMPARE(placed.object->boundingRect(), QRectF(0, 0, 50, 30));
    QVERIFY(placed.object->findChild<QMovie *>()); // the downloading animation
    // The component arrives: the next poll shows it at full size.
    ScadaObject::setComponentPollInterval(20);
    Placed later(objectRecord("late", 120, 30), m_station->comm());
    ScadaObject::setComponentPollInterval(1000);
    QVERIFY(writeComponent(m_components + "/late.comx", "late", stillImages(2)));
    ComponentLoader::instance()->loadNewComponent("late.comx");
    // Waits until a poll finds the newly loaded component.
    QTRY_VERIFY_WITH_TIMEOUT(later.object->objectAddSuccesful(), testsupport::HangMs);
    QCOMPARE(later.object->boundingRect(), QRectF(0, 0, 120, 30));
    QVERIFY(!later.object->findChild<QMovie *>() || later.object->findChild<QMovie *>()->isValid());
}

void TestComponents::hugeImageIsRefused()
{
    // A PNG whose header says 10000 x 10000 (400 MB decoded): a few bytes
    // on the wire.
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        // A PNG chunk: big-endian data length, type, data, then the CRC.
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        out += type + data;
        quint32 crc = 0xFFFFFFFFu; // PNG's CRC-32 over type and data
        for (const char byte : type + data) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        QByteArray sum(4, '\0');
        qToBigEndian<quint32>(~crc, sum.data());
        return out + sum;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(10000, header.data());
    qToBigEndian<quint32>(10000, header.data() + 4);
    // Bit depth 8 and colour type 6, RGBA: 4 bytes times 10000 times 10000 is the 400 MB in the
    // comment above.
    header[8] = 8;
    header[9] = 6;
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", qCompress(QByteArray(16, '\0')).mid(4)) + chunk("IEND", QByteArray());
    QVERIFY(writeComponent(m_components + "/huge.comx", "huge", {qMakePair(png, QStringLiteral("png"))}));
    ComponentLoader::instance()->loadNewComponent("huge.comx");
    // The loader accepts the file; the refusal comes only when the object builds its image.
    QVERIFY(ComponentLoader::instance()->componentWithUid("huge"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Component image refused: 10000 x 10000"));
    Placed placed(objectRecord("huge"), m_station->comm());
    // The object counts as added but shows the valid placeholder animation instead of the huge
    // image.
    QVERIFY(placed.object->objectAddSuccesful());
    QMovie *placeholder = placed.object->findChild<QMovie *>();
    QVERIFY(placeholder && placeholder->isValid());
}

void TestComponents::tooltips_data()
{
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("expected");
    // Tag 12 is never sent, so its place reads "Loading..".
    QTest::newRow("not arrived") << "Level ${12}" << "Level Loading..";
    // ${5} is 42.5 as sent, and an expression result gets two decimals, 0.33.
    QTest::newRow("value and expression") << "${5} #{1/3}" << "42.5 0.33";
    // Without any ${} the text is left exactly as written.
    QTest::newRow("only an expression") << "#{1/3}" << "#{1/3}";
    // Loops with no statement to count end by the time budget.
    QTest::newRow("endless loop") << "${5} #{while(true){}}" << "42.5 nan";
    QTest::newRow("endless empty for") << "${5} #{for(;;){}} ${5}" << "42.5 nan 42.5";
    QTest::newRow("endless loop without braces") << "${5} #{for(;;);}" << "42.5 nan";
    QTest::newRow("growing for ever") << "${5} #{var a = []; for(;;) a.push({})}" << "42.5 nan";
    QTest::newRow("not a number") << "${5} #{'a'}" << "42.5 nan";
    // The tag value is put in before evaluation: 42.5 * 2 gives 85.00.
    QTest::newRow("tag value inside") << "#{${5}*2} ${5}" << "85.00 42.5";
    // An id past the tag table stays as literal text.
    QTest::newRow("past the tag table") << "${64000} ${5}" << "${64000} 42.5";
    QTest::newRow("not allowed") << "${6}" << "Not Allowed";
    QTest::newRow("stale") << "${7}" << "Disconnected";
}

void TestComponents::tooltips()
{
    QFETCH(QString, tooltip);
    QFETCH(QString, expected);
    // Tag 5 normal, tag 6 not allowed and tag 7 stale, set again for every row.
    m_station->setTag(5, 42.5);
    m_station->setTag(6, 1, quint32(-1));
    m_station->setTag(7, 1, 7, true);
    auto *record = objectRecord("still");
    record->tooltip = tooltip;
    Placed placed(record, m_station->comm());
    // A page's pass waits on expressions only so long: one that has not
    // given its value yet keeps the last text until a later pass.
    QTRY_COMPARE_WITH_TIMEOUT(
        (placed.object->scadaobj_update(), placed.object->toolTip()), expected, testsupport::HangMs);
}

void TestComponents::changedValuesReachTooltipAndLabel()
{
    // Passes without a change reuse the last texts; a change must show.
    auto *record = objectRecord("still");
    record->tagID_label = 50;
    record->labelText = "%.1f bar";
    record->tooltip = "Flow ${50} (#{${50}/2})";
    Placed placed(record, m_station->comm());
    // 3 / 2 gives "1.50" in the tooltip and the label shows "3.0 bar".
    m_station->setTag(50, 3);
    placed.object->scadaobj_update();
    QTRY_COMPARE_WITH_TIMEOUT((placed.object->scadaobj_update(), placed.object->toolTip()),
        QStringLiteral("Flow 3 (1.50)"), testsupport::HangMs);
    QCOMPARE(placed.object->textLabel()->text(), QStringLiteral("3.0 bar"));
    m_station->setTag(50, 8);
    QTRY_COMPARE_WITH_TIMEOUT((placed.object->scadaobj_update(), placed.object->toolTip()),
        QStringLiteral("Flow 8 (4.00)"), testsupport::HangMs);
    QCOMPARE(placed.object->textLabel()->text(), QStringLiteral("8.0 bar"));
    m_station->setTag(50, 8, quint32(-1)); // the same value, now not allowed
    QTRY_COMPARE_WITH_TIMEOUT((placed.object->scadaobj_update(), placed.object->toolTip()),
        QStringLiteral("Flow Not Allowed (nan)"), testsupport::HangMs);
    // Not allowed also hides the label.
    QVERIFY(placed.object->textLabel()->isHidden());
}

void TestComponents::onlyChangesRepaint()
{
    ScadaObjectLoadData_t *record = objectRecord("three");
    record->tagID_image = 60;
    record->tagID_label = 61;
    record->tagID_maskColor = 62;
    record->labelText = "%.1f";
    Placed placed(record, m_station->comm());
    QSignalSpy changed(placed.scene.get(), &QGraphicsScene::changed);
    // One update pass, then only scene changes arriving after it are counted.
    auto passRepaints = [&] {
        placed.object->scadaobj_update();
        changed.clear();
        // the label's repaint reaches the scene over two rounds of events
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return !changed.isEmpty();
    };
    m_station->setTag(60, 0);
    m_station->setTag(61, 1);
    m_station->setTag(62, 0);
    // The first pass only sets a starting state; it may repaint.
    passRepaints();
    QVERIFY2(!passRepaints(), "a pass over unchanged values paints nothing");
    m_station->setTag(61, 2);
    QVERIFY2(passRepaints(), "new label");
    m_station->setTag(60, 2);
    QVERIFY2(passRepaints(), "other image");
    QCOMPARE(placed.object->currentImageIndex(), 2);
    // Back to image 0, which was built before.
    m_station->setTag(60, 0);
    QVERIFY2(passRepaints(), "an image shown before");
    QCOMPARE(placed.object->imageBuildCount(), 2); // image 0 was kept
    m_station->setTag(62, 0xff0000);
    QVERIFY2(passRepaints(), "mask");
    // The same colour with state -1 must still repaint for the not-allowed mark.
    m_station->setTag(62, 0xff0000, quint32(-1));
    QVERIFY2(passRepaints(), "not allowed mark");
    QVERIFY2(!passRepaints(), "unchanged again");
}

// The object draws its label itself: the label widget is no window of its own.
void TestComponents::labelIsDrawn()
{
    ScadaObjectLoadData_t *record = objectRecord("still", 100, 40);
    record->tagID_label = 63;
    record->labelText = "%.0f";
    record->labelStyleSheet = "color: #ff0000; font: 20px;";
    Placed placed(record, m_station->comm());
    // Counts strongly red, mostly opaque pixels, which only the label's red text gives.
    const auto redPixels = [&] {
        const QImage image = placed.render();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.alpha() > 128 && c.red() > 128 && c.green() < 100 && c.blue() < 100;
            }
        return n;
    };
    m_station->setTag(63, 88888);
    placed.object->scadaobj_update();
    const int wide = redPixels();
    // "88888" at 20 px covers many pixels.
    QVERIFY2(wide > 40, qPrintable(QString::number(wide)));
    m_station->setTag(63, 1);
    placed.object->scadaobj_update();
    const int narrow = redPixels();
    // "1" must cover some pixels, but fewer than half as many as five digits.
    QVERIFY2(narrow > 0 && narrow < wide / 2, qPrintable(QStringLiteral("%1 then %2").arg(wide).arg(narrow)));
    QVERIFY(!placed.object->imageLabel()->testAttribute(Qt::WA_WState_Created)); // no window made
}

QTEST_MAIN(TestComponents)
#include "tst_components.moc"
