// A Qt plug-in of another interface: the host must refuse it unbuilt.
#include "pluginlog.h"

#include <QObject>
#include <QtPlugin>

class ForeignPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.NotOurs")
public:
    ForeignPlugin() { pluginLog(QStringLiteral("foreign: built")); }
};

#include "foreignplugin.moc"
