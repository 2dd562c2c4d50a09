#ifndef EXPORTFILENAME_H
#define EXPORTFILENAME_H

#include <QString>

#include "reportengine.h"

class QWidget;

namespace reportdesk {

// The extension an export of this format is written with ("csv", "html",
// "xml", "xlsx").
QString exportSuffix(ExportFormat format);

// The name chosen in an export's save dialog with the format's extension
// added when the file name has none; a name with any extension is kept. Dots
// in the folders do not count.
QString withExportSuffix(ExportFormat format, const QString &chosen);

// withExportSuffix for a name just chosen in a save dialog titled caption. The
// dialog asked about replacing the name as typed only: when the added
// extension names a file that exists, this asks; empty when the user keeps it.
QString exportFileName(QWidget *parent, const QString &caption, ExportFormat format, const QString &chosen);

} // namespace reportdesk

#endif
