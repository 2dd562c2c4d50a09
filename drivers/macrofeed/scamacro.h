#ifndef SCAMACRO_H
#define SCAMACRO_H

#include <QByteArray>
#include <QDateTime>
#include <QObject>

#include <functional>

struct pEtiketMacroItem_t;

// One parsed operand of a macro instruction.
struct pMacroOp_t
{
    char16_t kind = 0; // '$' tag, 'i'/'o' own tag, 'v' register, 0 number
    double value = 0;
};

// Runs the bracket macro program of one macro tag: assignments over tags,
// registers and numbers, conditional relative jumps and "[E]". The program
// text is interpreted as it stands on every run. Everything a run reads from
// or writes to tags goes through the item's tag value bus.
class ScaMacro : public QObject
{
public:
    static constexpr int RegisterCount = 200;
    // Instructions one run may execute before it is ended as by "[E]": a
    // backward jump must never hold the driver's only thread.
    static constexpr int InstructionBudget = 10000;

    explicit ScaMacro(pEtiketMacroItem_t *item, QObject *parent = nullptr);

    void execute_macro();

    bool hasProgram() const { return !m_program.isEmpty(); }
    double registerValue(int n) const;

    // The clock of the time and schedule operators (local time); tests set it.
    static void setClock(std::function<QDateTime()> clock);

    // Schedule word evaluation: 0 while active, else minutes until the window
    // starts (2147483647 when there is none).
    static qint64 execute_alarmscheduler(quint32 word);

private:
    int macro_run_instruction();
    int assignment(const char *p);
    int conditional(const char *p, bool inverse);
    int moveBy(const char *from, qint64 n);
    const char *macro_walk_pc(const char *from, qint64 n);
    const char *macro_get_operand(pMacroOp_t *op, const char *text) const;
    const char *skipSpaces(const char *p) const;
    double macro_get_value_operand(const pMacroOp_t &op) const;
    void macro_set_value_operand(const pMacroOp_t &op, double value);
    double macro_get_etiket_statics(qint64 a, qint64 code) const;
    double readTag(qint64 id) const;

    pEtiketMacroItem_t *m_item;
    QByteArray m_program;
    const char *m_start = nullptr;
    const char *m_end = nullptr;
    const char *m_pos = nullptr;
    qint64 m_index = 0;
    double m_registers[RegisterCount] = {};
    bool m_budgetTraced = false;
};

#endif
