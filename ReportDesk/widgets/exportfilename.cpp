/*
 * Works out the file an export is saved under. exportSuffix maps a format to its extension, and
 * withExportSuffix adds that extension to a file name that has none. exportFileName asks before
 * replacing a file that only the added extension names.
 */
#include "exportfilename.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace reportdesk {

QString exportSuffix(ExportFormat format)
{
    switch (format) {
    case FILE_CSV:
        return QStringLiteral("csv");
    case FILE_HTML:
        return QStringLiteral("html");
    case FILE_XML:
        return QStringLiteral("xml");
    case FILE_XLSX:
        return QStringLiteral("xlsx");
    }
    return QString();
}

QString withExportSuffix(ExportFormat format, const QString &chosen)
{
    // Only the part after the last slash is examined, so in "/data.v2/report" the folder's dot is
    // ignored.
    const QString name = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    // no name (a folder) is left to the writer, which refuses it
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return chosen;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot that is neither first nor last marks an extension. For CSV, "report.txt" stays as it
    // is, while ".bashrc" becomes ".bashrc.csv".
    if (dot > 0 && dot < name.size() - 1)
        return chosen;
    // "report." means the same as "report"
    return (dot == name.size() - 1 ? chosen : chosen + QLatin1Char('.')) + exportSuffix(format);
}

QString exportFileName(QWidget *parent, const QString &caption, ExportFormat format, const QString &chosen)
{
    if (chosen.isEmpty())
        return chosen;
    const QString file = withExportSuffix(format, chosen);
    // An unchanged name was already asked about by the save dialog, so it is not asked again.
    if (file == chosen || !QFileInfo::exists(file))
        return file;
    const QMessageBox::StandardButton answer = QMessageBox::question(parent, caption,
        // the file dialog's own question, in its words
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(file).fileName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? file : QString();
}

} // namespace reportdesk
