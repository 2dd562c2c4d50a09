/*
 * Builds a wizard entry: a file wizard with no id, flags or features.
 */
#include "iwizard.h"

namespace Core {

IWizard::IWizard(QObject *parent)
    : QObject(parent)
{
}

} // namespace Core
