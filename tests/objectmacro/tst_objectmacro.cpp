// The object macro language on a real component object and the station's
// real connection: tag values arrive as server states, the clock is injected.
#include "comm.h"
#include "coreapp.h"
#include "datacontainers.h"
#include "projectsettings.h"
#include "scadaobject.h"
#include "scamacro.h"
#include "stationwindowrecorder.h"
#include "tagstates.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace station;
using testsupport::StationWindowRecorder;

namespace {

// Tag ids that initTestCase gives states: NanTag holds NaN, TenthTag 50.0 and FiveTag 3.0.
// Programs read them as "$7", "$100" and "$5".
enum : int { NanTag = 7, TenthTag = 100, FiveTag = 5 };

// 2026-12-14 10:20:30 UTC
const qint64 Now = 1797244830;

} // namespace

// Each test builds its objects through object() on one shared CoreApp whose connection already
// holds the three tag states.
class TstObjectMacro : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests; every later test depends on the environment and tag states it
    // sets up.
    void initTestCase();
    void cleanupTestCase();
    void language_data();
    void language();
    void syntaxErrorKeepsEarlierAssignments_data();
    void syntaxErrorKeepsEarlierAssignments();
    void registersCarryOverPasses();
    void unboundObjectFollowsMacro();
    void labelSlotShowsTagComputation();
    void tagDestinationWritesNothing();
    void endlessJumpEndsWithinBudget();
    void textWithoutEndNeverRuns();
    void oversizedMacroRefused();

private:
    // A fresh object whose macro is `text`; its slots are unbound unless set.
    ScadaObject *object(const QString &text, const std::function<void(ScadaObjectLoadData_t &)> &setup = {});

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<StationWindowRecorder> m_window;
    std::unique_ptr<CoreApp> m_core;
    QList<ScadaObjectLoadData_t *> m_records;
    QList<ScadaObject *> m_objects;
};

void TstObjectMacro::initTestCase()
{
    // HOME and XDG_CONFIG_HOME point at a temporary directory before CoreApp exists, so anything
    // it reads or writes under the home lands there. Setting them after construction would be too
    // late.
    m_home.reset(new QTemporaryDir);
    qputenv("HOME", QFile::encodeName(m_home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path() + "/.config"));
    m_window.reset(new StationWindowRecorder);
    // CoreApp is given the recorder as its window, so no real station window is needed.
    m_core.reset(new CoreApp(m_window.get()));
    // The states are delivered once through the real connection; every test reads the same values.
    testsupport::deliverTagStates(*m_core->commer(),
                                  {testsupport::doubleState(NanTag, std::nan("")),
                                   testsupport::doubleState(TenthTag, 50.0), testsupport::doubleState(FiveTag, 3.0)});
}

// Objects are deleted first, then each record's rootData and the record itself, and CoreApp last.
// No object then outlives the connection object() handed it, and no record is freed while an
// object built from it still exists.
void TstObjectMacro::cleanupTestCase()
{
    qDeleteAll(m_objects);
    m_objects.clear();
    for (ScadaObjectLoadData_t *r : qAsConst(m_records))
        delete r->rootData;
    qDeleteAll(m_records);
    m_core.reset();
}

// Builds a 40x40 record holding the macro text and lets setup adjust it before ScadaObject is
// constructed. Construction is where the macro is taken: oversizedMacroRefused expects the refusal
// logged during this call. The fixed clock is installed only afterwards, before any run.
ScadaObject *TstObjectMacro::object(const QString &text, const std::function<void(ScadaObjectLoadData_t &)> &setup)
{
    auto *record = new ScadaObjectLoadData_t;
    record->rootData = new RootScadaData;
    record->rootData->w = 40;
    record->rootData->h = 40;
    record->macro = text;
    if (setup)
        setup(*record);
    m_records << record;
    // Both the record and the object are kept in lists so cleanupTestCase can free them.
    auto *o = new ScadaObject(nullptr, record, ITEM_SCADAOBJECT);
    o->setCommInterface(m_core->commer());
    o->macro()->setClock([] { return Now; });
    m_objects << o;
    return o;
}

// Each row: a program, the bank value it leaves ("v1", "o1", ...) and the
// value expected there. Inputs i1 = 0 and i2 = 4 are set before the run.
void TstObjectMacro::language_data()
{
    // Besides the usual operators, the language uses b for at least, k for at most, e for equal, n
    // for unequal and ? for a selector (20 clock, 21 year, 24 hour). "where" is a bank letter
    // followed by an index.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("where");
    QTest::addColumn<double>("expected");

    // Division by zero is expected to use 1 as the divisor, so 7 / 0 gives 7.
    QTest::newRow("divide by 0 divides by 1") << "[v1 = 7 / 0][E]" << "v1" << 7.0;
    QTest::newRow("remainder keeps the sign of x") << "[v1 = -7 % 2][E]" << "v1" << -1.0;
    QTest::newRow("remainder by 0") << "[v1 = 7 % 0][E]" << "v1" << 0.0;
    QTest::newRow("and truncates") << "[v1 = 6.9 & 3][E]" << "v1" << 2.0;
    QTest::newRow("or") << "[v1 = 5 | 2][E]" << "v1" << 7.0;
    QTest::newRow("xor") << "[v1 = 6 ^ 3][E]" << "v1" << 5.0;
    QTest::newRow("less: true") << "[v1 = 2 < 3][E]" << "v1" << 1.0;
    QTest::newRow("less: false") << "[v1 = 3 < 3][E]" << "v1" << 0.0;
    QTest::newRow("greater") << "[v1 = 4 > 3][E]" << "v1" << 1.0;
    QTest::newRow("at least: equal") << "[v1 = 3 b 3][E]" << "v1" << 1.0;
    QTest::newRow("at least: below") << "[v1 = 2 b 3][E]" << "v1" << 0.0;
    QTest::newRow("at most: equal") << "[v1 = 3 k 3][E]" << "v1" << 1.0;
    QTest::newRow("at most: above") << "[v1 = 4 k 3][E]" << "v1" << 0.0;
    // The NaN from tag 7 compares unequal to itself, so e gives 0 and n gives 1.
    QTest::newRow("equal with NaN") << "[v1 = $7 e $7][E]" << "v1" << 0.0;
    QTest::newRow("unequal with NaN") << "[v1 = $7 n $7][E]" << "v1" << 1.0;
    QTest::newRow("year of 0, UTC") << "[v1 = 0 ? 21][E]" << "v1" << 1970.0;
    // 86399 is the last second of day 0, so the UTC hour is 23.
    QTest::newRow("hour of 86399, UTC") << "[v1 = 86399 ? 24][E]" << "v1" << 23.0;
    QTest::newRow("selector 20: the clock") << "[v1 = 0 ? 20][E]" << "v1" << double(Now);
    QTest::newRow("clock's hour") << "[v1 = 0 ? 20][v2 = v1 ? 24][E]" << "v2" << 10.0;
    QTest::newRow("selector 27") << "[v1 = 0 ? 27][E]" << "v1" << 0.0;
    // IF jumps by its second operand when the condition is 0 and otherwise goes on. With i1 = 0 it
    // jumps 2 to [E], so o1 keeps 9.
    QTest::newRow("IF skips on 0") << "[o1 = 9 + 0][IF, i1, 2][o1 = 0 + 0][E]" << "o1" << 9.0;
    QTest::newRow("IF goes on otherwise") << "[o1 = 9 + 0][IF, i2, 2][o1 = 0 + 0][E]" << "o1" << 0.0;
    // Trace: v1 = 1, v2 = 1, so the run goes on to [IF, 0, -3], which jumps back to the start. v1
    // = 2 follows the same path. At v1 = 3, v2 = 0 and the jump of 2 lands on [E].
    QTest::newRow("IF backwards") << "[v1 = v1 + 1][v2 = v1 < 3][IF, v2, 2][IF, 0, -3][E]" << "v1" << 3.0;
    QTest::newRow("negative literal after minus") << "[v1 = 5 + 0][v0 = v1 - -2][E]" << "v0" << 7.0;
    QTest::newRow("NI is a comment") << "[NI, 0, 5][v1 = 1 + 0][E]" << "v1" << 1.0;
    QTest::newRow("text between instructions") << "[v1 = 1 + 0] set it [v1 = v1 + 1]\n[E]" << "v1" << 2.0;
    QTest::newRow("tag read") << "[v1 = $5 * 2][E]" << "v1" << 6.0;
    QTest::newRow("tag out of the table") << "[v1 = $64000 + 1][E]" << "v1" << 1.0;
    QTest::newRow("write value") << "[s0 = 3 + 0][w0 = s0 * 100][E]" << "w0" << 300.0;
    // The literal is too large for the integer cast, so the remainder is expected to be 0.
    QTest::newRow("huge remainder casts to 0") << "[v1 = 99999999999999999999 % 7][E]" << "v1" << 0.0;
    QTest::newRow("NaN and: 0") << "[v1 = $7 & 1][E]" << "v1" << 0.0;
    // An out-of-range index (-1, 50, 99, 18) is expected to ignore the write and read as 0, so
    // each of these rows leaves 0 + 1.
    QTest::newRow("negative register reads 0") << "[v1 = 5 + 0][v-1 = 3 + 0][v2 = v-1 + 1][E]" << "v2" << 1.0;
    QTest::newRow("register 50 reads 0") << "[v50 = 3 + 0][v2 = v50 + 1][E]" << "v2" << 1.0;
    QTest::newRow("output 99 reads 0") << "[o99 = 3 + 0][v2 = o99 + 1][E]" << "v2" << 1.0;
    QTest::newRow("input 18 reads 0") << "[i18 = 3 + 0][v2 = i18 + 1][E]" << "v2" << 1.0;
    // A jump of NaN or 0 ends the run before v1 = 2 is reached.
    QTest::newRow("IF with NaN jump ends the run") << "[v1 = 1 + 0][IF, 0, $7][v1 = 2 + 0][E]" << "v1" << 1.0;
    QTest::newRow("IF 0 ends the run") << "[v1 = 1 + 0][IF, 0, 0][v1 = 2 + 0][E]" << "v1" << 1.0;
    QTest::newRow("number with two dots") << "[v1 = 1.5.7 + 0][E]" << "v1" << 1.5;
    // A 23-character operand is still read; the 24-character one in the syntax rows is an error.
    QTest::newRow("23-character operand") << "[v1 = -0000000000000000000012 + 0][E]" << "v1" << -12.0;
    QTest::newRow("leading blank lines") << "\r\n  [v1 = 4 + 0][E]" << "v1" << 4.0;
    QTest::newRow("any E instruction ends") << "[v1 = 4 + 0][END][v1 = 5 + 0][E]" << "v1" << 4.0;
}

// i1 and i2 are set after construction and before the run. A "v" location is read through
// registerValue; every other letter is read through macroBank.
void TstObjectMacro::language()
{
    QFETCH(QString, program);
    QFETCH(QString, where);
    QFETCH(double, expected);
    ScadaObject *o = object(program);
    *o->macroBank('i', 1) = 0;
    *o->macroBank('i', 2) = 4;
    o->macro()->execute_macro();
    // Parses the index after the letter, so "o1" gives 1 and "v0" gives 0.
    const int index = where.mid(1).toInt();
    const double actual = where.at(0) == QLatin1Char('v') ? o->macro()->registerValue(index)
                                                          : *o->macroBank(char(where.at(0).toLatin1()), index);
    QCOMPARE(actual, expected);
}

// In each row an error stops the run. v1 keeps what earlier instructions assigned: 1, or 0 when
// the error comes before any instruction.
void TstObjectMacro::syntaxErrorKeepsEarlierAssignments_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<double>("v1");

    QTest::newRow("letter before the first bracket") << "x[v1 = 1 + 0][E]" << 0.0;
    QTest::newRow("tilde") << "[v1 = 1 + 0][i1 = 5 ~ 2][v1 = 2 + 0][E]" << 1.0;
    QTest::newRow("copy without operator") << "[v1 = 1 + 0][v0 = v1][v1 = 2 + 0][E]" << 1.0;
    QTest::newRow("no equals sign") << "[v1 = 1 + 0][v0 + 1][v1 = 2 + 0][E]" << 1.0;
    QTest::newRow("I without F") << "[v1 = 1 + 0][IN, 0, 1][v1 = 2 + 0][E]" << 1.0;
    QTest::newRow("IF without comma") << "[v1 = 1 + 0][IF 0, 1][v1 = 2 + 0][E]" << 1.0;
    QTest::newRow("40-digit operand")
        << "[v1 = 1 + 0][v1 = 1234567890123456789012345678901234567890 + 0][v1 = 2 + 0][E]" << 1.0;
    QTest::newRow("24-character operand") << "[v1 = 1 + 0][v1 = -00000000000000000000012 + 0][v1 = 2 + 0][E]"
                                          << 1.0;
}

void TstObjectMacro::syntaxErrorKeepsEarlierAssignments()
{
    QFETCH(QString, program);
    QFETCH(double, v1);
    ScadaObject *o = object(program);
    testsupport::LogCapture log;
    o->macro()->execute_macro();
    QCOMPARE(o->macro()->registerValue(1), v1);
    // Exactly one error line must be logged per run; the instructions after the error never
    // execute.
    QCOMPARE(log.count(QStringLiteral("ERRORO r<0 ")), 1);
}

// Registers survive between updates. v0 counts 1, 2, 3, 4, and o1 = v0 % 3 gives 1, 2, 0, 1, which
// the image slot shows.
void TstObjectMacro::registersCarryOverPasses()
{
    ScadaObject *o = object(QStringLiteral("[v0 = v0 + 1][o1 = v0 % 3][E]"));
    QList<double> shown;
    for (int pass = 0; pass < 4; ++pass) {
        o->scadaobj_update();
        shown << o->outputValue(ScadaObject::ImageSlot);
    }
    QCOMPARE(shown, (QList<double>{1, 2, 0, 1}));
}

void TstObjectMacro::unboundObjectFollowsMacro()
{
    // No component is loaded here: the macro's image index is what the
    // object would show.
    ScadaObject *o = object(QStringLiteral("[o1 = 2 + 0][o9 = 16711680 + 0][E]"));
    o->scadaobj_update();
    QCOMPARE(o->outputValue(ScadaObject::ImageSlot), 2.0);
    // The macro also fills output slot 9 from o9.
    QCOMPARE(o->outputValue(9), 16711680.0);
    // The next pass keeps what the macro set in unbound slots.
    o->scadaobj_update();
    QCOMPARE(o->outputValue(ScadaObject::ImageSlot), 2.0);
}

// Tag 100 holds 50. The label slot's input shows the raw tag, and its output shows o2 = 50 * 0.1 =
// 5.
void TstObjectMacro::labelSlotShowsTagComputation()
{
    ScadaObject *o = object(QStringLiteral("[o2 = $100 * 0.1][E]"),
                            [](ScadaObjectLoadData_t &r) { r.tagID_label = TenthTag; });
    o->scadaobj_update();
    QCOMPARE(o->inputValue(ScadaObject::LabelSlot), 50.0);
    QCOMPARE(o->outputValue(ScadaObject::LabelSlot), 5.0);
}

void TstObjectMacro::tagDestinationWritesNothing()
{
    Comm *comm = m_core->commer();
    // Snapshots the raw bytes of tag 5's table entry. After the run, a "$5" destination must have
    // left every byte as it was.
    const QByteArray before(reinterpret_cast<const char *>(comm->tagEntry(FiveTag)), sizeof(pEtiketItem_t));
    ScadaObject *o = object(QStringLiteral("[$5 = 1 + 0][E]"));
    o->macro()->execute_macro();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(comm->tagEntry(FiveTag)), sizeof(pEtiketItem_t)), before);
}

void TstObjectMacro::endlessJumpEndsWithinBudget()
{
    ScadaObject *o = object(QStringLiteral("[v0 = v0 + 1][IF, 0, -1][E]"));
    // Until setWalkBudget is called, the budget is the project default. Lowering it to 100 makes
    // the cap reachable in this test.
    QCOMPARE(o->macro()->walkBudget(), ProjectSettings::DefaultMacroWalkBudget);
    o->macro()->setWalkBudget(100);
    testsupport::LogCapture log;
    o->scadaobj_update();
    o->scadaobj_update();
    // Two walks a round: the 101st walk, after the 51st addition, ends each run.
    QCOMPARE(o->macro()->registerValue(0), 102.0);
    // Two capped runs still produce the message only once.
    QCOMPARE(log.countContaining(QStringLiteral("Object macro ended after 100 steps")), 1);
}

void TstObjectMacro::textWithoutEndNeverRuns()
{
    // Without [E] the text is not accepted as a program. hasProgram stays false, and an update
    // changes neither outputs nor registers.
    ScadaObject *o = object(QStringLiteral("[v1 = 1 + 0][v2 = 2 + 0][o1 = 3 + 0]"));
    QVERIFY(!o->macro()->hasProgram());
    o->scadaobj_update();
    QCOMPARE(o->outputValue(ScadaObject::ImageSlot), 0.0);
    QCOMPARE(o->macro()->registerValue(1), 0.0);
}

void TstObjectMacro::oversizedMacroRefused()
{
    QString text = QStringLiteral("[v1 = 1 + 0]");
    // The padding alone is MaxProgramLength characters, so the whole text is over the limit. It is
    // refused and logged while object() constructs it.
    text += QString(ScaMacro::MaxProgramLength, QLatin1Char(' ')) + QStringLiteral("[E]");
    testsupport::LogCapture log;
    ScadaObject *o = object(text);
    QVERIFY(!o->macro()->hasProgram());
    QCOMPARE(log.countContaining(QStringLiteral("Object macro refused")), 1);
    o->scadaobj_update();
    QCOMPARE(o->macro()->registerValue(1), 0.0);
    // At the limit it still runs.
    text = QStringLiteral("[v1 = 1 + 0]");
    // 12 characters of "[v1 = 1 + 0]", plus MaxProgramLength - 15 spaces, plus 3 of "[E]" make
    // exactly MaxProgramLength.
    text += QString(ScaMacro::MaxProgramLength - text.size() - 3, QLatin1Char(' ')) + QStringLiteral("[E]");
    ScadaObject *fits = object(text);
    fits->macro()->execute_macro();
    QCOMPARE(fits->macro()->registerValue(1), 1.0);
}

QTEST_MAIN(TstObjectMacro)
#include "tst_objectmacro.moc"
