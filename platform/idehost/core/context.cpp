/*
 * Keeps an ordered list of ids with no duplicates or invalid ids; add appends, prepend puts in
 * front, and both ignore an id already present.
 */
#include "context.h"

namespace Core {

void Context::add(Id id)
{
    if (id.isValid() && !m_ids.contains(id))
        m_ids.append(id);
}

void Context::add(const Context &other)
{
    for (Id id : other)
        add(id);
}

void Context::prepend(Id id)
{
    if (id.isValid() && !m_ids.contains(id))
        m_ids.prepend(id);
}

} // namespace Core
