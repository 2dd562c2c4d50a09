/*
 * Registers the resource bundle, then installs the multi-page XLSX writer on the engine.
 */
#include "reportdeskresources.h"

#include <QtGlobal>

static void initQrc()
{
    Q_INIT_RESOURCE(reportdesk);
}

namespace reportdesk {

void initResources()
{
    initQrc();
    ReportEngine::setXlsxWriter(&ReportEngine::writeXlsxPagesToFile);
}

} // namespace reportdesk
