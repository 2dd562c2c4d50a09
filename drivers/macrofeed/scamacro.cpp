/*
 * Interprets the macro text of one tag: on each call of execute_macro, bracketed instructions run
 * from the top until [E], an error, a jump off the program or the instruction budget. An
 * instruction is an assignment d=a op b or a conditional jump IF or NI. Operands are plain numbers
 * or a kind letter with a number: $ names a tag id read and written through the item's bus, i0 and
 * o0 the item's own tag, and v a local register. Jumps count '[' characters, and registers keep
 * their values from one run to the next.
 */
#include "scamacro.h"

#include "macroetiketitem.h"
#include "printout.h"
#include "tagidcheck.h"
#include "tagvaluebus/comm.h"

#include <QDebug>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// One clock is shared by every interpreter; setClock replaces it, and the schedules and code 20
// read it.
std::function<QDateTime()> &macroClock()
{
    static std::function<QDateTime()> c = [] { return QDateTime::currentDateTime(); };
    return c;
}

// x toward zero as a signed 64-bit integer: NaN gives 0, larger values clamp.
qint64 trunc64(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (x <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(x);
}

bool isOperandKind(char c)
{
    return c == '$' || c == 'i' || c == 'o' || c == 'v';
}

constexpr qint64 NoWindow = 2147483647;

} // namespace

ScaMacro::ScaMacro(pEtiketMacroItem_t *item, QObject *parent) : QObject(parent), m_item(item)
{
    // Text without "[E]" leaves the program empty, so that macro never runs.
    if (item && item->EtiketMacro.contains(QLatin1String("[E]")))
        m_program = item->EtiketMacro.trimmed().toLocal8Bit();
    m_start = m_program.constData();
    m_end = m_start + m_program.size();
}

void ScaMacro::setClock(std::function<QDateTime()> c)
{
    // An empty function restores the current local time.
    macroClock() = c ? std::move(c) : [] { return QDateTime::currentDateTime(); };
}

double ScaMacro::registerValue(int n) const
{
    return n >= 0 && n < RegisterCount ? m_registers[n] : 0.0;
}

void ScaMacro::execute_macro()
{
    // Programs of 8 octets or fewer never run.
    if (m_program.size() <= 8)
        return;
    m_pos = m_start;
    m_index = 0;
    for (int executed = 0;; ++executed) {
        // The budget note is printed once per interpreter; later overruns end silently.
        if (executed == InstructionBudget) {
            if (!m_budgetTraced) {
                m_budgetTraced = true;
                printOut(QStringLiteral("Macro of tag %1 ended after %2 instructions")
                             .arg(m_item ? m_item->EtiketId : 0)
                             .arg(InstructionBudget));
            }
            return;
        }
        if (macro_run_instruction() != 1)
            return;
    }
}

const char *ScaMacro::skipSpaces(const char *p) const
{
    while (p < m_end && *p == ' ')
        ++p;
    return p;
}

int ScaMacro::macro_run_instruction()
{
    const char *p = m_pos;
    // Only newlines, CRs and spaces separate instructions.
    while (p < m_end && (*p == '\n' || *p == '\r' || *p == ' '))
        ++p;
    if (p >= m_end)
        return 0;
    if (*p != '[')
        return -1; // also tabs and other control characters
    p = skipSpaces(p + 1);
    // A '[' at the end of the text ends the run.
    if (p >= m_end)
        return moveBy(p, 1);
    switch (*p) {
    case 'E':
        return 0;
    case 'I':
        // Any other letter after I, or after N, ends the run with an error.
        return p + 1 < m_end && p[1] == 'F' ? conditional(p + 2, false) : -1;
    case 'N':
        return p + 1 < m_end && p[1] == 'I' ? conditional(p + 2, true) : -1;
    default:
        if (isOperandKind(*p))
            return assignment(p);
        return moveBy(p, 1); // not an instruction: skipped
    }
}

int ScaMacro::assignment(const char *p)
{
    pMacroOp_t d, a, b;
    // Example "[v0 = v0 + 1]": d is v0, a is v0, the operator is '+' and b is 1, so register 0
    // grows by one on each run. An empty operand reads as 0.
    p = skipSpaces(macro_get_operand(&d, p));
    if (p >= m_end || *p != '=')
        return -1;
    p = skipSpaces(macro_get_operand(&a, p + 1));
    if (p >= m_end)
        return -1;
    // The character after a is the operator; one that is not in the list below ends the run with
    // -1.
    const char op = *p;
    p = skipSpaces(macro_get_operand(&b, p + 1));

    const double x = macro_get_value_operand(a);
    const double y = macro_get_value_operand(b);
    double r;
    switch (op) {
    case '+': r = x + y; break;
    case '-': r = x - y; break;
    case '*': r = x * y; break;
    // Division by zero leaves the left operand, so 5/0 gives 5.
    case '/': r = y == 0 ? x : x / y; break;
    case '%': {
        const qint64 tb = trunc64(y);
        // The remainder works on truncated integers, so 7.9 % 3 gives 1. Divisors 0 and -1 give 0,
        // which also avoids the overflow of the minimum value modulo -1.
        r = tb == 0 || tb == -1 ? 0.0 : double(trunc64(x) % tb);
        break;
    }
    case '&': r = double(trunc64(x) & trunc64(y)); break;
    case '|': r = double(trunc64(x) | trunc64(y)); break;
    case '^': r = double(trunc64(x) ^ trunc64(y)); break;
    // Comparisons yield 1 or 0; b is >=, k is <=, e is == and n is !=.
    case '<': r = x < y; break;
    case '>': r = x > y; break;
    case 'b': r = x >= y; break;
    case 'k': r = x <= y; break;
    case 'e': r = x == y; break;
    case 'n': r = x != y; break;
    case '?': r = macro_get_etiket_statics(trunc64(x), trunc64(y)); break;
    default:
        return -1;
    }
    // A destination that is a number or i names no place, so the result is dropped and the run
    // goes on.
    macro_set_value_operand(d, r);
    return moveBy(p, 1);
}

int ScaMacro::conditional(const char *p, bool inverse)
{
    pMacroOp_t cond, target;
    p = skipSpaces(p);
    if (p >= m_end || *p != ',')
        return -1;
    p = skipSpaces(macro_get_operand(&cond, p + 1));
    if (p >= m_end || *p != ',')
        return -1;
    p = skipSpaces(macro_get_operand(&target, p + 1));

    const double c = macro_get_value_operand(cond);
    // IF jumps when the condition is 0 and NI when it is not. Example: [IF,v0,2] with v0 at 0
    // skips the next instruction; with v0 at 5 it goes on to the next one.
    const bool jump = inverse ? !(c == 0) : c == 0; // NaN counts as "not 0"
    if (!jump)
        return moveBy(p, 1);
    // The target is clamped to the 32-bit range, and a target of 0 ends the run.
    const qint64 n = qBound<qint64>(std::numeric_limits<qint32>::min(),
                                    trunc64(macro_get_value_operand(target)),
                                    std::numeric_limits<qint32>::max());
    return moveBy(p, n);
}

int ScaMacro::moveBy(const char *from, qint64 n)
{
    const char *target = macro_walk_pc(from, n);
    if (!target)
        return 0; // off either end of the program, or no move: the run ends
    m_pos = target;
    return 1;
}

const char *ScaMacro::macro_walk_pc(const char *from, qint64 n)
{
    // The forward search starts past the current instruction's '[', so the first '[' found is the
    // next instruction: n 1 moves to it, and n 2 skips one.
    if (n >= 1) {
        qint64 seen = 0;
        for (const char *p = from; p < m_end; ++p) {
            if (*p == '[' && ++seen == n) {
                m_index += n;
                return p;
            }
        }
        return nullptr;
    }
    if (n <= -1) {
        const qint64 wanted = -n + 1; // the first '[' met backward is our own
        qint64 seen = 0;
        // For n -1 the search looks for the second '[' backward and lands on the previous
        // instruction; running past the start returns null and ends the run.
        for (const char *p = from < m_end ? from : m_end - 1; p >= m_start; --p) {
            if (*p == '[' && ++seen == wanted) {
                m_index += n;
                return p;
            }
        }
    }
    return nullptr;
}

const char *ScaMacro::macro_get_operand(pMacroOp_t *op, const char *p) const
{
    p = skipSpaces(p);
    op->kind = 0;
    // The kind letter is optional; without one the operand is a plain number.
    if (p < m_end && isOperandKind(*p))
        op->kind = char16_t(*p++);
    char text[24];
    int n = 0;
    // One sign, digits and at most one dot are collected, up to 23 characters. "$-3.5" gives kind
    // $ and -3.5, and a lone "-" or "." reads as 0.
    if (p < m_end && (*p == '+' || *p == '-'))
        text[n++] = *p++;
    bool dot = false;
    while (p < m_end && n < 23) {
        if (*p >= '0' && *p <= '9') {
            text[n++] = *p++;
        } else if (*p == '.' && !dot) {
            dot = true;
            text[n++] = *p++;
        } else {
            break;
        }
    }
    const char *digits = text;
    // from_chars does not accept a leading '+', so it is skipped.
    if (n > 0 && text[0] == '+')
        ++digits;
    double value = 0;
    if (std::from_chars(digits, text + n, value).ec != std::errc())
        value = 0;
    op->value = value;
    return p;
}

double ScaMacro::readTag(qint64 id) const
{
    if (!m_item || !m_item->bus || !TagIdCheck::isValidTagId(id))
        return 0;
    QVariant v;
    m_item->bus->bus_read_etiket_value(&v, id);
    // A bool result is taken as no value and reads as 0.
    if (v.userType() == QMetaType::Bool)
        return 0; // no value there
    return v.toDouble();
}

double ScaMacro::macro_get_value_operand(const pMacroOp_t &op) const
{
    switch (op.kind) {
    case '$':
        return readTag(trunc64(op.value));
    case 'i':
    case 'o':
        // Only index 0 refers to the item's own tag; i1 or o7 read 0.
        return trunc64(op.value) == 0 && m_item ? readTag(m_item->EtiketId) : 0.0;
    case 'v': {
        const qint64 n = trunc64(op.value);
        return n >= 0 && n < RegisterCount ? m_registers[n] : 0.0;
    }
    default:
        return op.value;
    }
}

void ScaMacro::macro_set_value_operand(const pMacroOp_t &op, double value)
{
    switch (op.kind) {
    case '$': {
        const qint64 id = trunc64(op.value);
        if (!m_item || !m_item->bus || !TagIdCheck::isValidTagId(id))
            return;
        // An id the bus already holds is updated; any other id is written.
        if (m_item->bus->find_etiket_with_id(nullptr, id) >= 0)
            m_item->bus->bus_update_etiket_value(QVariant(value), id);
        else
            m_item->bus->bus_write_etiket_value(QVariant(value), id);
        return;
    }
    case 'o':
        // Writing o with an index other than 0, or writing i at all, does nothing.
        if (trunc64(op.value) == 0 && m_item && m_item->bus)
            m_item->bus->bus_update_etiket_value(QVariant(value), m_item->EtiketId);
        return;
    case 'v': {
        const qint64 n = trunc64(op.value);
        if (n >= 0 && n < RegisterCount)
            m_registers[n] = value;
        return;
    }
    default:
        return; // numbers and the input operand name no place
    }
}

double ScaMacro::macro_get_etiket_statics(qint64 a, qint64 code) const
{
    // Code 20 gives the clock's seconds since the epoch as an unsigned 32-bit count.
    if (code == 20)
        return double(quint32(macroClock()().toSecsSinceEpoch()));
    if (code >= 21 && code <= 26) {
        // Codes 21 to 26 take a as unsigned 32-bit seconds and give the year, month, day, hour,
        // minute and second in local time.
        const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(quint32(a)), Qt::LocalTime);
        switch (code) {
        case 21: return t.date().year();
        case 22: return t.date().month();
        case 23: return t.date().day();
        case 24: return t.time().hour();
        case 25: return t.time().minute();
        default: return t.time().second();
        }
    }
    // the tag's value as a schedule word, evaluated whatever the code asks for
    const quint32 word = quint32(trunc64(readTag(a)));
    const qint64 schedule = execute_alarmscheduler(word);
    switch (code) {
    case 10:
        // Code 10 gives 1 while the schedule window is open and 0 otherwise; code 11 gives the
        // scheduler's result itself.
        return schedule == 0 ? 1 : 0;
    case 11:
        return double(schedule);
    case 0:
    case 1:
    case 2:
    case 3:
        return m_item && m_item->bus ? double(m_item->bus->bus_read_etiket_statics(a, code)) : 0.0;
    default:
        return 0;
    }
}

qint64 ScaMacro::execute_alarmscheduler(quint32 word)
{
    const QDateTime now = macroClock()();
    // The low two bits choose the mode: 1 is weekly and 2 a date range; 0 and 3 give NoWindow.
    switch (word & 3) {
    case 1: {
        // Weekly word: days in bits 2 to 9, start hour in bits 10 to 14 and start minute in bits
        // 15 to 20, end hour in bits 21 to 25 and end minute in bits 26 to 31; results are in
        // minutes. Example: only Monday set, start 8:00 and end 17:00. On Monday at 7:30 the
        // result is 480 - 450 = 30, and at 12:00 it is 0.
        const qint64 start = ((word >> 10) & 0x1F) * 60 + ((word >> 15) & 0x3F);
        const qint64 end = ((word >> 21) & 0x1F) * 60 + ((word >> 26) & 0x3F);
        const qint64 minute = now.time().hour() * 60 + now.time().minute();
        const int day = now.date().dayOfWeek() - 1; // Monday 0
        const quint32 days = (word >> 2) & 0xFF;   // bit i: day index i, 7 = next Monday
        if (days & (1u << day)) {
            if (minute < start)
                return start - minute;
            if (minute <= end)
                return 0;
            // after today's window: until the next day's start
            for (int i = day + 1; i <= 7; ++i) {
                if (days & (1u << i))
                    return (i - day) * 1440 + start - minute;
            }
            return NoWindow;
        }
        qint64 r = NoWindow;
        for (int i = day + 1;; ++i) {
            r += 1440;
            if (i >= 8 || (days & (1u << i)))
                return r + start - minute;
        }
    }
    case 2: {
        // Date word: the first day, month and year offset sit in bits 2 to 6, 7 to 10 and 11 to
        // 16, and the last ones in bits 17 to 21, 22 to 25 and 26 to 31; years count from 2000.
        const QDate first(2000 + int((word >> 11) & 0x3F), int((word >> 7) & 0x0F), int((word >> 2) & 0x1F));
        const QDate last(2000 + int((word >> 26) & 0x3F), int((word >> 22) & 0x0F), int((word >> 17) & 0x1F));
        qDebug() << "CurTime is:" << now;
        if (!first.isValid() || !last.isValid())
            return NoWindow;
        const qint64 from = QDateTime(first, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
        const qint64 to = QDateTime(last, QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
        const qint64 at = now.toSecsSinceEpoch();
        if (from <= at && at <= to)
            return 0;
        if (at < from) {
            // Before the range the result is whole minutes to its start, but at least 1, so 30
            // seconds before gives 1 rather than the 0 that means inside.
            const qint64 q = (from - at) / 60;
            return q ? q : 1;
        }
        return NoWindow; // the range is over
    }
    default:
        return NoWindow;
    }
}
