/*
 * Shows the alarm page's three views and turns the history view's model into a flat XML document.
 * The document holds one Row element per model row, with one attribute per column named after its
 * header label. Export goes through a save file, so an existing file is replaced only by a
 * complete document.
 */
#include "alarmstab.h"

#include "alarmlogtable.h"
#include "mtreeview.h"
#include "ui_alarmstab.h"
#include "xmltext.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>

namespace plantserver {

namespace {

bool nameStartChar(QChar c)
{
    // The characters this check allows at the start of an XML name; nameChar adds digits, hyphen,
    // dot and combining marks for the later positions.
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
}

bool nameChar(QChar c)
{
    return nameStartChar(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')
           || c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining;
}

QString attributeValue(const QString &text)
{
    QString v = xmlSafeText(text);
    // The ampersand comes first, so the entities added on the next lines are not escaped a second
    // time. Quotes must be escaped because every value is written between double quotes.
    v.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    v.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return v;
}

} // namespace

AlarmsTab::AlarmsTab(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::AlarmsTab)
{
    ui->setupUi(this);
}

AlarmsTab::~AlarmsTab()
{
    delete ui;
}

QTreeView *AlarmsTab::activeAlarms() const
{
    return ui->treeView_activeAlarms;
}

QTreeView *AlarmsTab::definedAlarms() const
{
    return ui->treeView_definedAlarms;
}

AlarmLogTable *AlarmsTab::alarmHistory() const
{
    return ui->treeView_alarmHistory;
}

QString AlarmsTab::attributeName(const QString &label)
{
    QString name = label.trimmed();
    name.remove(QLatin1Char(' '));
    name = xmlSafeText(name);
    // Example: the label "1st Value" loses its blank and becomes "1stValue", then its leading
    // digit becomes "_", giving "_stValue".
    for (int i = 0; i < name.size(); ++i) {
        if (!(i == 0 ? nameStartChar(name.at(i)) : nameChar(name.at(i))))
            name[i] = QLatin1Char('_');
    }
    // An empty label would give an empty attribute name, so "_" is used instead.
    return name.isEmpty() ? QStringLiteral("_") : name;
}

QByteArray AlarmsTab::getHistoryLogData() const
{
    return getHistoryLogData(QDateTime::currentDateTime());
}

QByteArray AlarmsTab::getHistoryLogData(const QDateTime &reportDate) const
{
    QString doc;
    doc += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?> \n");
    // The first 19 characters of the ISO form keep the date and time to the second and drop any
    // zone suffix.
    doc += QStringLiteral("<!--ReportDate %1--> \n").arg(reportDate.toString(Qt::ISODate).left(19));
    doc += QStringLiteral("<HistoryLogs> \n");
    if (const QAbstractItemModel *model = ui->treeView_alarmHistory->model()) {
        const int columns = model->columnCount();
        QStringList names;
        // Names are computed once per column, not once per cell.
        for (int col = 0; col < columns; ++col)
            names << attributeName(model->headerData(col, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(); ++row) {
            doc += QStringLiteral("  <Row ");
            for (int col = 0; col < columns; ++col)
                doc += QStringLiteral("%1 = \"%2\" ")
                           .arg(names.at(col), attributeValue(model->index(row, col).data().toString()));
            doc += QStringLiteral(" /> \n");
        }
    }
    doc += QStringLiteral("</HistoryLogs>");
    return doc.toUtf8();
}

bool AlarmsTab::exportHistoryTo(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray doc = getHistoryLogData();
    // A short write discards the temporary file and leaves any earlier file at path untouched.
    if (file.write(doc) != doc.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void AlarmsTab::on_pushButton_exportHistory_clicked()
{
    const QString proposed =
        QDir::homePath()
        + QStringLiteral("/HistoryLog_%1.xml").arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy_hhmmss")));
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save File"), proposed, tr("XML File (*.xml)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    exportHistoryTo(path);
}

} // namespace plantserver
