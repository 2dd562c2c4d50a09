// A plug-in whose initialize() fails.
#include "extensionsystem/iplugin.h"
#include "pluginlog.h"

#include <QtPlugin>

// Each call the host makes is written to the shared plug-in log, so the test can see that
// extensionsInitialized() is skipped after initialize() refuses.
class FailingPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.BrastoniquePlugin")
public:
    ~FailingPlugin() override { pluginLog(QStringLiteral("failing: deleted")); }
    bool initialize(const QStringList &, QString *errorString) override
    {
        pluginLog(QStringLiteral("failing: initialize"));
        *errorString = QStringLiteral("refuses on purpose");
        // Returning false with errorString set is what the host reports in its error list.
        return false;
    }
    void extensionsInitialized() override { pluginLog(QStringLiteral("failing: extensionsInitialized")); }
};

#include "failingplugin.moc"
