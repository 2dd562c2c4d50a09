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
};

} // namespace station

#endif
