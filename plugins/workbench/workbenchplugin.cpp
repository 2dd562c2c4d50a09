/*
 * Implements the plugin's entry points. The constructor creates the private part and makes this
 * the object that instance() returns; the destructor deletes the private part and clears that
 * pointer. Only initialize() and about() do any work.
 */
#include "workbenchplugin.h"

#include "core/icore.h"
#include "utils/hostassert.h"

#include <QMainWindow>
#include <QMessageBox>

WorkbenchPlugin *WorkbenchPlugin::m_instance = nullptr;

WorkbenchPlugin::WorkbenchPlugin()
    : d(new WorkbenchPluginPrivate(this))
{
    m_instance = this;
}

WorkbenchPlugin::~WorkbenchPlugin()
{
    delete d;
    m_instance = nullptr;
}

WorkbenchPlugin *WorkbenchPlugin::instance()
{
    return m_instance;
}

bool WorkbenchPlugin::initialize(const QStringList &, QString *)
{
    // A missing core only records an assertion location; initialize() still returns true.
    if (!Core::ICore::instance())
        Utils::writeAssertLocation("\"core\" in file " __FILE__ ", line " QT_STRINGIFY(__LINE__));
    return true;
}

void WorkbenchPlugin::extensionsInitialized() {}

void WorkbenchPlugin::shutdown() {}

void WorkbenchPlugin::objectAdded(QObject *) {}

void WorkbenchPlugin::about()
{
    QMessageBox::information(Core::ICore::mainWindow(), QStringLiteral("WorkbenchPlugin Hakkinda"),
                             QStringLiteral("WorkbenchPlugin"), QMessageBox::Ok);
}
