#ifndef STATION_SCAMACRO_H
#define STATION_SCAMACRO_H

#include <QByteArray>
#include <QObject>

#include <array>
#include <functional>

namespace station {

class ScadaObject;

// One operand of an instruction: a prefix character ('$', 'i', 'o', 's',
// 'v', 'w') with an index, or kind 0 with a literal value.
struct pMacroOp_t
{
    char kind = 0;
    double value = 0;
};

// The bracket macro language of one component object. The program runs on
// every refresh and before every write: it reads the object's value banks and
// any tag of the station's table and sets the object's banks and its own
// registers; it never writes a tag. Registers keep their values between runs.
class ScaMacro : public QObject
{
    Q_OBJECT
public:
    static constexpr int RegisterCount = 50;
    static constexpr int SlotCount = 18;
    // Longer macros are refused when the object is made.
    static constexpr int MaxProgramLength = 65535;
    // Longest number text of one operand, sign included.
    static constexpr int MaxOperandText = 23;
    // Walks one run may take before it ends as at "[E]": a program that
    // jumps back for ever would otherwise stop the page.
    static constexpr int DefaultWalkBudget = 10000;

    // Takes the object's macro text: a program only when it holds "[E]".
    explicit ScaMacro(ScadaObject *object);
    // A program of this text over the object's banks; without an object only
    // registers and literals have values.
    ScaMacro(const QString &text, ScadaObject *object);
    ~ScaMacro() override;

    void execute_macro();
    // 1 to go on, 0 at the end, negative on a syntax error.
    int macro_run_instruction();
    // Moves n instructions from `from`; null ends the run.
    const char *macro_walk_pc(const char *from, int n);
    // Parses an operand at p; the position after it, or null when its
    // number text is too long.
    const char *macro_get_operand(pMacroOp_t *op, const char *p);
    double macro_get_value_operand(const pMacroOp_t *op);
    void macro_set_value_operand(const pMacroOp_t *op, double value);
    // Date and time parts of t (seconds since the epoch, UTC) by selector:
    // 20 now, 21 year, 22 month, 23 day, 24 hour, 25 minute, 26 second; 0
    // for any other selector.
    double macro_get_etiket_statics(double time, double selector) const;

    bool hasProgram() const { return !m_program.isEmpty(); }
    double registerValue(int n) const;
    // Seconds since the epoch for selector 20; the wall clock by default.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void setWalkBudget(int walks) { m_walkBudget = walks; }
    int walkBudget() const { return m_walkBudget; }

    // Casts that give 0 for NaN, infinities and values out of range.
    static qint64 toInteger(double value)
    {
        // 2^63 itself is out of range; anything below converts exactly.
        constexpr double limit = 9223372036854775808.0;
        return value < limit && value >= -limit ? qint64(value) : 0; // false for NaN
    }
    static int toIndex(double value)
    {
        return value < 2147483648.0 && value > -2147483649.0 ? int(value) : 0; // false for NaN
    }

private:
    double *bankSlot(char kind, int index);

    ScadaObject *m_object; // not owned
    QByteArray m_program;
    const char *m_pc = nullptr;
    const char *m_start = nullptr;
    const char *m_end = nullptr;
    int m_instructionIndex = 0;
    int m_repeatCount = 0;
    int m_lastInstructionIndex = -1;
    int m_walks = 0;
    int m_walkBudget = DefaultWalkBudget;
    bool m_budgetLogged = false;
    std::array<double, RegisterCount> m_registers{};
    std::function<qint64()> m_clock;
};

// True for '.' and '0'..'9'.
bool isnumber(int ch);

} // namespace station

#endif
