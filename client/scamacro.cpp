/*
 * Interprets an object's bracket program in place over its text. execute_macro resets the run
 * position and calls macro_run_instruction until it returns 0 or less. Each call parses one
 * bracketed instruction at m_pc with macro_get_operand, evaluates it through
 * macro_get_value_operand and macro_set_value_operand, then moves m_pc with macro_walk_pc.
 * Operands are literals, the macro's registers, the object's banks reached through bankSlot, or
 * tag values read from the object's Comm. Walk and repeat counters cap each run, and registers
 * keep their values because only the position state is reset.
 */
#include "scamacro.h"

#include "comm.h"
#include "datacontainers.h"
#include "projectsettings.h"
#include "scadaobject.h"
#include "tagidcheck.h"

#include <QDateTime>
#include <QDebug>
#include <QVariant>


namespace station {

namespace {

inline bool isDigitOrDot(char c)
{
    return c == '.' || (c >= '0' && c <= '9');
}

// Blanks of any of these kinds are skipped only before an instruction's opening bracket; inside an
// instruction only spaces are skipped.
bool isBlank(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

const char *skipSpaces(const char *p, const char *end)
{
    while (p < end && *p == ' ')
        ++p;
    return p;
}

// A statement whose first character is one of these is parsed as an assignment "dest = a op b".
bool isPrefix(char c)
{
    return c == '$' || c == 'i' || c == 'o' || c == 's' || c == 'v' || c == 'w';
}

// The value of a run of digits and dots as strtod reads it: up to the second
// dot, 0 without digits. Not strtod itself: it follows the locale's decimal
// separator.
double numberValue(const char *p, int n)
{
    // Examples: "12.5" gives 12.5, "1.2.3" stops at the second dot and gives 1.2, and "." gives 0.
    // scale stays 0 in the whole part and afterwards holds the place value of the next fraction
    // digit.
    double whole = 0;
    double scale = 0;
    bool digits = false;
    for (int k = 0; k < n; ++k) {
        const char c = p[k];
        if (c == '.') {
            if (scale != 0)
                break;
            scale = 1;
            continue;
        }
        digits = true;
        if (scale == 0) {
            whole = whole * 10 + (c - '0');
        } else {
            scale /= 10;
            whole += (c - '0') * scale;
        }
    }
    return digits ? whole : 0;
}

// Any negative index is out of range, -0.5 as well as -1.
int operandIndex(double value)
{
    // toIndex truncates toward zero, so without this check -0.5 would become 0 and address slot 0;
    // 2.7 gives index 2.
    return value < 0 ? -1 : ScaMacro::toIndex(value);
}

} // namespace

bool isnumber(int ch)
{
    // The range check comes first so that -1 or values above 127 never reach the char conversion.
    return ch >= 0 && ch <= 127 && isDigitOrDot(char(ch));
}

// Delegates with an empty text when there is no object or no load data, which leaves the macro
// without a program.
ScaMacro::ScaMacro(ScadaObject *object)
    : ScaMacro(object && object->bLoadData() ? object->bLoadData()->macro : QString(), object)
{
}

ScaMacro::ScaMacro(const QString &macro, ScadaObject *object)
    : m_object(object)
    , m_walkBudget(ProjectSettings::instance()->macroWalkBudget())
    , m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    // Without "[E]" m_program stays empty, hasProgram() is false and execute_macro returns at
    // once.
    if (!macro.contains(QLatin1String("[E]")))
        return;
    const QString text = macro.trimmed();
    const QByteArray bytes = text.toLocal8Bit().left(text.size());
    if (bytes.size() > MaxProgramLength) {
        qWarning().noquote() << QStringLiteral("Object macro refused: %1 bytes, at most %2")
                                    .arg(bytes.size())
                                    .arg(MaxProgramLength);
        return;
    }
    // m_start and m_end point into m_program's buffer, so m_program must not change afterwards or
    // the walk pointers would dangle.
    m_program = bytes;
    m_start = m_program.constData();
    m_end = m_start + m_program.size();
}

ScaMacro::~ScaMacro() = default;

double ScaMacro::registerValue(int n) const
{
    return n >= 0 && n < RegisterCount ? m_registers[size_t(n)] : 0;
}

void ScaMacro::execute_macro()
{
    // A text of eight bytes or fewer never runs, so a bare "[E]" does nothing.
    if (m_program.size() <= 8)
        return;
    // Only the position and counters are reset; m_registers and m_budgetLogged carry over between
    // runs.
    m_pc = m_start;
    m_instructionIndex = 0;
    m_repeatCount = 0;
    m_lastInstructionIndex = -1;
    m_walks = 0;
    int r;
    do {
        r = macro_run_instruction();
    } while (r > 0);
    if (r < 0)
        qDebug() << "ERRORO r<0 ";
}

int ScaMacro::macro_run_instruction()
{
    const char *p = m_pc;
    while (p < m_end && isBlank(*p))
        ++p;
    if (p >= m_end || *p != '[')
        return -1;
    p = skipSpaces(p + 1, m_end);
    if (p >= m_end)
        return 0;
    const char first = *p;
    int walk = 1;
    if (isPrefix(first)) {
        pMacroOp_t dest, a, b;
        p = macro_get_operand(&dest, p);
        if (!p)
            return -2;
        p = skipSpaces(p, m_end);
        if (p >= m_end || *p != '=')
            return -3;
        p = macro_get_operand(&a, p + 1);
        if (!p)
            return -4;
        p = skipSpaces(p, m_end);
        if (p >= m_end)
            return -5;
        // The operator is the single character that follows a; b is parsed from just past it.
        const char op = *p;
        p = macro_get_operand(&b, p + 1);
        if (!p)
            return -6;
        p = skipSpaces(p, m_end);
        double result = 0;
        // The operator is checked before any operand is read, so a bad operator returns -7 without
        // reading any tag.
        switch (op) {
        case '+':
        case '-':
        case '*':
        case '/':
        case '%':
        case '&':
        case '|':
        case '^':
        case '<':
        case '>':
        case 'b':
        case 'k':
        case 'e':
        case 'n':
        case '?':
            break;
        default:
            return -7;
        }
        const double x = macro_get_value_operand(&a);
        const double y = macro_get_value_operand(&b);
        // Modulo and the bitwise operators work on 64-bit integers; toInteger makes NaN and
        // out-of-range values 0, so 7.9 % 3 becomes 7 % 3 = 1.
        const bool integral = op == '%' || op == '&' || op == '|' || op == '^';
        const qint64 lx = integral ? toInteger(x) : 0;
        const qint64 ly = integral ? toInteger(y) : 0;
        switch (op) {
        case '+': result = x + y; break;
        case '-': result = x - y; break;
        case '*': result = x * y; break;
        // A zero divisor is replaced by 1, so 7 / 0 gives 7. The comparisons give 1 or 0; 'b' is
        // >= and 'k' is <=.
        case '/': result = x / (y == 0 ? 1 : y); break;
        // -1 as divisor gives 0 anyway and keeps the smallest integer from overflowing
        case '%': result = (ly == 0 || ly == -1) ? 0 : double(lx % ly); break;
        case '&': result = double(lx & ly); break;
        case '|': result = double(lx | ly); break;
        case '^': result = double(lx ^ ly); break;
        case '<': result = x < y; break;
        case '>': result = x > y; break;
        case 'b': result = x >= y; break;
        case 'k': result = x <= y; break;
        case 'e': result = x == y; break;
        case 'n': result = x != y; break;
        case '?': result = macro_get_etiket_statics(x, y); break;
        }
        // A literal or '$' destination is ignored by macro_set_value_operand, so such an
        // assignment only computes.
        macro_set_value_operand(&dest, result);
    } else if (first == 'E') {
        return 0;
    } else if (first == 'I') {
        // Expects "IF, c, n": when c is 0, n instructions are walked instead of 1. An n of 0 ends
        // the run, and a negative n goes back, with -1 reaching the previous instruction.
        ++p;
        if (p >= m_end || *p != 'F')
            return -8;
        p = skipSpaces(p + 1, m_end);
        if (p >= m_end || *p != ',')
            return -9;
        pMacroOp_t c, n;
        p = macro_get_operand(&c, p + 1);
        if (!p)
            return -10;
        p = skipSpaces(p, m_end);
        if (p >= m_end || *p != ',')
            return -11;
        p = macro_get_operand(&n, p + 1);
        if (!p)
            return -12;
        // NaN counts as not 0
        walk = macro_get_value_operand(&c) != 0 ? 1 : toIndex(macro_get_value_operand(&n));
    }
    // A walk that fails, whether at the end of the text, at the budget or with n 0, ends the run
    // with 0 rather than an error code.
    return macro_walk_pc(p, walk) ? 1 : 0;
}

const char *ScaMacro::macro_walk_pc(const char *from, int n)
{
    // The budget is checked first and counts every walk, including the last one. Its warning
    // appears only once for the object's lifetime because m_budgetLogged is never reset.
    if (++m_walks > m_walkBudget) {
        if (!m_budgetLogged) {
            m_budgetLogged = true;
            qWarning().noquote() << QStringLiteral("Object macro ended after %1 steps (object %2)")
                                        .arg(m_walkBudget)
                                        .arg(m_object && m_object->bLoadData() ? m_object->bLoadData()->uid : 0);
        }
        return nullptr;
    }
    // More than 1000 consecutive walks starting from the same instruction index also end the run.
    if (m_instructionIndex == m_lastInstructionIndex) {
        if (++m_repeatCount > 1000)
            return nullptr;
    } else {
        m_lastInstructionIndex = m_instructionIndex;
        m_repeatCount = 0;
    }
    if (n == 0 || !from)
        return nullptr;
    const char *p = from;
    // Forward: counting from the end of the parsed instruction, the n-th '[' is the target, so n 1
    // is the next instruction.
    if (n > 0) {
        int found = 0;
        for (; p < m_end; ++p)
            if (*p == '[' && ++found == n)
                break;
        if (p >= m_end)
            return nullptr;
    } else {
        // The first bracket met backwards is this instruction's own.
        const qint64 wanted = -qint64(n) + 1;
        // Example: n -1 wants the second bracket met backwards, which starts the previous
        // instruction; qint64 keeps -n from overflowing when n is the smallest int.
        qint64 found = 0;
        for (p = qMin(p, m_end - 1); p >= m_start; --p)
            if (*p == '[' && ++found == wanted)
                break;
        if (p < m_start)
            return nullptr;
    }
    m_pc = p;
    // m_instructionIndex is relative to the run's first instruction and is used only by the repeat
    // guard.
    m_instructionIndex += n;
    return p;
}

const char *ScaMacro::macro_get_operand(pMacroOp_t *op, const char *p)
{
    p = skipSpaces(p, m_end);
    // Kind 0 marks a literal. Number text without digits gives the value 0 rather than a failure.
    op->kind = 0;
    if (p < m_end && isPrefix(*p))
        op->kind = *p++;
    const char *number = p;
    bool negative = false;
    if (p < m_end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char *digits = p;
    while (p < m_end && isDigitOrDot(*p))
        ++p;
    // The limit counts the sign and the digits but not the prefix character.
    if (p - number > MaxOperandText)
        return nullptr;
    const double value = numberValue(digits, int(p - digits));
    op->value = negative ? -value : value;
    return p;
}

double *ScaMacro::bankSlot(char kind, int index)
{
    // Registers live in this object and need no ScadaObject; every other kind goes to the object's
    // macroBank, bounded by SlotCount (18).
    if (kind == 'v')
        return index >= 0 && index < RegisterCount ? &m_registers[size_t(index)] : nullptr;
    if (!m_object || index < 0 || index >= SlotCount)
        return nullptr;
    return m_object->macroBank(kind, index);
}

double ScaMacro::macro_get_value_operand(const pMacroOp_t *op)
{
    if (op->kind == 0)
        return op->value;
    const int index = operandIndex(op->value);
    if (op->kind == '$') {
        Comm *comm = m_object ? m_object->commInterface() : nullptr;
        // A tag read needs a Comm and a valid tag id, otherwise it gives 0; tags are only read
        // here, never written.
        if (!comm || !TagIdCheck::isValidTagId(index))
            return 0;
        QVariant value;
        comm->bus_read_etiket_value(&value, ulong(index));
        return value.toDouble();
    }
    const double *slot = bankSlot(op->kind, index);
    return slot ? *slot : 0;
}

void ScaMacro::macro_set_value_operand(const pMacroOp_t *op, double value)
{
    // Literals and tags are not writable, and a write to an out-of-range slot is dropped silently.
    if (op->kind == 0 || op->kind == '$')
        return;
    if (double *slot = bankSlot(op->kind, operandIndex(op->value)))
        *slot = value;
}

double ScaMacro::macro_get_etiket_statics(double time, double selector) const
{
    // Example: with time 86400, selector 23 gives 2 (1970-01-02 UTC) and selector 24 gives 0.
    const int sel = toIndex(selector);
    if (sel == 20)
        return double(m_clock());
    if (sel < 21 || sel > 26)
        return 0;
    // The time is truncated to whole seconds and read as UTC; NaN and overflowing times become 0,
    // the epoch.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(toInteger(time), Qt::UTC);
    if (!t.isValid())
        return 0;
    switch (sel) {
    case 21: return t.date().year();
    case 22: return t.date().month();
    case 23: return t.date().day();
    case 24: return t.time().hour();
    case 25: return t.time().minute();
    default: return t.time().second();
    }
}

} // namespace station
