#ifndef MSTDLIB_H
#define MSTDLIB_H

// Small conversions shared by the drivers and the operator station.

#include <QString>

#include <cstdint>

typedef std::uint8_t u8_t;
typedef std::uint16_t u16_t;
// The command and event slots' 8-byte fields were declared with this type, so it
// stays 64 bits wide; the 32-bit helpers below use only its low 32 bits.
typedef unsigned long u32_t;
static_assert(sizeof(u32_t) == 8, "u32_t is the platform's 64-bit unsigned long");

bool stdlib_try_to_float(const QString &text, float *value);
bool stdlib_try_to_int(const QString &text, int *value);

// Copies at most capacity - 1 Latin-1 bytes and a terminating zero; a capacity
// of 0 or less writes nothing. Returns 1.
int mstring_to_char_copy(char *destination, const QString &text, int capacity);
int mchar_to_string_copy(QString *text, const char *source);
// Replaces the twelve Turkish letters by their ASCII base letters; returns how many.
int mstring_to_turkish(QString *text);

// True when the text holds three dots: the only test made.
bool mipaddr_is_valid(const QString &text);
u32_t mipsddr_to_u32(const QString &text);
int mu32_to_ipsddr(QString *text, u32_t address);

// Bit fields of a 16-bit word; the count is clamped to 16 and the index to 15.
void msetbits_u16(u16_t *word, int index, int count, int value);
u16_t mgetbits_u16(u16_t word, int index, int count);

int SwapU16(int value);
u32_t SwapU32(u32_t value);
float SwapFloat(float value);
void swap_buffer(u8_t *destination, const u8_t *source, u8_t count);
void mDelayMS(u32_t ms);

#endif
