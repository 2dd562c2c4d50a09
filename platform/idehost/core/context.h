/*
 * Declares an ordered, duplicate-free list of ids; order matters, since Command takes the first
 * matching id as the innermost.
 */
#ifndef CORE_CONTEXT_H
#define CORE_CONTEXT_H

#include <QList>

#include "id.h"

namespace Core {

// The ids an action or a widget is active in.
class Context
{
public:
    Context() = default;
    // The constructors go through add(), so an invalid id gives an empty context and Context(a, a)
    // holds a once.
    explicit Context(Id c1) { add(c1); }
    Context(Id c1, Id c2) { add(c1); add(c2); }

    void add(Id id);
    void add(const Context &other);
    void prepend(Id id);
    bool contains(Id id) const { return m_ids.contains(id); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    int size() const { return m_ids.size(); }
    Id at(int i) const { return m_ids.at(i); }
    int indexOf(Id id) const { return m_ids.indexOf(id); }
    QList<Id>::const_iterator begin() const { return m_ids.begin(); }
    QList<Id>::const_iterator end() const { return m_ids.end(); }
    // Order counts in equality, so [A, B] and [B, A] differ.
    bool operator==(const Context &other) const { return m_ids == other.m_ids; }

private:
    QList<Id> m_ids;
};

} // namespace Core

#endif
