/*
 * Builds the report program's main window in code. A single ReportWidget fills a grid with zero
 * margins, and the menu actions forward to that widget's slots. The window title follows the
 * widget's connection text on every connectionChanged signal. The style sheet is the concatenation
 * of the bundled .qss files with colour placeholders replaced. The language is read from user
 * settings, and its translation file is loaded from the program's lang folder.
 */
#include "mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTranslator>

#include "reportwidget.h"

// Q_INIT_RESOURCE has to be used at global scope, outside any namespace. This wrapper lets
// initAppResources reach it from inside the namespace.
static void initAppQrc()
{
    Q_INIT_RESOURCE(reportdeskapp);
}

namespace reportdesk {

void initAppResources()
{
    initAppQrc();
}

namespace {
// The "MainWindow" context matches the QT_TRANSLATE_NOOP marks below, so the strings extracted
// there are the ones looked up here.
QString formText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(1275, 762);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *grid = new QGridLayout(central);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    widget_report = new ReportWidget(central);
    widget_report->setObjectName(QStringLiteral("widget_report"));
    grid->addWidget(widget_report, 0, 0);
    setCentralWidget(central);
    // the program and the database it reads, never the form's placeholder
    updateTitle();
    connect(widget_report, &ReportWidget::connectionChanged, this, &MainWindow::updateTitle);

    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    bar->setGeometry(0, 0, 1274, 20);
    QMenu *project = bar->addMenu(formText("Project"));
    project->setObjectName(QStringLiteral("menuProject"));
    QMenu *settings = bar->addMenu(formText("Settings"));
    settings->setObjectName(QStringLiteral("menuSettings"));
    QMenu *language = settings->addMenu(formText("Language"));
    language->setObjectName(QStringLiteral("menuLanguage"));
    QMenu *logs = bar->addMenu(formText("Log Management"));
    logs->setToolTipsVisible(true); // says why an entry cannot be chosen
    logs->setObjectName(QStringLiteral("menuLog_Management"));

    // QT_TRANSLATE_NOOP only marks the text for extraction; addMenuAction translates it at run
    // time.
    QAction *connectAction = addMenuAction(project, "actionConnect", QT_TRANSLATE_NOOP("MainWindow", "Connect Project"));
    connectAction->setIcon(QIcon(QStringLiteral(":/images/connect-server.png")));
    connect(connectAction, &QAction::triggered, widget_report, &ReportWidget::on_actionConnect_triggered);
    connect(addMenuAction(project, "actionOptions", QT_TRANSLATE_NOOP("MainWindow", "Options")), &QAction::triggered,
            widget_report, &ReportWidget::on_actionOptions_triggered);
    connect(addMenuAction(project, "actionExit", QT_TRANSLATE_NOOP("MainWindow", "Exit")), &QAction::triggered,
            widget_report, &ReportWidget::on_actionExit_triggered);
    connect(addMenuAction(language, "actionTurkish", QT_TRANSLATE_NOOP("MainWindow", "Turkish")), &QAction::triggered,
            widget_report, &ReportWidget::on_actionTurkish_triggered);
    connect(addMenuAction(language, "actionEnglish", QT_TRANSLATE_NOOP("MainWindow", "English")), &QAction::triggered,
            widget_report, &ReportWidget::on_actionEnglish_triggered);
    // Clear Logs goes through this window's own slot, which forwards to the widget.
    connect(addMenuAction(logs, "actionClear_Logs", QT_TRANSLATE_NOOP("MainWindow", "Clear Logs")),
            &QAction::triggered, this, &MainWindow::on_actionClear_Logs_triggered);
    // Backing logs up is not built: the entry stays visible but cannot be chosen.
    QAction *backup = addMenuAction(logs, "actionBackup_Logs", QT_TRANSLATE_NOOP("MainWindow", "Backup Logs"));
    backup->setEnabled(false);
    backup->setToolTip(QCoreApplication::translate("MainWindow", "Not available"));
    connect(backup, &QAction::triggered, widget_report, &ReportWidget::on_actionBackup_Logs_triggered);

    setStyleSheet(styleSheetText());
}

QAction *MainWindow::addMenuAction(QMenu *menu, const char *name, const char *text)
{
    QAction *action = menu->addAction(formText(text));
    action->setObjectName(QLatin1String(name));
    return action;
}

void MainWindow::updateTitle()
{
    // %1 takes the widget's connection text, giving for example "Report Desk - " followed by that
    // text.
    setWindowTitle(QCoreApplication::translate("MainWindow", "Report Desk - %1").arg(widget_report->connectionText()));
}

void MainWindow::on_actionClear_Logs_triggered()
{
    widget_report->on_actionClear_Logs_triggered();
}

QString MainWindow::styleSheetText()
{
    // These are plain text replacements over the whole sheet. No name here is a prefix of another,
    // so the order of the pairs does not matter.
    static const QPair<const char *, const char *> colors[] = {
        {"$color_primary_dark", "#212121"},  {"$color_primary_base", "#424242"},
        {"$color_mid1", "#9E9E9E"},          {"$color_mid2", "#BDBDBD"},
        {"$color_primary_light", "#BDBDBD"}, {"$color_secondary_base", "#E65100"},
        {"$color_secondary_light", "#FCF9F5"}};
    QString sheet;
    const QDir styles(QStringLiteral(":/styles"));
    // Files are read in case-insensitive name order. Between equally specific rules in different
    // files, the later file wins.
    const QStringList names =
        styles.entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        QFile file(styles.filePath(name));
        // A file that cannot be opened is skipped, and the rest of the sheet is still built.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        sheet += QString::fromUtf8(file.readAll());
    }
    for (const auto &c : colors)
        sheet.replace(QLatin1String(c.first), QLatin1String(c.second));
    return sheet;
}

QString MainWindow::storedLanguage()
{
    QSettings locale(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HALVOREN"),
                     QStringLiteral("LocaleSettings"));
    locale.beginReadArray(QStringLiteral("Other"));
    // With no stored value, the language is "en".
    const QString language = locale.value(QStringLiteral("Language"), QStringLiteral("en")).toString();
    locale.endArray();
    return language;
}

bool MainWindow::installLanguage(QTranslator &translator, const QString &programDir)
{
    const QString language = storedLanguage();
    // For English no translator is installed, and the false return says so; the texts stay as
    // written in the source.
    if (language == QLatin1String("en"))
        return false;
    // The path is the program folder followed by /lang/reportdesk_<language>.qm.
    const QString file =
        QDir::toNativeSeparators(programDir) + QStringLiteral("/lang/reportdesk_") + language + QStringLiteral(".qm");
    // The result of load is not checked; the return value reports only whether installation
    // succeeded.
    translator.load(file);
    return QCoreApplication::installTranslator(&translator);
}

} // namespace reportdesk
