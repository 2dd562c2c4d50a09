// The IDE host's stand-in: the editor plug-ins (workbench, then pagesmith)
// in a window with File and Help menus, the editor area, the navigation
// dock and the mode bar.
//
//   idehost [-plugin FILE]... [PROJECT_FOLDER]
//
// Without -plugin it loads libworkbench.so and libpagesmith.so from its own
// folder or the folder "plugins" beside it, those that exist, in that order.

#include "core/mainwindow.h"
#include "zentriplexmanager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvoren"));
    QCoreApplication::setApplicationName(QStringLiteral("Zentriplex"));

    QStringList plugins;
    QString project;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("-plugin") && i + 1 < args.size()) {
            plugins.append(args.at(++i));
        } else if (args.at(i).startsWith(QLatin1Char('-'))) {
            QTextStream(stderr) << "usage: idehost [-plugin FILE]... [PROJECT_FOLDER]\n";
            return 2;
        } else {
            project = args.at(i);
        }
    }
    if (plugins.isEmpty()) {
        const QDir bin(QCoreApplication::applicationDirPath());
        for (const QString &name : {QStringLiteral("libworkbench.so"), QStringLiteral("libpagesmith.so")}) {
            for (const QString &candidate : {bin.filePath(name), bin.filePath(QStringLiteral("plugins/") + name)}) {
                if (QFileInfo::exists(candidate)) {
                    plugins.append(candidate);
                    break;
                }
            }
        }
    }

    Core::MainWindow window;
    window.addHostObject(new ProjectDeck::ZentriplexManager);
    window.loadPlugins(plugins);
    // Shown first, so that a folder that does not open says why in a box.
    window.show();
    if (!project.isEmpty())
        window.openProject(project);
    return app.exec();
}
