/*
 * Declares the settings object reached through instance(). Its constructor loads every field from
 * the INI file, the getters return copies of the fields, and the setters update them.
 */
#ifndef PROGRAMSETTINGS_H
#define PROGRAMSETTINGS_H

#include <QColor>
#include <QObject>
#include <QString>

class QSettings;

// The IDE's program settings, kept in "zentriplex.ini" in the current folder
// of the first use; one object per process.
class ProgramSettings : public QObject
{
    Q_OBJECT
public:
    explicit ProgramSettings(QObject *parent = nullptr);

    static ProgramSettings *instance();

    QString getPortName() const { return m_portName; }
    QColor getBgColor() const { return m_bgColor; }
    QColor getItmColor() const { return m_itmColor; }
    QString getWorkDir() const { return m_workDir; }
    QString getLibDir() const { return m_libDir; }
    QString getCurrentProjectLibDir() const { return m_currentProjectLibDir; }
    bool isWriteLogFile() const { return m_writeLogFile; }
    int getSceneWidth() const { return m_sceneWidth; }
    int getSceneHeight() const { return m_sceneHeight; }

    void setPortName(const QString &name);
    void setBgColor(const QColor &color);
    void setItemColor(const QColor &color);
    void setWorkdir(const QString &dir);
    void setLibdir(const QString &dir);
    void setCurrentProjectLibDir(const QString &dir);
    void setWriteLogFile(bool on);
    void setSceneWidth(int width);
    void setSceneHeight(int height);

    // Called by the constructor; it creates the QSettings object that writeSettings() uses.
    void initSettings();
    void writeSettings();

private:
    // Owned as a Qt child of this object, and null until initSettings() runs.
    QSettings *m_settings = nullptr;
    QString m_portName;
    QColor m_bgColor;
    QColor m_itmColor;
    QString m_workDir;
    QString m_libDir;
    // writeSettings() does not write this field to the INI file.
    QString m_currentProjectLibDir;
    bool m_writeLogFile = false;
    int m_sceneWidth = 0;
    int m_sceneHeight = 0;

    static ProgramSettings *m_instance;
};

#endif
