/*
 * Tests component files written by ComponentFileProcessor::saveFileData and read back by
 * loadFileData, plus the thumbnails ScadaComponentData builds from them. Each test builds a
 * ScadaComponentData with ImageData objects from the helpers below, saves it into a QTemporaryDir,
 * and then checks the bytes with xmllint, against a stored golden file, or field by field after
 * loading. Further tests cover images read lazily from a file path, input that must be refused,
 * where a thumbnail file is placed, and that a failed write leaves the earlier file untouched.
 */
#include "componentfileprocessor.h"
#include "imagedata.h"
#include "scadacomponentdata.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

using testsupport::FileSizeLimit;
using testsupport::readFile;
using testsupport::writeFile;
using testsupport::xmllintAccepts;

// Encodes a w by h image filled with one colour as PNG, giving real image bytes of a known size.
QByteArray pngBytes(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// A new ImageData holding the given bytes, suffix and index, ready for setImages.
ImageData *image(const QByteArray &bytes, const QString &suffix, int index)
{
    auto *img = new ImageData(bytes);
    img->suffix = suffix;
    img->index = index;
    return img;
}




// Width and height from a PNG's IHDR chunk, read without Qt's image code.
QSize pngHeaderSize(const QByteArray &png)
{
    // Needs at least 24 bytes: the 8-byte signature, the chunk's 4-byte length and 4-byte type,
    // then the 4-byte width and height; anything shorter, without the signature, or without "IHDR"
    // at offset 12 gives an empty QSize.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return QSize();
    return QSize(qFromBigEndian<quint32>(png.constData() + 16), qFromBigEndian<quint32>(png.constData() + 20));
}


} // namespace

class TestComponentFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void goldenFile();
    void assignUidGoesOnlyIntoFile();
    void emptyImageList();
    void lazyImages();
    void badInput();
    void thumbPath_data();
    void thumbPath();
    void thumbnailFromFirstImage();
    void thumbnailWithoutImages();
    void unwritablePath();
    void failedWriteKeepsOldFile();
};

void TestComponentFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pump.comx"));
    const QByteArray png = pngBytes(64, 32, Qt::red);
    QByteArray blob;
    // char(i) wraps past 255, so all 256 byte values appear, followed by 0 to 43 again.
    for (int i = 0; i < 300; ++i)
        blob.append(char(i)); // every byte value, incl. ones that spell "]]>" in base64-less form

    ScadaComponentData c;
    // Angle brackets, an ampersand and a non-ASCII letter check escaping and UTF-8 both ways.
    c.setName(QStringLiteral("Pump <P&1> \u00e7"));
    c.setCategory(QStringLiteral("Valves"));
    c.setDefaultSize(QSize(120, 80));
    c.setUid(QStringLiteral("1700000000000_Pump"));
    // Indexes 3, 0 and 7 out of order and an empty gif check that order, index, suffix and empty
    // data all survive the trip.
    c.setImages({image(png, QStringLiteral("png"), 3), image(blob, QStringLiteral("svg"), 0),
                 image(QByteArray(), QStringLiteral("gif"), 7)});
    QVERIFY(ComponentFileProcessor::saveFileData(&c, path, false));
    QVERIFY(xmllintAccepts(path));

    const QByteArray bytes = readFile(path);
    // The writer's layout: the UTF-8 declaration, a newline, then Component with its children
    // indented by four spaces.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Component>\n    <Name>"));
    // Lines end in a bare newline on every platform.
    QVERIFY(!bytes.contains('\r'));
    // each image on one line: start tag, base64 CDATA, end tag
    const QList<QByteArray> lines = bytes.split('\n');
    int imageLines = 0;
    for (const QByteArray &line : lines) {
        if (!line.contains("<ImageData"))
            continue;
        ++imageLines;
        // Eight spaces of indent, a numeric Index, a word Suffix and the data as base64 inside
        // CDATA; the empty image gives an empty CDATA section.
        QVERIFY2(QRegularExpression(QStringLiteral("^ {8}<ImageData Index=\"\\d+\" Suffix=\"\\w+\"><!\\[CDATA\\[[A-Za-z0-9+/=]*\\]\\]></ImageData>$"))
                     .match(QString::fromUtf8(line)).hasMatch(),
                 line.constData());
    }
    QCOMPARE(imageLines, 3);

    // true makes the images load together with the rest, so they can be compared right away.
    std::unique_ptr<ScadaComponentData> back(ComponentFileProcessor::loadFileData(bytes, true));
    QVERIFY(back);
    QCOMPARE(back->name(), c.name());
    QCOMPARE(back->category(), c.category());
    QCOMPARE(back->defaultSize(), QSize(120, 80));
    QCOMPARE(back->uid(), c.uid());
    const QList<ImageData *> imgs = back->images();
    QCOMPARE(imgs.size(), 3);
    const QList<ImageData *> orig = c.images();
    // Images come back in saved order rather than sorted by index: position 0 must still hold
    // index 3.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(imgs[i]->index, orig[i]->index);
        QCOMPARE(imgs[i]->suffix, orig[i]->suffix);
        QCOMPARE(*imgs[i]->data, *orig[i]->data);
    }
}

// The writer's bytes for a component with every kind of content: escaped
// texts, two images (one binary, with "+" and "/" in its base64) and an empty one.
void TestComponentFile::goldenFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vana.comx"));
    QByteArray binary;
    for (int i = 0; i < 16; ++i)
        binary.append(char(i));
    binary.append("\xfb\xff", 2);
    ScadaComponentData c;
    c.setName(QStringLiteral("Vana <V&1> \u00e7"));
    c.setCategory(QStringLiteral("Valves"));
    c.setDefaultSize(QSize(48, 24));
    c.setUid(QStringLiteral("1700000000000_Vana"));
    c.setImages({image(QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"1\"/>"),
                       QStringLiteral("svg"), 0),
                 image(binary, QStringLiteral("gif"), 1), image(QByteArray(), QStringLiteral("png"), 2)});
    QVERIFY(ComponentFileProcessor::saveFileData(&c, path, false));
    // Compared as text so that a failure shows the differing lines; golden.comx in TEST_DATA_DIR
    // has to change together with any change to the writer's layout.
    QCOMPARE(QString::fromUtf8(readFile(path)), QString::fromUtf8(readFile(QStringLiteral(TEST_DATA_DIR "/golden.comx"))));
}

void TestComponentFile::assignUidGoesOnlyIntoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.comx"));
    ScadaComponentData c;
    c.setName(QStringLiteral("Pump"));
    c.setUid(QStringLiteral("keep-me"));
    c.setImages({});

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // true asks the save to assign a fresh uid; the object must keep "keep-me" and only the
    // written file gets the new one.
    QVERIFY(ComponentFileProcessor::saveFileData(&c, path, true));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(c.uid(), QStringLiteral("keep-me"));

    std::unique_ptr<ScadaComponentData> back(ComponentFileProcessor::loadFileData(readFile(path), false));
    QVERIFY(back);
    // The assigned uid is a millisecond stamp, an underscore and the name, e.g.
    // "1700000000000_Pump".
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)_Pump$")).match(back->uid());
    QVERIFY2(m.hasMatch(), qPrintable(back->uid()));
    const qint64 stamp = m.captured(1).toLongLong();
    // The stamp must fall between the two clock reads taken around the save.
    QVERIFY(stamp >= before && stamp <= after);
}

void TestComponentFile::emptyImageList()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.comx"));
    ScadaComponentData c;
    c.setName(QStringLiteral("Empty"));
    c.setImages({});
    QVERIFY(ComponentFileProcessor::saveFileData(&c, path, false));
    QVERIFY(xmllintAccepts(path));
    std::unique_ptr<ScadaComponentData> back(ComponentFileProcessor::loadFileData(readFile(path), true));
    QVERIFY(back);
    // An empty image list saves as valid XML and loads back as an empty list.
    QVERIFY(back->images().isEmpty());
}

void TestComponentFile::lazyImages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lazy.comx"));
    ScadaComponentData c;
    c.setName(QStringLiteral("Lazy"));
    c.setDefaultSize(QSize(10, 20));
    // The string literals convert to QByteArray, so the images hold "abc" and "defg".
    c.setImages({image("abc", QStringLiteral("png"), 0), image("defg", QStringLiteral("jpg"), 1)});
    QVERIFY(ComponentFileProcessor::saveFileData(&c, path, false));

    // without images and without a path: the first images() call finds nothing
    std::unique_ptr<ScadaComponentData> noPath(ComponentFileProcessor::loadFileData(readFile(path), false));
    QVERIFY(noPath);
    QVERIFY(noPath->fpath().isEmpty());
    QVERIFY(noPath->images().isEmpty());

    // from the file: fpath set, images read on first use
    QFile f(path);
    // The QFile overload records the file's path as fpath, which is what lets images be read from
    // it later.
    std::unique_ptr<ScadaComponentData> fromFile(ComponentFileProcessor::loadFileData(f));
    QVERIFY(fromFile);
    QCOMPARE(fromFile->fpath(), path);
    QCOMPARE(fromFile->defaultSize(), QSize(10, 20));
    const QList<ImageData *> imgs = fromFile->images();
    QCOMPARE(imgs.size(), 2);
    QCOMPARE(*imgs[1]->data, QByteArray("defg"));
    QCOMPARE(fromFile->images().size(), 2); // loaded once, not appended again

    // saved over its own file: the images are read from the old file before it is replaced
    std::unique_ptr<ScadaComponentData> again(ComponentFileProcessor::loadFileData(f));
    QVERIFY(again);
    // The "2" is a separate literal so the \x01 escape stops there; written together, "\x012"
    // would read as a single hex escape.
    again->setName(QStringLiteral("Lazy\x01" "2")); // a control character XML cannot carry
    // The save must drop the control character, giving "Lazy2", and still carry both images, which
    // are read from the very file it replaces.
    QVERIFY(ComponentFileProcessor::saveFileData(again.get(), path, false));
    QVERIFY(xmllintAccepts(path));
    std::unique_ptr<ScadaComponentData> saved(ComponentFileProcessor::loadFileData(readFile(path), true));
    QVERIFY(saved);
    QCOMPARE(saved->name(), QStringLiteral("Lazy2"));
    QCOMPARE(saved->images().size(), 2);
    QCOMPARE(*saved->images().at(0)->data, QByteArray("abc"));
}

void TestComponentFile::badInput()
{
    // Malformed XML and empty data both give a null result.
    QVERIFY(!ComponentFileProcessor::loadFileData(QByteArray("not <xml"), true));
    QVERIFY(!ComponentFileProcessor::loadFileData(QByteArray(), false));
    // A file that cannot be opened gives null as well.
    QFile missing(QStringLiteral("/nonexistent/dir/x.comx"));
    QVERIFY(!ComponentFileProcessor::loadFileData(missing));
    // Nesting too deep for the DOM's recursion is refused before it.
    QVERIFY(!ComponentFileProcessor::loadFileData(
        "<Component>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</Component>",
        true));

    // any root name is read; missing or non-numeric sizes read 0
    std::unique_ptr<ScadaComponentData> c(ComponentFileProcessor::loadFileData(
        "<Other><Name>N</Name><DefaultWidth>wide</DefaultWidth></Other>", true));
    // The root element's name is not checked, DefaultWidth "wide" reads as 0 and the absent
    // DefaultHeight as 0.
    QVERIFY(c);
    QCOMPARE(c->name(), QStringLiteral("N"));
    QCOMPARE(c->defaultSize(), QSize(0, 0));
    QVERIFY(c->images().isEmpty());
}

// Only a trailing lowercase ".comx" on the file name becomes ".thm"; otherwise ".thm" is appended,
// and folder names are never touched.
void TestComponentFile::thumbPath_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("thumb");
    QTest::newRow("plain") << "/p/valves/gate.comx" << "/p/valves/gate.thm";
    QTest::newRow("folder named .comx keeps its name") << "/p/x.comx/gate.comx" << "/p/x.comx/gate.thm";
    QTest::newRow("no extension") << "/p/gate" << "/p/gate.thm";
    QTest::newRow("case-sensitive") << "/p/gate.COMX" << "/p/gate.COMX.thm";
}

void TestComponentFile::thumbPath()
{
    QFETCH(QString, component);
    QFETCH(QString, thumb);
    QCOMPARE(ScadaComponentData::thumbPathForFile(component), thumb);
}

void TestComponentFile::thumbnailFromFirstImage()
{
    QTemporaryDir dir;
    // A folder named like a component file checks that only the file's own suffix is replaced.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("valves.comx")));
    const QString path = dir.filePath(QStringLiteral("valves.comx/gate.comx"));
    ScadaComponentData c;
    c.setName(QStringLiteral("Gate"));
    // The expected 32 by 16 is half of the first image's 64 by 32, a size the second image's 8 by
    // 8 could not give.
    c.setImages({image(pngBytes(64, 32, Qt::blue), QStringLiteral("png"), 0),
                 image(pngBytes(8, 8, Qt::green), QStringLiteral("png"), 1)});
    QVERIFY(ComponentFileProcessor::saveFileData(&c, path, false));

    QFile f(path);
    const QPixmap pix = ScadaComponentData::getThumbForFile(f);
    QCOMPARE(pix.size(), QSize(32, 16));
    const QString thm = dir.filePath(QStringLiteral("valves.comx/gate.thm"));
    QVERIFY(QFile::exists(thm));
    // The stored thumbnail is checked as PNG by its header alone, without Qt's decoder.
    QCOMPARE(pngHeaderSize(readFile(thm)), QSize(32, 16));

    // a second call reads the stored thumbnail
    QFile f2(path);
    QCOMPARE(ScadaComponentData::getThumbForFile(f2).size(), QSize(32, 16));
}

void TestComponentFile::thumbnailWithoutImages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.comx"));
    ScadaComponentData c;
    c.setName(QStringLiteral("Bare"));
    c.setImages({});
    QVERIFY(ComponentFileProcessor::saveFileData(&c, path, false));

    QFile f(path);
    QVERIFY(ScadaComponentData::getThumbForFile(f).isNull());
    const QString thm = dir.filePath(QStringLiteral("bare.thm"));
    QVERIFY(QFile::exists(thm));
    // An empty thumbnail file is the stored result for a component without images.
    QCOMPARE(QFileInfo(thm).size(), qint64(0));
    QFile f2(path);
    QVERIFY(ScadaComponentData::getThumbForFile(f2).isNull()); // not rebuilt
}

void TestComponentFile::unwritablePath()
{
    ScadaComponentData c;
    c.setImages({});
    // ignoreMessage makes this exact debug line expected: the test fails if it is not printed.
    QTest::ignoreMessage(QtDebugMsg, "dosya acilamadi");
    QVERIFY(!ComponentFileProcessor::saveFileData(&c, QStringLiteral("/nonexistent/dir/x.comx"), false));
}

void TestComponentFile::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.comx"));
    const QByteArray old("<Component><Name>Old</Name></Component>\n");
    QVERIFY(writeFile(path, old));

    ScadaComponentData c;
    c.setName(QStringLiteral("Big"));
    c.setImages({image(QByteArray(256 * 1024, 'x'), QStringLiteral("png"), 0)});
    {
        // Held only inside this block: at 16 KiB, far below the 256 KiB image, the save must fail
        // and print a line starting with "dosya yazilamadi".
        FileSizeLimit limit(16 * 1024);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^dosya yazilamadi")));
        QVERIFY(!ComponentFileProcessor::saveFileData(&c, path, false));
    }
    // The earlier bytes are intact and no other file is left in the folder beside old.comx.
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.comx")});
}

QTEST_MAIN(TestComponentFile)
#include "tst_componentfile.moc"
