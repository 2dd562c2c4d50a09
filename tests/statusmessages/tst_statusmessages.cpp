/*
 * Checks the generated message classes by the bytes of their bodies, their text form and how they
 * read back. Each test fills a message through its setters, then compares the body from bodyOf
 * with hand-written little-endian hex, compares the toString text, and parses the result with
 * received to see that every field comes back. TestMessage's body is 30 bytes of single values
 * followed by eight arrays in a fixed order, each with a two-byte count. Frames built with
 * frameWithBody feed broken bodies to the parsing constructor. The last test checks that any
 * setter called after a body was built changes the next body.
 */
#include "messagetestsupport.h"
#include "testsupport.h"

#include "user/depodurumumessage.h"
#include "user/geneldurummessage.h"
#include "user/msgid.h"
#include "user/testmessage.h"

#include <QtTest>

#include <memory>

using namespace kavo::mRti;
using namespace kavo::mRti::user;

namespace {

using testsupport::bodyOf;
using testsupport::frameWithBody;
using testsupport::received;

// The 30 bytes of the single values of a default test message, before the arrays.
const char *DefaultSingles = "00 0000 00000000 0000000000000000 00000000 0000000000000000 00 0000";
// Eight two-byte zero counts, one per array in body order from byte to string; with the 30 single
// bytes a default body is 46 bytes long.
const char *EmptyArrays = "0000 0000 0000 0000 0000 0000 0000 0000";

} // namespace

// QtTest runs each private slot as a test function, and each _data slot supplies the rows for the
// slot of the same name.
class TestStatusMessages : public QObject
{
    Q_OBJECT

private slots:
    void defaultTestMessage();
    void arraysOnTheWire_data();
    void arraysOnTheWire();
    void fullRoundTrip();
    void countSetterKeepsOrReplaces();
    void copyOwnsItsArrays();
    void malformedArrayCount_data();
    void malformedArrayCount();
    void genelDurumBody();
    void changedAfterSendingSendsNewBody();
};

// A fresh message has zeroed single values and empty arrays, and its text shows each empty array
// as {}.
void TestStatusMessages::defaultTestMessage()
{
    TestMessage m;
    QCOMPARE(m.getMsgId(), int(TEST_MESSAGE));
    QCOMPARE(m.getName(), std::string("TestMessage"));
    const QByteArray body = bodyOf(m);
    QCOMPARE(body.size(), 46);
    QCOMPARE_HEX(body, testsupport::fromHex((QByteArray(DefaultSingles) + EmptyArrays).constData()));
    QCOMPARE(QString::fromStdString(m.toString()),
             QStringLiteral("ByteParam: 0, ShortParam: 0, IntParam: 0, LongParam: 0, FloatParam: 0, "
                            "DoubleParam: 0, BooleanParam: 0, StringParam: , ByteArrayParam: {}, "
                            "ShortArrayParam: {}, IntArrayParam: {}, LongArrayParam: {}, "
                            "FloatArrayParam: {}, DoubleArrayParam: {}, BooleanArrayParam: {}, "
                            "StringArrayParam: {}"));
}

// One array filled at a time: its bytes in the body at its place, and its text.
void TestStatusMessages::arraysOnTheWire_data()
{
    // The slot picks which case of the setter switch runs and which of the eight count positions
    // gets the wire bytes.
    QTest::addColumn<int>("slot"); // 0..7 in body order
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("text");

    // Each array is a little-endian two-byte count followed by its elements; char(-1) goes out as
    // FF.
    QTest::newRow("byte") << 0 << testsupport::fromHex("0200 FF 7F") << "ByteArrayParam: {-1,127}";
    // 300 is 0x012C, so its low byte 2C comes first; -1 is FFFF.
    QTest::newRow("short") << 1 << testsupport::fromHex("0200 2C01 FFFF") << "ShortArrayParam: {300,-1}";
    QTest::newRow("int") << 2 << testsupport::fromHex("0300 01000000 02000000 03000000")
                         << "IntArrayParam: {1,2,3}";
    QTest::newRow("long") << 3 << testsupport::fromHex("0100 FFFFFFFFFFFFFFFF") << "LongArrayParam: {-1}";
    // 1.5f is 0x3FC00000 and 1/3 as a float is 0x3EAAAAAB, both stored low byte first; the text
    // shows six significant digits, so 0.333333.
    QTest::newRow("float") << 4 << testsupport::fromHex("0200 0000C03F ABAAAA3E")
                           << "FloatArrayParam: {1.5,0.333333}";
    QTest::newRow("double") << 5 << testsupport::fromHex("0100 000000000000F03F")
                            << "DoubleArrayParam: {1}";
    QTest::newRow("boolean") << 6 << testsupport::fromHex("0300 01 00 01") << "BooleanArrayParam: {1,0,1}";
    // Each string element carries its own two-byte length, so "a" is 0100 61 and "bc" is 0200
    // 6263.
    QTest::newRow("string") << 7 << testsupport::fromHex("0200 0100 61 0200 6263")
                            << "StringArrayParam: {a,bc}";
}

void TestStatusMessages::arraysOnTheWire()
{
    QFETCH(int, slot);
    QFETCH(QByteArray, wire);
    QFETCH(QString, text);

    TestMessage m;
    // The count is set before any element because an element setter only accepts indexes below the
    // current count.
    switch (slot) {
    case 0:
        m.setByteArrayParamCount(2);
        m.setByteArrayParam(0, char(-1));
        m.setByteArrayParam(1, 127);
        break;
    case 1:
        m.setShortArrayParamCount(2);
        m.setShortArrayParam(0, 300);
        m.setShortArrayParam(1, -1);
        break;
    case 2:
        m.setIntArrayParamCount(3);
        for (int i = 0; i < 3; ++i)
            m.setIntArrayParam(i, i + 1);
        break;
    case 3:
        m.setLongArrayParamCount(1);
        m.setLongArrayParam(0, -1);
        break;
    case 4:
        m.setFloatArrayParamCount(2);
        m.setFloatArrayParam(0, 1.5f);
        m.setFloatArrayParam(1, 1.0f / 3.0f);
        break;
    case 5:
        m.setDoubleArrayParamCount(1);
        m.setDoubleArrayParam(0, 1.0);
        break;
    case 6:
        m.setBooleanArrayParamCount(3);
        m.setBooleanArrayParam(0, true);
        m.setBooleanArrayParam(1, false);
        m.setBooleanArrayParam(2, true);
        break;
    case 7:
        m.setStringArrayParamCount(2);
        m.setStringArrayParam(0, "a");
        m.setStringArrayParam(1, "bc");
        break;
    }

    // the other seven arrays stay at their empty count
    QByteArray expected = testsupport::fromHex(DefaultSingles);
    // Each of the eight array positions contributes either the row's wire bytes or an empty count
    // of 0000.
    for (int i = 0; i < 8; ++i)
        expected += (i == slot) ? wire : testsupport::fromHex("0000");
    QCOMPARE_HEX(bodyOf(m), expected);
    // The leading ", " makes the match start at a field name, and the full text is printed if it
    // fails.
    QVERIFY2(QString::fromStdString(m.toString()).contains(", " + text), m.toString().c_str());

    // and a receiver reads the same message back
    const TestMessage back = received<TestMessage>(m);
    QVERIFY(!back.isMalformed());
    // Comparing the whole text compares every field of the read-back message in one step.
    QCOMPARE(back.toString(), m.toString());
}

void TestStatusMessages::fullRoundTrip()
{
    TestMessage m;
    m.setByteParam(char(-5));
    m.setShortParam(-300);
    m.setIntParam(123456789);
    // -9000000000 does not fit in 32 bits, so it shows that all eight bytes of the long travel.
    m.setLongParam(-9000000000LL);
    // 2.5 and -0.125 are exact in binary, which is why exact comparison of the read-back values
    // holds.
    m.setFloatParam(2.5f);
    m.setDoubleParam(-0.125);
    m.setBooleanParam(true);
    m.setStringParam("\xC3\xA7" "abuk"); // bytes travel as they are
    m.setIntArrayParamCount(2);
    m.setIntArrayParam(0, -7);
    m.setIntArrayParam(1, 8);
    m.setStringArrayParamCount(1);
    // An empty element still goes out as a zero length and must come back as an empty string.
    m.setStringArrayParam(0, "");

    const TestMessage b = received<TestMessage>(m);
    QCOMPARE(b.getMsgId(), int(TEST_MESSAGE));
    QCOMPARE(b.getByteParam(), char(-5));
    QCOMPARE(b.getShortParam(), short(-300));
    QCOMPARE(b.getIntParam(), 123456789);
    QCOMPARE(b.getLongParam(), -9000000000LL);
    QCOMPARE(b.getFloatParam(), 2.5f);
    QCOMPARE(b.getDoubleParam(), -0.125);
    QCOMPARE(b.getBooleanParam(), true);
    QCOMPARE(b.getStringParam(), std::string("\xC3\xA7" "abuk"));
    QCOMPARE(b.getIntArrayParamCount(), short(2));
    QCOMPARE(b.getIntArrayParam(1), 8);
    QCOMPARE(b.getStringArrayParamCount(), short(1));
    QCOMPARE(b.getStringArrayParam(0), std::string());
    // An array that was never sized reads back with count 0.
    QCOMPARE(b.getByteArrayParamCount(), short(0));
    // Only the single values are compared as text; the string and array text is left out of this
    // prefix.
    QVERIFY(QString::fromStdString(b.toString()).startsWith(
        "ByteParam: -5, ShortParam: -300, IntParam: 123456789, LongParam: -9000000000, "
        "FloatParam: 2.5, DoubleParam: -0.125, BooleanParam: 1, "));
}

void TestStatusMessages::countSetterKeepsOrReplaces()
{
    TestMessage m;
    m.setIntArrayParamCount(3);
    m.setIntArrayParam(2, 42);
    // Setting the count it already has leaves the elements in place, so index 2 still holds 42.
    m.setIntArrayParamCount(3); // same count: elements kept
    QCOMPARE(m.getIntArrayParam(2), 42);

    m.setIntArrayParamCount(1);
    QCOMPARE(m.getIntArrayParamCount(), short(1));

    // out of range and negative counts never touch memory outside the array
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("assert\\( index >= 0 && index < count \\)"));
    // After shrinking to one element index 1 is out of range; ignoreMessage also fails the test if
    // the assert message is not logged.
    m.setIntArrayParam(1, 5);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("assert\\( index >= 0 && index < count \\)"));
    // An out-of-range read returns 0 instead of reading past the array.
    QCOMPARE(m.getIntArrayParam(-1), 0);
    // A negative count leaves the array empty, with count 0.
    m.setIntArrayParamCount(-4);
    QCOMPARE(m.getIntArrayParamCount(), short(0));
    // The int array's count sits after the 30 single bytes and the byte and short counts, two
    // bytes each, so it starts at offset 34.
    QCOMPARE_HEX(bodyOf(m).mid(30 + 2 + 2, 2), testsupport::fromHex("0000"));
}

// Both the copy constructor and assignment must copy the elements, since the source is changed and
// then destroyed before the copies are read.
void TestStatusMessages::copyOwnsItsArrays()
{
    auto source = std::make_unique<TestMessage>();
    source->setIntArrayParamCount(3);
    source->setStringArrayParamCount(1);
    for (int i = 0; i < 3; ++i)
        source->setIntArrayParam(i, 10 + i);
    source->setStringArrayParam(0, "kept");

    TestMessage copy(*source);
    TestMessage assigned;
    assigned = *source;
    source->setIntArrayParam(0, 99); // the source changes, the copies do not
    // Destroying the source frees its arrays, so the copies below read only storage of their own.
    source.reset();

    for (const TestMessage *m : {&copy, &assigned}) {
        QCOMPARE(m->getIntArrayParamCount(), short(3));
        QCOMPARE(m->getIntArrayParam(0), 10);
        QCOMPARE(m->getIntArrayParam(2), 12);
        QCOMPARE(m->getStringArrayParam(0), std::string("kept"));
    }
}

void TestStatusMessages::malformedArrayCount_data()
{
    QTest::addColumn<QByteArray>("arrays");
    QTest::addColumn<short>("intCount");

    // byte array 1 element, then a short array claiming more than the body holds
    QTest::newRow("short count past body")
        << testsupport::fromHex("0100 07 FF7F 01000000") << short(0);
    // a string element whose count runs past the body
    QTest::newRow("string element past body")
        << testsupport::fromHex("0100 07 0000 0100 05000000 0000 0000 0000 0000 0100 1000 6162")
        << short(1);
}

void TestStatusMessages::malformedArrayCount()
{
    QFETCH(QByteArray, arrays);
    QFETCH(short, intCount);

    // The parser must log a debug message beginning with "Malformed", or the test fails.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Malformed"));
    const TestMessage m(frameWithBody(TEST_MESSAGE, testsupport::fromHex(DefaultSingles) + arrays));
    QVERIFY(m.isMalformed());
    // Arrays parsed before the failure keep their values, while the string array, which the parser
    // reaches last, stays empty in both rows.
    QCOMPARE(m.getByteArrayParamCount(), short(1));
    QCOMPARE(m.getByteArrayParam(0), char(7));
    QCOMPARE(m.getIntArrayParamCount(), intCount);
    QCOMPARE(m.getStringArrayParamCount(), short(0));
}

// GenelDurum's body is ten one-byte fields and VuranKitlID as a two-byte short, 12 bytes in all.
void TestStatusMessages::genelDurumBody()
{
    GenelDurumMessage m;
    QCOMPARE(m.getMsgId(), int(GENEL_DURUM_MESSAGE));
    m.setZoneID(1);
    m.setKonumX(char(-2));
    m.setKonumY(3);
    m.setAktifSilahTipi(4);
    m.setAktifMermiSayisi(5);
    m.setPilDurumu(6);
    m.setNabizDurumu(7);
    m.setSaglikDurumu(8);
    m.setVuranKitTipi(9);
    m.setVuranKitlID(300);
    m.setVurulanPanelID(11);
    // KonumX -2 is FE, and VuranKitlID 300 is 2C01, low byte first.
    QCOMPARE_HEX(bodyOf(m), testsupport::fromHex("01 FE 03 04 05 06 07 08 09 2C01 0B"));
    QCOMPARE(m.toString(),
             std::string("ZoneID: 1, KonumX: -2, KonumY: 3, AktifSilahTipi: 4, AktifMermiSayisi: 5, "
                         "PilDurumu: 6, NabizDurumu: 7, SaglikDurumu: 8, VuranKitTipi: 9, "
                         "VuranKitlID: 300, VurulanPanelID: 11"));
    const GenelDurumMessage b = received<GenelDurumMessage>(m);
    QCOMPARE(b.getVuranKitlID(), short(300));
    QCOMPARE(b.getKonumX(), char(-2));
    QCOMPARE(b.toString(), m.toString());
}

// Once a body has been built, any setter called afterwards must cause the next body to carry the
// new value.
void TestStatusMessages::changedAfterSendingSendsNewBody()
{
    DepoDurumuMessage d;
    QCOMPARE(d.getMsgId(), int(DEPO_DURUM_MESSAGE));
    d.setDepoID(3);
    // 70000 is 0x00011170, written as four bytes with the low byte first.
    d.setSeviye(70000);
    QCOMPARE_HEX(bodyOf(d), testsupport::fromHex("0300 70110100"));
    d.setSeviye(-1); // after the first "send"
    QCOMPARE_HEX(bodyOf(d), testsupport::fromHex("0300 FFFFFFFF"));
    const DepoDurumuMessage back = received<DepoDurumuMessage>(d);
    QCOMPARE(back.toString(), std::string("DepoID: 3, Seviye: -1"));

    GenelDurumMessage g;
    QCOMPARE(bodyOf(g).size(), 12);
    g.setVurulanPanelID(5);
    // VurulanPanelID is the last of the 12 bytes, at index 11.
    QCOMPARE(bodyOf(g).at(11), char(5));

    TestMessage t;
    t.setStringArrayParamCount(1);
    // The result is thrown away; the call only builds a body before the element setter runs.
    bodyOf(t);
    t.setStringArrayParam(0, "x"); // an element setter alone marks the frame stale
    // The last five bytes are the string array count 0100, the element length 0100 and "x" as 78.
    QCOMPARE_HEX(bodyOf(t).right(5), testsupport::fromHex("0100 0100 78"));
}

// These tests need no GUI, so they run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestStatusMessages)
#include "tst_statusmessages.moc"
