/*
 * Marks the record as initialised; later calls change nothing.
 */
#include "blockloaddata.h"

void BlockLoadData_t::init()
{
    if (!m_init)
        m_init = true;
}
