/*
 * Loads the program settings once from an INI file in the current folder into member fields, and
 * writes them back on each change. Each persistent setter stores its value and then calls
 * writeSettings(), which rewrites every key. setWriteLogFile() also switches EventLogger at once,
 * while EventLogger::init() reads the stored flag through instance().
 */
#include "programsettings.h"

#include "eventlogger.h"

#include <QDir>
#include <QSettings>

namespace {
const char keyWorkDir[] = "workdir";
const char keyLibDir[] = "libdir";
const char keyPort[] = "comport";
const char keyBgColor[] = "bgcolor";
const char keyItmColor[] = "itmcolor";
const char keySceneWidth[] = "SceneRectWidth";
const char keySceneHeight[] = "SceneRectHeight";
const char keyWriteLog[] = "writeLogFile";
} // namespace

ProgramSettings *ProgramSettings::m_instance = nullptr;

ProgramSettings::ProgramSettings(QObject *parent)
    : QObject(parent)
{
    initSettings();
    // The current project's library folder is never stored, so it starts as "none" on every run.
    m_currentProjectLibDir = QStringLiteral("none");
}

ProgramSettings *ProgramSettings::instance()
{
    if (!m_instance)
        m_instance = new ProgramSettings;
    return m_instance;
}

void ProgramSettings::initSettings()
{
    const QString iniPath =
        QDir::toNativeSeparators(QDir::currentPath()) + QDir::separator() + QStringLiteral("zentriplex.ini");
    const QString defaultLibDir =
        QDir::toNativeSeparators(QDir::homePath()) + QDir::separator() + QStringLiteral("BrastoniqueLibrary");
    m_settings = new QSettings(iniPath, QSettings::IniFormat, this);
    // The default library folder in the home folder is created even when the INI names another
    // one.
    if (!QDir(defaultLibDir).exists())
        QDir().mkdir(defaultLibDir);

    // Each key falls back to a default when it is absent: a white background, a 1700 by 1200
    // scene, and logging off.
    m_libDir = m_settings->value(keyLibDir, defaultLibDir).toString();
    m_bgColor = QColor(m_settings->value(keyBgColor, QStringLiteral("#ffffff")).toString());
    m_itmColor = QColor(m_settings->value(keyItmColor, QStringLiteral("#CDFF6E")).toString());
    m_workDir = m_settings->value(keyWorkDir, QDir::homePath()).toString();
    m_sceneHeight = m_settings->value(keySceneHeight, QStringLiteral("1200")).toInt();
    m_sceneWidth = m_settings->value(keySceneWidth, QStringLiteral("1700")).toInt();
    // The flag is stored as "0" or "1", and any non-zero number read back counts as on.
    m_writeLogFile = m_settings->value(keyWriteLog, QStringLiteral("0")).toInt() != 0;
    // Written by writeSettings(), so a port chosen once survives a restart.
    m_portName = m_settings->value(keyPort).toString();
}

// Colours are stored by name(), such as "#cdff6e", and sizes as decimal text, the forms that
// initSettings() reads back.
void ProgramSettings::writeSettings()
{
    m_settings->setValue(keyWorkDir, m_workDir);
    m_settings->setValue(keyLibDir, m_libDir);
    m_settings->setValue(keyPort, m_portName);
    m_settings->setValue(keyBgColor, m_bgColor.name());
    m_settings->setValue(keyItmColor, m_itmColor.name());
    m_settings->setValue(keySceneWidth, QString::number(m_sceneWidth));
    m_settings->setValue(keySceneHeight, QString::number(m_sceneHeight));
    m_settings->setValue(keyWriteLog, m_writeLogFile ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProgramSettings::setPortName(const QString &name)
{
    m_portName = name;
    writeSettings();
}

void ProgramSettings::setBgColor(const QColor &color)
{
    m_bgColor = color;
    writeSettings();
}

void ProgramSettings::setItemColor(const QColor &color)
{
    m_itmColor = color;
    writeSettings();
}

void ProgramSettings::setWorkdir(const QString &dir)
{
    m_workDir = dir;
    writeSettings();
}

void ProgramSettings::setLibdir(const QString &dir)
{
    m_libDir = dir;
    writeSettings();
}

// Kept in memory only, unlike the other setters.
void ProgramSettings::setCurrentProjectLibDir(const QString &dir)
{
    m_currentProjectLibDir = dir;
}

// The flag is saved first and then the logger is switched, so the stored value and EventLogger
// match after the call.
void ProgramSettings::setWriteLogFile(bool on)
{
    m_writeLogFile = on;
    writeSettings();
    if (on)
        EventLogger::activate();
    else
        EventLogger::deactivate();
}

void ProgramSettings::setSceneWidth(int width)
{
    m_sceneWidth = width;
    writeSettings();
}

void ProgramSettings::setSceneHeight(int height)
{
    m_sceneHeight = height;
    writeSettings();
}
