/*
 * Starts the report program: it registers both resource sets, installs the stored language's
 * translation before any window text is built, then shows the main window and runs the event loop.
 */
#include <QApplication>
#include <QTranslator>

#include "mainwindow.h"
#include "reportdeskresources.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    reportdesk::initResources();
    reportdesk::initAppResources();

    QTranslator translator;
    reportdesk::MainWindow::installLanguage(translator, QCoreApplication::applicationDirPath());

    reportdesk::MainWindow window;
    window.show();
    return app.exec();
}
