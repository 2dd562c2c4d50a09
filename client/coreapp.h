#ifndef STATION_COREAPP_H
#define STATION_COREAPP_H

#include "alarmdefinitions.h"
#include "channeldefinitions.h"
#include "projectinformation.h"
#include "receiveslots.h"
#include "tagdefinitions.h"

#include "user/filetransferassembler.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTimer>

class TagChannelItemModel;

namespace station {

class Comm;
class PageNavigator;
class StationWindow;

// The operator station's core, one per process: owns the connection to the
// server and the project's channel, tag and alarm model, runs the connect,
// login, download and load state machine on a 250 ms timer, joins received
// transfers and saves files into the project folder.
class CoreApp : public QObject
{
    Q_OBJECT
public:
    static constexpr int StateInterval = 250;
    // Ticks a connection attempt may take (18.25 s).
    static constexpr int MaxTicksPerAttempt = 72;
    // A refused project archive is asked for again after this, doubling up
    // to 60 times it (5 s to 5 min).
    static constexpr int ArchiveRetryFirstMs = 5000;

    // Created on the first call with the given window; later calls return it.
    static CoreApp *instance(StationWindow *window = nullptr);

    explicit CoreApp(StationWindow *window, QObject *parent = nullptr);
    ~CoreApp() override;

    void startStateTimer() { m_stateTimer.start(); }
    bool isStateTimerActive() const { return m_stateTimer.isActive(); }
    int appState() const { return m_appState; }
    Comm *commer() const { return m_connection; }
    TagChannelItemModel *getTagChannelItemModel() const { return m_model; }
    StationWindow *getWin() const { return m_window; }
    // The window the core reports to; null while there is none.
    void setWindow(StationWindow *window) { m_window = window; }
    ProjectInformation proInfo() const { return m_info; }
    void setPageNavigator(PageNavigator *pages) { m_pages = pages; }
    // The first back-off delay after a refused archive; tests shorten it.
    void setArchiveRetryDelay(int firstMs) { m_archiveRetryFirstMs = firstMs; }
    // The wait before the project is asked for again; 0 when none is pending.
    int archiveRetryPending() const { return m_archiveRetry.isActive() ? m_archiveRetry.interval() : 0; }

    const QList<pKanalDef_t> &channels() const { return m_channels; }
    const QList<pEtiketDef_t> &tags() const { return m_tags; }
    const QList<pAlarmItem_t> &alarms() const { return m_alarms; }
    pAlarmItem_t *alarmDefinition(int alarmId);

    // Sets the project folder ~/ScadaProjects/<name>/ for the server's project
    // name, made one safe path component.
    void initPaths(const QString &projectName);
    // The server's project name as one folder name: ordinary names unchanged,
    // anything that could leave the projects folder percent-encoded.
    static QString safeFolderName(const QString &projectName);
    bool readIniFile();
    void stringToPageOrder(const QString &text);
    bool load_project_information(PageNavigator *pages);
    void loadChTgData();

    // Host and port from the address setting ("host" or "host:port").
    static QPair<QString, int> serverAddress(const QString &address, int portSetting);
    // A new 60-bit request number.
    static qint64 getRandomNumber();

    bool debugging() const;
    void debugWinMessage(const QStringList &lines);
    void displayReportData(qint64 transNo, const QByteArray &data);

    // Parts of transfers, from the connection.
    void getProjectDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum);
    void getProjectData(const QByteArray &archive);
    void getTagTrendDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum, qint64 transNo);
    void getFileDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum, qint64 transNo);
    void getComxDataPart(const QByteArray &data, const QString &fileName, int partNo, int totalParts,
                         quint16 checksum, qint64 transNo);
    // Writes data to the project folder under a relative name; false when the
    // name is refused or the file cannot be written.
    bool saveFile(const QString &fileName, const QByteArray &data);

signals:
    void fileReady(qint64 transNo);

public slots:
    void checkState();
    void onServerConnectionLost();
    void onConnectionStep();
    void onProjectDataStep();

private:
    void connectingTick();
    void attemptTimedOut();
    void loadingTick();
    void unpackProject(const QByteArray &archive);
    // Says why the archive was refused and asks again after the back-off.
    void refuseProject(const QString &reason);
    void retryProject();
    // A completed receive-slot transfer's content, or empty while pending.
    bool joinSlotPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum, qint64 transNo,
                      FileResponseType type, const QString &fileName, QByteArray *content);
    // The receive slot a part completed, or null (pending, unknown number,
    // empty or rejected part).
    template <class Slot>
    Slot *completedSlot(QList<Slot> &slotList, const QByteArray &data, int partNo, int totalParts, quint16 checksum,
                        qint64 transNo, FileResponseType type, const QString &fileName);
    void dropFileSlot(qint64 transNo);
    void updateGui(int state, const QString &text = QString());

    QList<pKanalDef_t> m_channels;
    QList<pEtiketDef_t> m_tags;
    QList<pAlarmItem_t> m_alarms;
    TagChannelItemModel *m_model = nullptr;
    StationWindow *m_window = nullptr;
    PageNavigator *m_pages = nullptr;
    Comm *m_connection = nullptr;
    QTimer m_stateTimer;
    int m_appState = 0;
    ProjectInformation m_info;
    quint64 m_projectVersion = 0;
    QByteArray m_archive;
    kavo::mRti::user::FileTransferAssembler m_projectParts;
    QHash<qint64, kavo::mRti::user::FileTransferAssembler> m_slotParts;
    int m_trycount = 0;
    int m_prevState = 0;
    bool m_recovering = false;
    bool m_versionChanged = false;
    QTimer m_archiveRetry;
    int m_archiveRetryFirstMs = ArchiveRetryFirstMs;
    int m_archiveRefusals = 0; // in a row; a project that loads ends them
    bool m_downloaded = false; // the project on disk came with this session
};

} // namespace station

#endif
