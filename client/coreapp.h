#ifndef STATION_COREAPP_H
#define STATION_COREAPP_H

#include "projectinformation.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

namespace station {

class Comm;
class StationWindow;

// The operator station's core, one per process: owns the connection to the
// server, keeps the project information and hands out request numbers.
class CoreApp : public QObject
{
    Q_OBJECT
public:
    // Created on the first call with the given window; later calls return it.
    static CoreApp *instance(StationWindow *window = nullptr);

    explicit CoreApp(StationWindow *window, QObject *parent = nullptr);
    ~CoreApp() override;

    Comm *commer() const { return m_connection; }
    StationWindow *getWin() const { return m_window; }
    ProjectInformation proInfo() const { return m_info; }

    // Sets the project folder ~/ScadaProjects/<name>/ for the server's project
    // name, made one safe path component.
    void initPaths(const QString &projectName);
    // The server's project name as one folder name: ordinary names unchanged,
    // anything that could leave the projects folder percent-encoded.
    static QString safeFolderName(const QString &projectName);
    bool readIniFile();
    void stringToPageOrder(const QString &text);

    // A new 60-bit request number.
    static qint64 getRandomNumber();

    bool debugging() const;
    void debugWinMessage(const QStringList &lines);
    void displayReportData(const QByteArray &data);

    // Parts of transfers, from the connection.
    void getProjectDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum);
    void getProjectData(const QByteArray &archive);
    void getTagTrendDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum, qint64 transNo);
    void getFileDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum, qint64 transNo);
    void getComxDataPart(const QByteArray &data, const QString &fileName, int partNo, int totalParts,
                         quint16 checksum, qint64 transNo);

signals:
    void fileReady(qint64 transNo);

private:
    StationWindow *m_window = nullptr;
    Comm *m_connection = nullptr;
    ProjectInformation m_info;
};

} // namespace station

#endif
